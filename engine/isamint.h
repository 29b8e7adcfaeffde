// Internals shared by the files of the ISAM level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fileformat.h"
#include "isam.h"

// The engine's open databases.
extern IsamDb* isamdbs;

// The key buffers (cbtblocksize() bytes each, made at the first open): keys are
// built in isamkey; isamrewrite builds its second key in isamkey2.
extern std::vector<uint8_t> isamkey;
extern std::vector<uint8_t> isamkey2;

// Handle checks: false with isamerrno 1 (database) or 2 (index).
bool isamdbok(IsamDb* db);
bool isamindexok(IsamDb* db, IsamIndex* index);

// Takes the database lock on fd, waiting up to isamlockwait (3 when it stays taken).
int isamlock(int fd);

// Runs f inside a hold and gives its result; a failing release makes it -1.
// The first failure's code is the one left in isamerrno.
template <typename F>
int isamheld(IsamDb* db, F f) {
    if (isamhold(db) != 1) return -1;
    int r = f();
    int err = isamerrno;
    if (isamrelease(db) != 1 && r != -1) return -1;
    isamerrno = err;
    return r;
}

// Whether two texts are equal with the letters A to Z taken as a to z.
bool isamsameletters(const char* a, const char* b);

// Data file access inside a hold: exact transfers at an offset, 7 on failure.
int isamdatread(IsamDb* db, int64_t offset, void* buffer, long count);
int isamdatwrite(IsamDb* db, int64_t offset, const void* buffer, long count);
int isamdatlength(IsamDb* db, int32_t offset, int16_t* length);  // the span's length word
int isamdatsize(IsamDb* db, int64_t* size);

// A record read from the data file: its length word and contents.
struct IsamRecord {
    int16_t length;
    std::vector<char> body;         // length bytes and a NUL
    std::vector<const char*> values;  // nfields pointers into body, then a null
};
// Reads the record at offset inside a hold: 4 when the span there is no record
// (length word not positive, or running past the end of the file, or values
// missing), 7 on a file error.
int isamgetrecord(IsamDb* db, int32_t offset, IsamRecord* record);

// Writes a record's length word and values at offset.
int isamputrecord(IsamDb* db, int32_t offset, int16_t length, const char* const* values);

// Keys of a user index, built into buffer (isamkey.size() bytes): from all field
// values of a record, or from key values in key order. Length, or -1 with 11.
int isamrecordkey(const IsamIndex* index, const char* const* values, uint8_t* buffer);
int isamsearchkey(const IsamIndex* index, const char* const* keyvalues, uint8_t* buffer);

// An IsamIndex from a definition entry (key 0x00, name, NUL, field names);
// null with 5, 9 or 12.
IsamIndex* isammakeindex(IsamDb* db, const uint8_t* key, int16_t keylen, int32_t id);
// Closes the index's handle and frees it; -1 when the close failed.
int isamdropindex(IsamIndex* index);

// Whether the entry at the index's cursor is one of its own: 1 yes, 0 no,
// -1 with 9 (tree failure) or 4 (cursor on no entry).
int isamowns(IsamIndex* index);

// The record an index is on: 1 with its offset, -2/-3 (the index's state), -1.
int isamcurrent(IsamDb* db, IsamIndex* index, int32_t* offset);

// Free space of the data file.
// Finds room for a record of need bytes: its offset and length word.
int isamallocate(IsamDb* db, int need, int32_t* offset, int16_t* length);
// Gives the span (offset, length) back, merging it with free neighbours.
int isamfreespan(IsamDb* db, int32_t offset, int16_t length);
