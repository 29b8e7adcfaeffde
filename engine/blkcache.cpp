// Pinning and unpinning blocks: lookup, choice of a buffer to reuse, write-back.
#include <cassert>
#include <cstring>

#include "blkint.h"

// From the MRU end: a block used again soon is found after few steps.
static CacheBuffer* lookup(const BlockFile* file, int32_t block) {
    for (CacheBuffer* b = file->pool->mru; b; b = b->tolru)
        if (b->owner == file->fd && b->block == block) return b;
    return nullptr;
}

// From the LRU end, the first unpinned buffer that is clean or can be written back.
// A dirty one whose write fails stays dirty and owned, and the walk goes on.
static CacheBuffer* reusable(BufferPool* pool) {
    for (CacheBuffer* b = pool->lru; b; b = b->tomru) {
        if (b->pins > 0) continue;
        if (b->dirty && blkwriteback(b) < 0) continue;
        blkfree(b);
        return b;
    }
    blkerrno = BLK_ENOBUFFER;
    return nullptr;
}

// The buffer handed out as data, if the file has it pinned; else blkerrno 5.
static CacheBuffer* pinnedbuffer(const BlockFile* file, const uint8_t* data) {
    for (CacheBuffer* b = file->pool->lru; b; b = b->tomru)
        if (b->data == data) {
            if (b->owner != file->fd || b->pins <= 0) break;
            return b;
        }
    blkerrno = BLK_ENOTPINNED;
    return nullptr;
}

static void assign(CacheBuffer* b, const BlockFile* file, int32_t block) {
    b->owner = file->fd;
    b->block = block;
    b->length = file->blocksize;
    b->dirty = false;
}

uint8_t* blkget(BlockFile* file, int32_t block) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return nullptr;
    CacheBuffer* b = lookup(file, block);
    if (!b) {
        b = reusable(file->pool);
        if (!b) return nullptr;
        if (blkread(file->fd, block, file->blocksize, b->data) < 0) return nullptr;  // b stays free
        assign(b, file, block);
        ++file->reads;
        ++blktotalreads;
    }
    ++b->pins;
    blktouch(file->pool, b);
    return b->data;
}

uint8_t* blknew(BlockFile* file, int32_t block) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return nullptr;
    if (block < 0) {
        blkerrno = BLK_ERANGE;
        return nullptr;
    }
    // Two buffers of one block would let the stale one overwrite the new one.
    assert(!lookup(file, block) && "blknew of a cached block");
    CacheBuffer* b = reusable(file->pool);
    if (!b) return nullptr;
    assign(b, file, block);
    ++b->pins;
    std::memset(b->data, 0, static_cast<size_t>(file->pool->size));
    blktouch(file->pool, b);
    return b->data;
}

int blkput(BlockFile* file, uint8_t* data, int writenow) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return -1;
    CacheBuffer* b = pinnedbuffer(file, data);
    if (!b) return -1;
    --b->pins;
    if (!writenow)
        b->dirty = true;
    else if (blkwriteback(b) < 0)
        return -1;  // dirty flag and place in the order as they were
    blktouch(file->pool, b);
    blkerrno = BLK_OK;
    return 1;
}

int blkrelease(BlockFile* file, uint8_t* data) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return -1;
    CacheBuffer* b = pinnedbuffer(file, data);
    if (!b) return -1;
    --b->pins;
    blktouch(file->pool, b);
    return 1;
}
