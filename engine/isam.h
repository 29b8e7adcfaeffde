// The ISAM level: databases of variable-length text records, each a data file
// (".DB": a header naming the fields, then records and free spans) and an index
// file (".IDX": one B+-tree holding the index definitions, the keys of every
// index and the record of free space in the data file).
//
// Results are 1 for success and -1 for failure (reason in isamerrno); navigation
// also gives 2 (exact hit), 3 (on the next greater key), -2 and -3 (no record
// before or after), which are outcomes, not errors.
//
// A database is locked exclusively against other processes from isamopen (or
// isamcreate) to isamclose; a lock held elsewhere is waited for up to
// isamlockwait milliseconds.
//
// Every change between isamopen and isamclose is one action, made whole by the
// database's rollback journal (BASE.JNL beside its files, jnl.h): isamclose
// commits it (or, when the commit fails, rolls it back and reports 7 or 9); a
// program that dies first leaves it to be rolled back by the next isamopen. A changing call (isamwrite, isamrewrite, isamdelete, isamaddindex)
// that fails with a file or tree error undoes itself: the files are as before
// it, and later calls work on them. Only a key too long for an index (11) is
// no such failure: the record stays without that index's entry.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "cbt.h"
#include "isamerr.h"
#include "jnl.h"

struct IsamDb;
struct IsamChange;

// The results of the operations, and the states of an index (ISAM_OK on a
// record, ISAM_BOF not positioned, ISAM_EOF past the end).
enum IsamResult {
    ISAM_OK = 1,
    ISAM_FAIL = -1,    // the reason in isamerrno
    ISAM_EXACT = 2,    // on a record with the key sought
    ISAM_GREATER = 3,  // on the first record with a greater key
    ISAM_BOF = -2,     // no record before
    ISAM_EOF = -3,     // no record after
};

struct IsamIndex {
    IsamIndex* next;
    int16_t id;  // 0 = the Physical Index; user indexes 1 to 63
    std::string name;
    CbtHandle* handle;  // the index's own cursor; none for the Physical Index
    IsamDb* db;
    std::vector<int16_t> keyfields;  // field numbers in key order
    int16_t state;                   // 1 on a record, -2 not positioned, -3 past the end
    int32_t position;                // Physical Index: offset of the current record
};

// Where an index is: its own state and position, and its tree cursor's.
struct IsamMark {
    int16_t state;
    int32_t position;
    int16_t treestate;
    int32_t block;
    int16_t index;
};

struct IsamDb {
    IsamDb* next;
    std::string datname;          // canonical name with ".DB"
    int fd;                       // the data file, open and locked from isamopen to isamclose
    int16_t holds;                // data file accesses are made only inside a hold
    std::vector<uint8_t> window;  // bytes of the data file read at windowat (fewer: its end)
    int64_t windowat;
    bool windowshort;  // the read that filled the window stopped at the file's end
    int16_t nfields;
    std::vector<char> fieldblock;         // the field names, each NUL-terminated
    std::vector<const char*> fieldnames;  // into fieldblock, then a null
    int32_t firstrecord;                  // 4 + length of the field-name block
    std::string idxname;                  // empty when opened without a usable index file
    CbtHandle* dir;                       // index definitions and free space; null without index file
    int16_t nindexes;                     // the Physical Index included
    IsamIndex* indexes;                   // most recently added first
    dev_t dev;                            // identity of the data file, to refuse a second open (inode 0:
    ino_t ino;                            // not asked for yet)
    Jnl journal;                          // guards the data file and the index file
    bool broken;                          // a failed call could not be undone: the action can only be rolled back
    bool keysonly;                        // the call failed only on keys too long for the index's tree (9): not undone
    bool readonly;                        // a file may not be written, or its index file is there but could
                                          // not be read: no changes (7)
    int16_t opdepth;                      // changing calls in progress, one inside another
    IsamIndex* opindexes;                 // indexes when the outermost call began
    IsamIndex* actionindexes;             // indexes when the action began
    std::vector<IsamMark> opcursors;      // every index's place when the outermost call began
    IsamChange* change;                   // the change over several databases this one is part of
};

// Last status: an IsamError (isamerr.h), texts by isamerrmsg.
extern int isamerrno;

// How much is synced, read at each action: ISAM_SYNC_FULL (the default) makes an
// action that isamclose or isamcommit reported lasting, even through a power
// cut; ISAM_SYNC_NORMAL skips the last sync of each action, so a power cut just
// after it may undo it (whole); ISAM_SYNC_OFF syncs nothing: actions stay whole
// when a program dies, but a power cut may damage the files.
enum { ISAM_SYNC_OFF = JNL_SYNC_OFF, ISAM_SYNC_NORMAL = JNL_SYNC_NORMAL, ISAM_SYNC_FULL = JNL_SYNC_FULL };
extern int isamsync;
// The level named "full", "normal" or "off" (any case), or -1.
int isamsynclevel(const char* name);

// How long isamopen and isamcreate wait for a database locked by another
// process, in milliseconds; then they fail with 3.
extern int isamlockwait;

// Buffers of the block cache when the engine starts itself, at the first open or
// create (isaminit chooses its own): each holds one index block. The default, 2 MiB,
// keeps most of a tree of 10^5 records while a database stays open (bench_isam: a
// bulk load reads 2.9 blocks per record with it, 6.5 with 1024, 21.6 with 5);
// nothing is kept past a close, so single actions cost the same with any size.
constexpr int16_t ISAM_DEFAULTBUFFERS = 4096;
extern int16_t isambuffers;

int isaminit(int16_t buffers, int16_t size);
// Closes every open database and shuts the B-tree level down; registered to run
// at program exit by isaminit, callable earlier.
int isamexit();

IsamDb* isamcreate(const char* base, int16_t indexblocksize, const char* const* fieldnames);
// As isamcreate, for a database that may be being made by another program at the
// same moment: decided under the lock, a data file that is missing or still empty
// is made (*created 1), one that holds anything is opened as isamopen opens it
// (*created 0) and never truncated.
IsamDb* isamcreatenew(const char* base, int16_t indexblocksize, const char* const* fieldnames, int* created);
IsamDb* isamopen(const char* base);
// Canonical names of a database's two files, as isamopen and isamcreate form them
// (16 when the base name breaks the rules); nothing on disk is looked at.
int isamfilenames(const char* base, std::string* datname, std::string* idxname);
int isamclose(IsamDb* db);
int isamhold(IsamDb* db);
int isamrelease(IsamDb* db);
int isamnfields(IsamDb* db);
const char* isamerrmsg(int code);

// Records. Values are one pointer per field, in field order; a record with an
// absent value, or whose values with their NULs pass 32767 bytes, is refused (7).
int isamwrite(IsamDb* db, IsamIndex* index, const char* const* values);
// Whether isamwrite and isamrewrite would take the values: the record within its
// limit and every key of the database's indexes within the index file's. 1, or -1
// with 7 (the record) or 11 (a key) and, when field is given, the field to blame:
// the longest of the record, or of the key that is too long. Nothing is written.
int isamfits(IsamDb* db, const char* const* values, int16_t* field);
// REQUIRES: values has room for isamnfields + 1 pointers.
int isamread(IsamDb* db, IsamIndex* index, char** values, char* buffer, int size);
int isamreclen(IsamDb* db, IsamIndex* index, int16_t* len);
int isamrewrite(IsamDb* db, IsamIndex* index, const char* const* values);
int isamdelete(IsamDb* db, IsamIndex* index);

// Indexes.
int isamaddindex(IsamDb* db, const char* name, const char* const* fieldnames);
IsamIndex* isamindex(IsamDb* db, const char* name);

// Navigation.
int isamfirst(IsamDb* db, IsamIndex* index);
int isamnext(IsamDb* db, IsamIndex* index);
int isamlast(IsamDb* db, IsamIndex* index);
int isamfind(IsamDb* db, IsamIndex* index, const char* const* keyvalues);
// REQUIRES: values has all isamnfields entries present.
int isamfindexact(IsamDb* db, IsamIndex* index, const char* const* values);

// One change over several databases, each opened and held by the caller: every
// change to them from isambegin on (and any since their open) is committed by
// isamcommit on all of them at once, or rolled back on all of them by
// isamrollback, by a failed isamcommit, by closing one of them first, or by the
// death of the program. Each database is in at most one change. The change is
// over after isamcommit or isamrollback, whatever the result; the databases
// stay open. Its commit point is the removal of a super-journal naming the
// databases' journals (jnl.h).
IsamChange* isambegin(IsamDb* const* dbs, int count);  // null with 1, 3 (in a change already) or 5
int isamcommit(IsamChange* change);                    // 1; -1 with 7 or 9 when it was rolled back instead
int isamrollback(IsamChange* change);                  // 1; -1 with 7 when a journal was left for the next open
