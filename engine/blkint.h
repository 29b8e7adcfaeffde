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
void blkfree(CacheBuffer* buffer);  // no owner, no block, clean, unpinned

// Writes the buffer's block to its owner with its recorded length. On success the
// buffer is clean and the write is counted; on failure it is unchanged, blkerrno 4.
int blkwriteback(CacheBuffer* buffer);
