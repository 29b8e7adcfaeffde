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

// Takes the database lock on fd, waiting up to isamlockwait (3 when it stays taken);
// shared for a descriptor open for reading only.
int isamlock(int fd, bool shared);
// Whether fd still holds the database lock; -1 with 3 when it was lost.
int isamlockheld(int fd);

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

// Runs the changing call f as one step of the action: when it fails (other than
// with 11) the files, the indexes and their cursors go back to where they were
// before it, and its failure is reported.
int isamopbegin(IsamDb* db);
int isamopend(IsamDb* db, int result);
template <typename F>
int isamchanging(IsamDb* db, F f) {
    if (isamopbegin(db) != 1) return -1;
    return isamopend(db, f());
}

// Keeps the first failure's code in *err, except that a file or tree failure
// outweighs a key too long (11): the call is then undone.
inline void isamfailure(int* err, int code) {
    if (*err == 0 || (*err == ISAM_EKEYLONG && code != ISAM_EKEYLONG)) *err = code;
}

// Whether the record's key (len bytes, -1 past the key buffer) is too long for
// the index's tree. The tree refuses such a key (9), yet the record stays without
// that index's entry, readable through the Physical Index, as with a key past the
// buffer (11): a legal state, so the call is not undone for it.
bool isamkeypasttree(const IsamIndex* index, int len);
// The key failures of a changing call: err holds 11 for every one of them (so that a
// file or tree failure outweighs them), code the first one's code as reported
// (11 past the buffer, 9 past the tree). Ends the call's result: a call that failed
// only on keys reports code and is not undone.
struct IsamKeyFailures {
    int code = 0;
    void add(const IsamIndex* index, int len, int* err) {
        if (code == 0) code = len < 0 || !isamkeypasttree(index, len) ? ISAM_EKEYLONG : ISAM_ECBT;
        isamfailure(err, ISAM_EKEYLONG);
    }
    int end(IsamDb* db, int err) const {
        if (err != ISAM_EKEYLONG) return err;
        db->keysonly = true;
        return code ? code : err;
    }
};

// Ends the database's action: 1 committed (or nothing written); -1 rolled back
// instead (7 or 9). Rollback: 1, or -1 with 7 when the journal stays for the
// next open.
int isamcommitdb(IsamDb* db);
int isamrollbackdb(IsamDb* db);

// The journal's name for a data file's canonical name.
std::string isamjournalname(const std::string& datname);
// Rolls back a journal left behind, under the lock held on datafd: 1, or -1 with 7.
int isamrecover(const std::string& datname, const std::string& idxname, int datafd);

// Whether two texts are equal with the letters A to Z taken as a to z.
bool isamsameletters(const char* a, const char* b);

// Data file access inside a hold: exact transfers at an offset, 7 on failure.
// Reads come through the database's window of the file, which a write, an undo or
// a rollback empties.
int isamdatread(IsamDb* db, int64_t offset, void* buffer, long count);
int isamdatwrite(IsamDb* db, int64_t offset, const void* buffer, long count);
// The count bytes at offset as the window holds them (read into it when it does
// not): 1 with *got, fewer than count where the file ends; -1 with 7.
int isamdatbytes(IsamDb* db, int64_t offset, long count, const uint8_t** bytes, long* got);
void isamdatforget(IsamDb* db);  // empties the window: the file changed beneath it
// The span's length word: 1, 0 past the end of the file, -1 with 7.
int isamdatlength(IsamDb* db, int32_t offset, int16_t* length);
// The file's end as the lock holder knows it (jnlsize): 1, or -1 with 7.
int isamdatsize(IsamDb* db, int64_t* size);

// A record read from the data file: its length word and contents.
struct IsamRecord {
    int16_t length;
    std::vector<char> body;           // length bytes and a NUL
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
