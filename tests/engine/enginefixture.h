// Fixture for tests of the block cache and the index files: a fresh temporary
// directory, and afterwards every fault hook removed and every engine list
// emptied, so that no test sees the pools, files or handles of another.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocfault.h"
#include "blkint.h"
#include "cbtint.h"
#include "faultinject.h"
#include "testdir.h"

// Descriptors open in this process; a file left open by the engine shows here.
inline long openfds() {
    long n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// The whole file; empty when there is none.
inline std::vector<uint8_t> readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void writebytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every buffer of the pool free: no owner, no block, unpinned and clean.
inline testing::AssertionResult allbuffersfree(const BufferPool* pool) {
    int i = 0;
    for (const CacheBuffer* b = pool->lru; b; b = b->tomru, ++i)
        if (b->owner != -1 || b->block != -1 || b->pins != 0 || b->dirty)
            return testing::AssertionFailure()
                   << "buffer " << i << " from the LRU end holds block " << b->block << " of handle " << b->owner
                   << " with " << b->pins << " pins" << (b->dirty ? ", dirty" : "");
    return testing::AssertionSuccess();
}

class EngineTest : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        fdsatstart = openfds();
    }

    void TearDown() override {
        FaultPlan::remove();
        AllocFaultPlan::remove();
        if (cbtpool()) cbtexit();
        while (blkfiles) blkclose(blkfiles);
        while (blkpools) pooldestroy(blkpools);
        EXPECT_EQ(openfds(), fdsatstart) << "the engine left a file open";
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    TestDir scratch{"lark-engine"};
    const std::string& dir = scratch.path;
    long fdsatstart = 0;
};
