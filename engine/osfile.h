// The file layer: the few POSIX file operations through which the engine does all
// of its I/O (index files through the block cache, data files directly). Tests
// install a fault hook to make any open, read or write fail, or a write short.
#pragma once

#include <cstddef>
#include <cstdint>

// OS_OPENREAD: the read-only open osopenany falls back to.
enum OsOp { OS_OPEN, OS_CREATE, OS_READ, OS_WRITE, OS_CLOSE, OS_UNLINK, OS_SYNC, OS_TRUNCATE, OS_OPENREAD };

// Called before every operation. Return 0 to let it run, -1 to make it fail
// with EIO, below -1 to make it fail with that errno negated (-EACCES), or for
// OS_READ/OS_WRITE a count below the request to make the transfer short.
using OsFaultHook = long (*)(OsOp op, int fd, size_t count, void* context);
void ossetfaulthook(OsFaultHook hook, void* context);
// While the hook runs for an open, create, unlink or directory sync (fd -1): the
// path it names; null otherwise.
extern const char* osfaultpath;
// While the hook runs for a positioned read or write: its offset; for a
// truncation the new size; -1 otherwise (a transfer at the file position).
extern int64_t osfaultoffset;

int osopen(const char* path);  // existing file, read and write; -1 on failure
// As osopen; a file that may not be written (EACCES, EROFS) is opened read-only
// instead, and *readonly says which it was.
int osopenany(const char* path, bool* readonly);
int oscreate(const char* path);        // create or truncate, read and write; -1 on failure
int osopenorcreate(const char* path);  // create when missing, never truncate; -1 on failure
int osclose(int fd);                   // 1 or -1
int osunlink(const char* path);        // 1 or -1

int64_t ossize(int fd);

// Transfers as much as it can (retrying on EINTR and partial transfers);
// returns the count transferred, or -1. The positioned forms neither use nor
// move the file position; osread and oswrite go on from it.
long osread(int fd, void* buffer, size_t count);
long oswrite(int fd, const void* buffer, size_t count);
long osreadat(int fd, void* buffer, size_t count, int64_t offset);
long oswriteat(int fd, const void* buffer, size_t count, int64_t offset);
// 1 or -1. ossync makes the file's contents and size lasting; ossyncdir the
// names in the directory that holds path.
int ossync(int fd);
// As ossync for a file whose size did not change: its data only, not its times.
int osdatasync(int fd);
int ossyncdir(const char* path);
int ostruncate(int fd, int64_t size);

// Counters over all files since start-up, for benchmarks and tests.
struct OsCounters {
    uint64_t opens, reads, writes, bytesread, byteswritten, syncs;
    uint64_t failures;  // operations that failed (a file that does not exist included)
};
extern OsCounters oscounters;
