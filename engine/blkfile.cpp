// Block files: opening, flushing and closing the files the cache holds blocks of.
#include "alloc.h"
#include "blkint.h"
#include "byteorder.h"
#include "jnl.h"
#include "lists.h"
#include "osfile.h"

BlockFile* blkfiles;

bool blkfileopen(const BlockFile* file) { return listhas(blkfiles, file); }

BlockFile* blkfilebyfd(int fd) {
    for (BlockFile* f = blkfiles; f; f = f->next)
        if (f->fd == fd) return f;
    return nullptr;
}

int blkcheck(const BlockFile* file) {
    if (!blkfileopen(file)) {
        blkerrno = BLK_ENOTOPEN;
        return -1;
    }
    if (!blkpoollive(file->pool)) {
        blkerrno = BLK_ENOPOOL;
        return -1;
    }
    return 1;
}

BlockFile* blkopen(const char* path, BufferPool* pool) {
    blkerrno = BLK_OK;
    if (!blkpoollive(pool)) {
        blkerrno = BLK_ENOPOOL;
        return nullptr;
    }
    auto* file = engnew<BlockFile>();
    if (!file) {
        blkerrno = BLK_ENOMEM;
        return nullptr;
    }
    bool readonly = false;
    int fd = path ? osopenany(path, &readonly) : -1;
    if (fd < 0) {
        engfree(file);
        blkerrno = BLK_EIO;
        return nullptr;
    }
    // The first word of the file is its block size. It comes from disk: a size
    // that is not positive would make every block transfer meaningless. It is read
    // with as much of the file as a buffer takes, so that block 0, the header,
    // needs no read of its own.
    uint8_t word[2];
    CacheBuffer* b = blkreusable(pool);
    uint8_t* into = b ? b->data : word;
    long n = osreadat(fd, into, b ? static_cast<size_t>(pool->size) : sizeof word, 0);
    int16_t blocksize = 0;
    int failure = BLK_OK;
    if (n < static_cast<long>(sizeof word))
        failure = BLK_EIO;
    else if ((blocksize = getle16(into)) < 1)
        failure = BLK_ERANGE;
    else if (blocksize > pool->size)
        failure = BLK_EBLOCKSIZE;
    if (failure != BLK_OK) {
        osclose(fd);
        engfree(file);
        blkerrno = failure;
        return nullptr;
    }
    file->fd = fd;
    file->pool = pool;
    file->blocksize = blocksize;
    file->readonly = readonly;
    file->next = blkfiles;
    blkfiles = file;
    if (b && n >= blocksize) {
        blkassign(pool, b, file, 0);
        blktouch(pool, b);
        ++file->reads;
        ++blktotalreads;
    }
    blkerrno = BLK_OK;
    return file;
}

// REQUIRES: blkcheck(file) passed.
static int flushfile(const BlockFile* file) {
    int result = 1;
    // Every block's old bytes into the journal first, so that it is synced once
    // for all of them rather than once a block. A flush follows every step, so the
    // dirty buffers are among the most recently used: both walks go from the MRU
    // end down to the last of them.
    int32_t left = file->dirty;
    for (CacheBuffer* b = file->pool->mru; b && left > 0; b = b->tolru) {
        if (b->owner != file->fd || !b->dirty) continue;
        --left;
        if (jnlpreparefd(file->fd, static_cast<int64_t>(b->block) * b->length, b->length) != 1) result = -1;
    }
    if (result < 0) {
        blkerrno = BLK_EIO;
        return result;
    }
    left = file->dirty;
    for (CacheBuffer* b = file->pool->mru; b && left > 0; b = b->tolru) {
        if (b->owner != file->fd || !b->dirty) continue;
        --left;
        if (blkwriteback(b) < 0) result = -1;
    }
    if (result < 0) blkerrno = BLK_EIO;
    return result;
}

int blkflush(BlockFile* file) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return -1;
    return flushfile(file);
}

int blkdiscard(BlockFile* file) {
    blkerrno = BLK_OK;
    if (blkcheck(file) < 0) return -1;
    for (CacheBuffer* b = file->pool->lru; b; b = b->tomru)
        if (b->owner == file->fd) blkfree(b);
    return 1;
}

int blkclose(BlockFile* file) {
    blkerrno = BLK_OK;
    if (!blkfileopen(file)) {
        blkerrno = BLK_ENOTOPEN;
        return -1;
    }
    int result = 1;
    // Without its pool the file has no buffers left, but its handle must still go.
    if (!blkpoollive(file->pool)) {
        blkerrno = BLK_ENOPOOL;
        result = -1;
    } else {
        if (flushfile(file) < 0) result = -1;
        // Unwritten changes are dropped with the buffers: a later open of the
        // file must read what is on disk, not what this one left in the cache.
        // From the MRU end, where the file's buffers are, until none is left.
        for (CacheBuffer* b = file->pool->mru; b && file->held > 0; b = b->tolru) {
            if (b->owner != file->fd) continue;
            if (b->pins > 0) {
                blkerrno = BLK_EPINNED;
                result = -1;
            }
            blkfree(b);
        }
    }
    if (osclose(file->fd) < 0 && result > 0) {
        blkerrno = BLK_EIO;
        result = -1;
    }
    listremove(&blkfiles, file);
    engfree(file);
    return result;
}
