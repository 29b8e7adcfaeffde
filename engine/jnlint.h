// Internals shared by the sources of the rollback journal: the file's layout
// (the table is in jnl.cpp) and its checksum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jnl.h"

constexpr uint8_t JNL_MAGIC[4] = {'L', 'J', 'N', 'L'};
constexpr int64_t JNL_HEADERSIZE = 28;
constexpr int64_t JNL_RECORDHEAD = 16;  // kind, zeros, offset, length
constexpr int64_t JNL_CHECKSUM = 4;
enum : uint8_t { JNL_KIND_DATA = 0, JNL_KIND_INDEX = 1, JNL_KIND_SUPER = 2 };

uint32_t jnlcrc(uint32_t crc, const uint8_t* p, size_t n);

inline void putle64(uint8_t* p, int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline int64_t getle64(const uint8_t* p) {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
    return static_cast<int64_t>(u);
}

// A journal as read from its file: the header's sizes and every record up to the
// first that is not whole (one cut by the end of the action).
struct JnlRecord {
    uint8_t kind;
    int64_t offset;
    std::vector<uint8_t> bytes;
};
struct JnlImage {
    bool valid = false;  // false: no whole header, so nothing was overwritten yet
    int64_t start[2] = {0, 0};
    std::vector<JnlRecord> records;
    std::string super;  // the super-journal named, if any
};

// Reads the journal file: 1, or -1 when it cannot be read.
int jnlread(int fd, JnlImage* image);
// Puts the files back as the journal keeps them and syncs them (unless off);
// fds are the data and index files (-1: not there). 1 or -1.
int jnlplayback(const JnlImage& image, const int fds[2], int sync);
