// The pools of buffers and the order of their buffers from the LRU to the MRU end.
#include "alloc.h"
#include "blkint.h"
#include "lists.h"

int blkerrno;
uint64_t blktotalreads;
uint64_t blktotalwrites;

BufferPool* blkpools;

bool blkpoollive(const BufferPool* pool) { return listhas(blkpools, pool); }

// In an empty pool the buffer becomes both ends; otherwise only the LRU end changes.
static void addatlru(BufferPool* pool, CacheBuffer* buffer) {
    buffer->tolru = nullptr;
    buffer->tomru = pool->lru;
    if (pool->lru)
        pool->lru->tolru = buffer;
    else
        pool->mru = buffer;
    pool->lru = buffer;
}

// With A, B, C from LRU to MRU, touching B first joins A and C, then hangs B after C and makes it
// the new mru.
void blktouch(BufferPool* pool, CacheBuffer* buffer) {
    if (pool->mru == buffer) return;
    // Not at the MRU end, so there is a buffer towards it.
    if (buffer->tolru)
        buffer->tolru->tomru = buffer->tomru;
    else
        pool->lru = buffer->tomru;
    buffer->tomru->tolru = buffer->tolru;
    buffer->tolru = pool->mru;
    buffer->tomru = nullptr;
    pool->mru->tomru = buffer;
    pool->mru = buffer;
}

void blkfree(CacheBuffer* buffer) {
    buffer->owner = -1;
    buffer->block = -1;
    buffer->dirty = false;
    buffer->pins = 0;
}

// The dirty mark is dropped only once the write has succeeded, so a failed block can be written
// again. The total counts even if no open file has this handle.
int blkwriteback(CacheBuffer* buffer) {
    if (blkwrite(buffer->owner, buffer->block, buffer->length, buffer->data) < 0) return -1;
    buffer->dirty = false;
    ++blktotalwrites;
    if (BlockFile* file = blkfilebyfd(buffer->owner)) ++file->writes;
    return 1;
}

static void freebuffers(BufferPool* pool) {
    for (CacheBuffer* b = pool->lru; b;) {
        // The link must be read before the buffer that holds it is freed.
        CacheBuffer* next = b->tomru;
        engfree(b);
        b = next;
    }
    pool->lru = pool->mru = nullptr;
}

BufferPool* poolcreate(int16_t size, int16_t count) {
    blkerrno = BLK_OK;
    if (size < BLK_MINBUFFER || count < 1) {
        blkerrno = BLK_ERANGE;
        return nullptr;
    }
    auto* pool = engnew<BufferPool>();
    if (!pool) {
        blkerrno = BLK_ENOMEM;
        return nullptr;
    }
    pool->size = size;
    pool->next = blkpools;
    // The pool is on the list before its buffers exist, so the failure path below has to unlink it
    // as well as free it.
    blkpools = pool;
    for (int i = 0; i < count; ++i) {
        // The data area follows its buffer record in the same allocation.
        auto* b = static_cast<CacheBuffer*>(engalloc(sizeof(CacheBuffer) + static_cast<size_t>(size)));
        if (!b) {
            freebuffers(pool);
            listremove(&blkpools, pool);
            engfree(pool);
            blkerrno = BLK_ENOMEM;
            return nullptr;
        }
        b->data = reinterpret_cast<uint8_t*>(b + 1);
        // Sets the state fields before the buffer becomes reachable through the pool's list.
        blkfree(b);
        addatlru(pool, b);
    }
    return pool;
}

int pooldestroy(BufferPool* pool) {
    blkerrno = BLK_OK;
    if (!blkpoollive(pool)) {
        blkerrno = BLK_ENOPOOL;
        return -1;
    }
    // A failed write does not stop the loop: the remaining dirty buffers are still written and the
    // pool is destroyed anyway. After -1 with BLK_EIO the pool is gone too.
    int result = 1;
    for (CacheBuffer* b = pool->lru; b; b = b->tomru)
        if (b->dirty && blkwriteback(b) < 0) result = -1;
    freebuffers(pool);
    listremove(&blkpools, pool);
    engfree(pool);
    if (result < 0) blkerrno = BLK_EIO;
    return result;
}
