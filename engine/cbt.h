// The B-tree level: index files (one B+-tree each), handles with cursors on them,
// and the tree operations. All handles on one file share one CbtFile, which holds
// the file's block file and the authoritative in-memory copy of its header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blk.h"
#include "cbterr.h"

// Returns exactly -1, 0 or 1.
using CbtCompare = int (*)(const uint8_t* a, int16_t alen, const uint8_t* b, int16_t blen);

struct CbtFile {
    CbtFile* next;  // the engine's list of files
    int16_t blocksize;
    int32_t root;
    int32_t lastblock;
    int32_t firstleaf;
    int32_t lastleaf;
    int32_t freelist;
    int16_t height;
    int opencount;
    BlockFile* bf;  // present while opencount > 0
    char* name;     // as given at open; equal names share the CbtFile
};

struct CbtHandle {
    CbtHandle* next;  // the engine's list of handles
    CbtFile* file;
    CbtCompare compare;
    // The cursor: state 1 on an entry, -2 before the first, -3 after the last;
    // block and index are -1 unless state is 1.
    int16_t state;
    int32_t block;
    int16_t index;
    // Leaves crossed along the chain since the cursor was placed, or since the
    // tree reshaped under it: more than the file has blocks means a circle.
    int32_t hops;
};

// Last status of the B-tree level, one of CbtError.
extern int cbterrno;

// The engine's pool.
int cbtinit(int16_t nbuffers, int16_t size);
int16_t cbtblocksize();
BufferPool* cbtpool();

// Index files.
CbtHandle* cbtcreate(const char* name, CbtCompare compare, int16_t size);
CbtHandle* cbtopen(const char* name, CbtCompare compare);
int cbtclose(CbtHandle* handle);
int cbtflush(CbtHandle* handle);
// After the file was put back on disk behind the cache's back: drops its cached
// blocks unwritten and reads its header again; every cursor on the file goes
// before the first entry.
int cbtreread(CbtHandle* handle);
int cbtexit();

// Cursor movement and key comparison.
int cbtcompare(const uint8_t* a, int16_t alen, const uint8_t* b, int16_t blen);
int cbtfind(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t* recptr);
int cbtfindrec(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t* recptr);
int cbtnext(CbtHandle* handle, int32_t* recptr);
int cbtprev(CbtHandle* handle, int32_t* recptr);
int cbtlast(CbtHandle* handle, int32_t* recptr);
int cbtcurrent(CbtHandle* handle, int32_t* recptr);
int cbtgetkey(CbtHandle* handle, uint8_t* buffer, int16_t size);
int cbtkeylen(CbtHandle* handle, int16_t* keylen);

// Changing the tree. No key may be longer than cbtmaxkey of the file's block size.
int16_t cbtmaxkey(int16_t blocksize);
int cbtinsert(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t recptr, int16_t dups);
int cbtdelete(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t recptr);
int cbtreplace(CbtHandle* handle, const uint8_t* oldkey, int16_t oldlen, int32_t oldrec, const uint8_t* newkey,
               int16_t newlen, int32_t newrec, int16_t dups);

// Building an index file whole. The progress is told now and then how many
// entries are in.
using CbtProgress = void (*)(int64_t done, int64_t total, void* context);
struct CbtEntry {
    const uint8_t* key;
    int16_t keylen;
    int32_t recptr;
    int16_t dups;  // 0: refused beside an entry with an equal key, as cbtinsert does
};
// Makes the file anew (as cbtcreate does) holding exactly these entries, and
// closes it: 1, or -1 with cbterrno.
int cbtbuild(const char* name, int16_t blocksize, const CbtEntry* entries, size_t count, CbtProgress progress,
             void* context);

// What a damaged index file still holds, read block by block past the cache,
// whatever its header and the nodes above the leaves say.
struct CbtSalvage {
    bool headerok;      // the header block is there and its checksum holds
    int16_t blocksize;  // the header's when headerok; else the blocks are read as 512 bytes
    long blocks;        // blocks in the file, the header block included
    long leaves;        // blocks that are sound leaves
};
using CbtSalvageEntry = void (*)(const uint8_t* key, int16_t keylen, int32_t recptr, void* context);
// Calls each for every entry with a key (keylen > 0) of every sound leaf, in
// block order: 1; 0 when the file cannot be opened (nothing is called); -1 when
// it cannot be read (cbterrno 6).
int cbtsalvage(const char* name, CbtSalvage* found, CbtSalvageEntry each, void* context);
