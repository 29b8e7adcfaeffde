// The block cache: one process-wide pool of fixed-size buffers through which every
// block of every index file is read and written. Buffers are kept in one list from
// the least to the most recently used; the victim search walks from the LRU end.
// Blocks are identified by (OS file handle, block number) and found through a hash
// map; a data pointer leads to its buffer by its place in the pool's data area, so
// neither a lookup nor an unpin walks the list, whatever the number of buffers.
#pragma once

#include <cstdint>

#include "blkerr.h"

// The smallest buffer a pool is made with: an index file's header block must fit.
constexpr int16_t BLK_MINBUFFER = 26;

struct CacheBuffer {
    CacheBuffer* tomru;      // towards the MRU end; null at the MRU end
    CacheBuffer* tolru;      // towards the LRU end; null at the LRU end
    CacheBuffer* hashnext;   // the next buffer of its bucket in the block map
    CacheBuffer** hashlink;  // what points at it in the block map; null while free
    int16_t pins;
    int owner;               // OS file handle of the owning BlockFile; -1 when free
    struct BlockFile* file;  // the owning BlockFile; null when free
    int32_t block;           // -1 when free
    int16_t length;          // block size of the owner, recorded at load; write-back writes this many bytes
    bool dirty;
    bool checked;   // passed a blkgetchecked check since it was read or made
    uint8_t* data;  // the pool's buffer size bytes
};

struct BufferPool {
    BufferPool* next;  // the engine's list of pools
    CacheBuffer* lru;
    CacheBuffer* mru;
    int16_t size;           // buffer size in bytes
    int16_t count;          // buffers
    CacheBuffer* buffers;   // count records
    uint8_t* area;          // count x size bytes: buffer i's data at i x size
    CacheBuffer** buckets;  // the block map: mask + 1 chains of owned buffers
    uint32_t mask;
};

struct BlockFile {
    BlockFile* next;  // the engine's list of open block files
    int fd;
    BufferPool* pool;
    int16_t blocksize;  // first 16-bit word of the file
    bool readonly;      // opened for reading only (the file or its mount may not be written)
    uint64_t reads;     // blocks read from and written to this file
    uint64_t writes;
    int32_t held;   // buffers that hold its blocks, and how many of them are dirty:
    int32_t dirty;  // a flush or close visits no more buffers than it must
};

// Last status of the cache: 0 ok, 1 pool not live, 2 out of memory, 3 no buffer
// can be reused, 4 file read/write/open failed, 5 data pointer not pinned by the
// file, 6 pinned buffer at close, 7 file's block size larger than the pool's
// buffers, 8 block file not open, 9 size out of range, 10 block failed its check
// (see blkerr.h).
extern int blkerrno;

// Blocks read and written by the cache over all files since start-up.
extern uint64_t blktotalreads;
extern uint64_t blktotalwrites;

BufferPool* poolcreate(int16_t size, int16_t count);
int pooldestroy(BufferPool* pool);

// Opens the file for reading and writing, or for reading only when it may not be
// written (then a write-back fails as any failed write does). Block 0 comes in
// with the block size and stays cached, unpinned, when a buffer can be had.
BlockFile* blkopen(const char* path, BufferPool* pool);
int blkclose(BlockFile* file);
uint8_t* blkget(BlockFile* file, int32_t block);
// As blkget, and the block's bytes pass check, which runs only while the buffer is
// not marked checked: once after the block is read from disk or made by blknew,
// not at every pin. A failure is blkerrno 10 and leaves nothing pinned. A caller
// that changes a checked block must leave it passing the check.
using BlkCheck = bool (*)(const uint8_t* data, const void* context);
uint8_t* blkgetchecked(BlockFile* file, int32_t block, BlkCheck check, const void* context);
uint8_t* blknew(BlockFile* file, int32_t block);
int blkput(BlockFile* file, uint8_t* data, int writenow);
int blkrelease(BlockFile* file, uint8_t* data);
int blkflush(BlockFile* file);
// Drops every buffer of the file, changed or not, pinned or not, without writing
// it: the next access reads what is on disk.
int blkdiscard(BlockFile* file);

int blkread(int fd, int32_t block, int16_t size, void* destination);
int blkwrite(int fd, int32_t block, int16_t size, const void* source);
