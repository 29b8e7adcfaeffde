// Internals shared by the sources of the block cache.
#pragma once

#include "blk.h"

extern BufferPool* blkpools;  // the engine's list of pools
extern BlockFile* blkfiles;   // the engine's list of open block files

bool blkpoollive(const BufferPool* pool);
bool blkfileopen(const BlockFile* file);
BlockFile* blkfilebyfd(int fd);  // the open block file with this OS handle, or null

// 1 when the file is open and its pool live, else -1 with blkerrno 8 or 1.
// REQUIRES: called before anything of the file is read.
int blkcheck(const BlockFile* file);

void blktouch(BufferPool* pool, CacheBuffer* buffer);  // moves it to the MRU end
// From the LRU end, the first unpinned buffer that is clean or can be written back,
// made free; null with blkerrno 3 when there is none.
CacheBuffer* blkreusable(BufferPool* pool);

// The block map: the buffer holding the block, or null; a free buffer made the
// block's, clean and unchecked; and back to free (no owner, no block, clean,
// unpinned), out of the map.
CacheBuffer* blklookup(const BufferPool* pool, int fd, int32_t block);
void blkassign(BufferPool* pool, CacheBuffer* buffer, BlockFile* file, int32_t block);
void blkfree(CacheBuffer* buffer);
void blkmarkdirty(CacheBuffer* buffer);  // and counted as its file's

// The buffer whose data area starts at data, or null when none does.
CacheBuffer* blkbufferof(const BufferPool* pool, const uint8_t* data);

// Writes the buffer's block to its owner with its recorded length. On success the
// buffer is clean and the write is counted; on failure it is unchanged, blkerrno 4.
// REQUIRES: the buffer is owned.
int blkwriteback(CacheBuffer* buffer);
