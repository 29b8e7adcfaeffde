// Helpers for tests of the block cache: files of recognisable blocks, and views
// of a pool's buffers.
#pragma once

#include "byteorder.h"
#include "enginefixture.h"

// A file of `count` blocks of `size` bytes: the first word is the block size and
// every other byte of block i is fill + i.
inline std::vector<uint8_t> blockbytes(int16_t size, int count, uint8_t fill = 'a') {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
        bytes.insert(bytes.end(), static_cast<size_t>(size), static_cast<uint8_t>(fill + i));
    putle16(bytes.data(), size);
    return bytes;
}

// Block numbers of the pool's buffers from the LRU to the MRU end; -1 = free.
inline std::vector<int32_t> order(const BufferPool* pool) {
    std::vector<int32_t> blocks;
    for (const CacheBuffer* b = pool->lru; b; b = b->tomru) blocks.push_back(b->block);
    return blocks;
}

// The buffer with this data area, or with this block; a failure when there is none.
inline CacheBuffer& bufferof(const BufferPool* pool, const uint8_t* data) {
    for (CacheBuffer* b = pool->lru; b; b = b->tomru)
        if (b->data == data) return *b;
    static CacheBuffer none{};
    ADD_FAILURE() << "no buffer holds this data";
    return none;
}

inline CacheBuffer& bufferofblock(const BlockFile* file, int32_t block) {
    for (CacheBuffer* b = file->pool->lru; b; b = b->tomru)
        if (b->owner == file->fd && b->block == block) return *b;
    static CacheBuffer none{};
    ADD_FAILURE() << "no buffer holds block " << block;
    return none;
}
