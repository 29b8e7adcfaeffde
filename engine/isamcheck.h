// Consistency check and statistics of an open database: every span of the data
// file, every entry of its index file's tree against the records and free spans,
// and the tree's own invariants. Used by isamtool, the tests and repair tools.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "isam.h"

struct IsamIndexStats {
    std::string name;
    int16_t id;
    long entries;
};

// A record without an entry of an index because its key is longer than the
// index file takes: it stays in the data file, found through the Physical Index.
struct IsamUnkeyed {
    std::string index;
    int32_t offset;
    long keylength;
};

struct IsamStats {
    long records, recordbytes;                        // bytes: spans with their length words
    long freespans, freebytes;                        // free spans recorded in the index file
    long unusedspans, unusedbytes;                    // free spans that could not be recorded
    std::vector<std::pair<int32_t, int16_t>> unused;  // their offsets and sizes: unused, not damage
    std::vector<IsamUnkeyed> unkeyed;                 // not damage either
    long longestkey;                                  // the longest key the index file takes
    std::vector<IsamIndexStats> indexes;
    int16_t height;
    long blocks, freeblocks;  // blocks of the index file after the header block
};

// Checks the database, appending one line per problem found. 1 when the check
// ran (clean when no problem was added), -1 with isamerrno when it could not.
int isamcheck(IsamDb* db, std::vector<std::string>* problems, IsamStats* stats);
