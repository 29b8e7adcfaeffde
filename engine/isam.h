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
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

#include "cbt.h"

struct IsamDb;

struct IsamIndex {
    IsamIndex* next;
    int16_t id;         // 0 = the Physical Index; user indexes 1 to 63
    std::string name;
    CbtHandle* handle;  // the index's own cursor; none for the Physical Index
    IsamDb* db;
    std::vector<int16_t> keyfields;  // field numbers in key order
    int16_t state;      // 1 on a record, -2 not positioned, -3 past the end
    int32_t position;   // Physical Index: offset of the current record
};

struct IsamDb {
    IsamDb* next;
    std::string datname;  // canonical name with ".DB"
    int fd;               // data file; -1 while no hold is in force
    int16_t holds;
    int64_t savedpos;     // data-file position kept while the file is closed
    int16_t nfields;
    std::vector<char> fieldblock;          // the field names, each NUL-terminated
    std::vector<const char*> fieldnames;   // into fieldblock, then a null
    int32_t firstrecord;  // 4 + length of the field-name block
    std::string idxname;  // empty when opened without a usable index file
    CbtHandle* dir;       // index definitions and free space; null without index file
    int16_t nindexes;     // the Physical Index included
    IsamIndex* indexes;   // most recently added first
    int lockfd;           // descriptor that carries the database lock
    dev_t dev;            // identity of the data file, to refuse a second open
    ino_t ino;
};

// Last status: 0 to 22, texts by isamerrmsg.
extern int isamerrno;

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
