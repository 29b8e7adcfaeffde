// Pinning and unpinning blocks: lookup, choice of a buffer to reuse, write-back.
#include <cassert>
#include <cstring>

#include "blkint.h"
#include "jnl.h"

// A dirty one whose write fails stays dirty and owned, and the walk goes on.
CacheBuffer* blkreusable(BufferPool* pool) {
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
    CacheBuffer* b = blkbufferof(file->pool, data);
    if (b && b->owner == file->fd && b->pins > 0) return b;
    blkerrno = BLK_ENOTPINNED;
    return nullptr;
}

static CacheBuffer* pin(BlockFile* file, int32_t block) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return nullptr;
    CacheBuffer* b = blklookup(file->pool, file->fd, block);
    if (!b) {
        b = blkreusable(file->pool);
        if (!b) return nullptr;
        if (blkread(file->fd, block, file->blocksize, b->data) < 0) return nullptr;  // b stays free
        blkassign(file->pool, b, file, block);
        ++file->reads;
        ++blktotalreads;
    }
    ++b->pins;
    blktouch(file->pool, b);
    return b;
}

uint8_t* blkget(BlockFile* file, int32_t block) {
    CacheBuffer* b = pin(file, block);
    return b ? b->data : nullptr;
}

uint8_t* blkgetchecked(BlockFile* file, int32_t block, BlkCheck check, const void* context) {
    CacheBuffer* b = pin(file, block);
    if (!b) return nullptr;
    if (!b->checked) {
        if (!check(b->data, context)) {
            --b->pins;
            blkerrno = BLK_EBADBLOCK;
            return nullptr;
        }
        b->checked = true;
    }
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
    assert(!blklookup(file->pool, file->fd, block) && "blknew of a cached block");
    CacheBuffer* b = blkreusable(file->pool);
    if (!b) return nullptr;
    blkassign(file->pool, b, file, block);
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
    // A block the file gains in a journaled action waits for the flush, which
    // syncs the journal once for it and the blocks it overwrites.
    if (writenow && jnlbeyondstartfd(b->owner, static_cast<int64_t>(b->block) * b->length)) writenow = 0;
    if (!writenow) {
        blkmarkdirty(b);
    } else if (blkwriteback(b) < 0) {
        // The caller's change is in the buffer but not on disk: keep it dirty, or a later
        // eviction of a buffer that was clean would drop it and the cache would disagree
        // with the file. The place in the order stays as it was.
        blkmarkdirty(b);
        return -1;
    }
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
