// Helpers for the ISAM level's tests: a temporary directory, records as
// vectors of strings, and the consistency check.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "isam.h"
#include "isamcheck.h"
#include "testdir.h"

using Values = std::vector<std::string>;

// The result points into the strings of v, so it must not outlive v or a change to it. The closing
// null marks the end of the list: {"a", "b"} gives three entries.
inline std::vector<const char*> pointers(const Values& v) {
    std::vector<const char*> p;
    for (const std::string& s : v) p.push_back(s.c_str());
    p.push_back(nullptr);
    return p;
}

inline IsamDb* create(const std::string& base, const Values& fields) {
    return isamcreate(base.c_str(), 512, pointers(fields).data());
}

inline int addindex(IsamDb* db, const char* name, const Values& fields) {
    return isamaddindex(db, name, pointers(fields).data());
}

inline int write(IsamDb* db, IsamIndex* index, const Values& v) { return isamwrite(db, index, pointers(v).data()); }
inline int rewrite(IsamDb* db, IsamIndex* index, const Values& v) { return isamrewrite(db, index, pointers(v).data()); }
inline int find(IsamDb* db, IsamIndex* index, const Values& keys) { return isamfind(db, index, pointers(keys).data()); }

// The current record of the index; empty when there is none.
inline Values read(IsamDb* db, IsamIndex* index) {
    int16_t len;
    // One byte beyond the record's length and one slot beyond the field count are reserved below.
    // With 2 fields there are 3 slots, and the loop copies slots 0 and 1. A null slot becomes an
    // empty text.
    if (isamreclen(db, index, &len) != 1) return {};
    std::vector<char> buffer(static_cast<size_t>(len) + 1);
    std::vector<char*> values(static_cast<size_t>(isamnfields(db)) + 1);
    if (isamread(db, index, values.data(), buffer.data(), len + 1) != 1) return {};
    Values v;
    for (size_t i = 0; i + 1 < values.size(); ++i) v.push_back(values[i] ? values[i] : "");
    return v;
}

// Every record in the index's order.
inline std::vector<Values> all(IsamDb* db, IsamIndex* index) {
    std::vector<Values> out;
    for (int r = isamfirst(db, index); r == 1; r = isamnext(db, index)) out.push_back(read(db, index));
    return out;
}

// A check that could not run adds a line of its own, so an empty result means that it ran and
// reported nothing.
inline std::vector<std::string> problems(IsamDb* db, IsamStats* stats = nullptr) {
    std::vector<std::string> p;
    IsamStats st;
    if (isamcheck(db, &p, &st) != 1) p.push_back(std::string("check failed: ") + isamerrmsg(isamerrno));
    if (stats) *stats = st;
    return p;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

#define EXPECT_CLEAN(db) EXPECT_EQ(joined(problems(db)), "")

// The count includes the descriptor that the iterator itself holds on the directory. Both counts
// in IsamTest include it, so they stay comparable.
inline long openfds() {
    long n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Every test leaves the engine as it found it, with no file left open. The engine
// starts with the smallest pool, so that its trees keep evicting blocks.
struct IsamTest : ::testing::Test {
    TestDir dir{"lark-isam"};
    long fds = openfds();
    IsamTest() { isambuffers = 5; }
    void TearDown() override {
        isamexit();
        isambuffers = ISAM_DEFAULTBUFFERS;
        EXPECT_EQ(openfds(), fds) << "a file was left open";
    }
};
