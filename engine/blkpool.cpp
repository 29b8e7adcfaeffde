// The pools of buffers: their memory, the order of their buffers from the LRU to the
// MRU end, and the map from (file handle, block) to the buffer that holds the block.
#include "alloc.h"
#include "blkint.h"
#include "lists.h"

int blkerrno;
uint64_t blktotalreads;
uint64_t blktotalwrites;

BufferPool* blkpools;

bool blkpoollive(const BufferPool* pool) { return listhas(blkpools, pool); }

// The buffer must not be in the list yet, because both its links are overwritten. In an empty list
// it becomes both ends.
static void addatlru(BufferPool* pool, CacheBuffer* buffer) {
    buffer->tolru = nullptr;
    buffer->tomru = pool->lru;
    if (pool->lru)
        pool->lru->tolru = buffer;
    else
        pool->mru = buffer;
    pool->lru = buffer;
}

void blktouch(BufferPool* pool, CacheBuffer* buffer) {
    if (pool->mru == buffer) return;
    // Not at the MRU end, so there is a buffer towards it.
    if (buffer->tolru)
        buffer->tolru->tomru = buffer->tomru;
    else
        pool->lru = buffer->tomru;
    buffer->tomru->tolru = buffer->tolru;
    // The old neighbours are joined by now, so the buffer's own links can be overwritten. With A
    // (LRU) and B (MRU), touching A leaves B as the LRU end and A as the MRU end.
    buffer->tolru = pool->mru;
    buffer->tomru = nullptr;
    pool->mru->tomru = buffer;
    pool->mru = buffer;
}

static CacheBuffer** bucket(const BufferPool* pool, int fd, int32_t block) {
    uint32_t h = static_cast<uint32_t>(block) * 0x9E3779B1u ^ static_cast<uint32_t>(fd) * 0x85EBCA77u;
    // The mask stands in for a modulo because the number of buckets is a power of two. Folding h
    // >> 15 in lets the high bits of the products affect the few low bits that the mask keeps.
    return &pool->buckets[(h ^ h >> 15) & pool->mask];
}

CacheBuffer* blklookup(const BufferPool* pool, int fd, int32_t block) {
    for (CacheBuffer* b = *bucket(pool, fd, block); b; b = b->hashnext)
        if (b->owner == fd && b->block == block) return b;
    return nullptr;
}

// REQUIRES: the buffer is free. One still in the map would stay linked in its old chain, and its
// former file's held count would stay too high. The data area and the place in the LRU order are
// left alone.
void blkassign(BufferPool* pool, CacheBuffer* buffer, BlockFile* file, int32_t block) {
    buffer->owner = file->fd;
    buffer->file = file;
    buffer->block = block;
    buffer->length = file->blocksize;
    buffer->dirty = false;
    buffer->checked = false;
    ++file->held;
    CacheBuffer** head = bucket(pool, file->fd, block);
    buffer->hashnext = *head;
    if (*head) (*head)->hashlink = &buffer->hashnext;
    // hashlink is the address of whichever pointer leads to this buffer, the bucket head or the
    // hashnext of the buffer before, so blkfree can unlink it without walking the chain.
    buffer->hashlink = head;
    *head = buffer;
}

void blkfree(CacheBuffer* buffer) {
    // A null hashlink means the buffer is not in the map. poolcreate calls this on fresh buffers,
    // so hashlink and file must read as null in the memory engalloc returns.
    if (buffer->hashlink) {
        *buffer->hashlink = buffer->hashnext;
        if (buffer->hashnext) buffer->hashnext->hashlink = buffer->hashlink;
        buffer->hashnext = nullptr;
        buffer->hashlink = nullptr;
    }
    if (BlockFile* file = buffer->file) {
        --file->held;
        // Unwritten changes are dropped here and just taken out of the count; to keep them,
        // blkwriteback has to come first.
        if (buffer->dirty) --file->dirty;
    }
    buffer->file = nullptr;
    buffer->owner = -1;
    buffer->block = -1;
    buffer->dirty = false;
    buffer->checked = false;
    buffer->pins = 0;
}

CacheBuffer* blkbufferof(const BufferPool* pool, const uint8_t* data) {
    // Compared as numbers: data may point anywhere, and only a pointer that lies
    // exactly at the start of a data area is one the pool handed out.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(data) - reinterpret_cast<uintptr_t>(pool->area);
    const uintptr_t size = static_cast<uintptr_t>(pool->size);
    // A pointer below the area wraps to a huge offset and fails the range test. With 4 buffers of
    // 512 bytes, offset 1024 is buffer 2, while 1000 is refused for its remainder of 488.
    if (offset >= size * static_cast<uintptr_t>(pool->count) || offset % size != 0) return nullptr;
    return &pool->buffers[offset / size];
}

void blkmarkdirty(CacheBuffer* buffer) {
    // Marking twice must not count twice, since blkwriteback and blkfree each lower the file's
    // count by one.
    if (buffer->dirty) return;
    buffer->dirty = true;
    ++buffer->file->dirty;
}

int blkwriteback(CacheBuffer* buffer) {
    if (blkwrite(buffer->owner, buffer->block, buffer->length, buffer->data) < 0) return -1;
    if (buffer->dirty) --buffer->file->dirty;
    buffer->dirty = false;
    ++blktotalwrites;
    ++buffer->file->writes;
    return 1;
}

static void freememory(BufferPool* pool) {
    engfree(pool->buckets);
    engfree(pool->area);
    engfree(pool->buffers);
    engfree(pool);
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
    // The smallest power of two not below count: 100 buffers get 128 buckets and a mask of 127.
    uint32_t buckets = 1;
    while (buckets < static_cast<uint32_t>(count)) buckets <<= 1;
    pool->buffers = static_cast<CacheBuffer*>(engalloc(sizeof(CacheBuffer) * static_cast<size_t>(count)));
    pool->area = static_cast<uint8_t*>(engalloc(static_cast<size_t>(size) * static_cast<size_t>(count)));
    pool->buckets = static_cast<CacheBuffer**>(engalloc(sizeof(CacheBuffer*) * buckets));
    if (!pool->buffers || !pool->area || !pool->buckets) {
        freememory(pool);
        blkerrno = BLK_ENOMEM;
        return nullptr;
    }
    pool->size = size;
    pool->count = count;
    pool->mask = buckets - 1;
    for (int i = 0; i < count; ++i) {
        CacheBuffer* b = &pool->buffers[i];
        b->data = pool->area + static_cast<size_t>(i) * static_cast<size_t>(size);
        blkfree(b);
        addatlru(pool, b);
    }
    // Linked in last, so a failed allocation leaves no half-built pool on the list.
    pool->next = blkpools;
    blkpools = pool;
    return pool;
}

int pooldestroy(BufferPool* pool) {
    blkerrno = BLK_OK;
    if (!blkpoollive(pool)) {
        blkerrno = BLK_ENOPOOL;
        return -1;
    }
    int result = 1;
    // A failed write does not stop the loop, so the other dirty buffers still get their chance.
    // The pool is freed either way: after -1 with BLK_EIO it is gone, after -1 with BLK_ENOPOOL
    // nothing was done.
    for (CacheBuffer* b = pool->lru; b; b = b->tomru)
        if (b->dirty && blkwriteback(b) < 0) result = -1;
    listremove(&blkpools, pool);
    freememory(pool);
    if (result < 0) blkerrno = BLK_EIO;
    return result;
}
