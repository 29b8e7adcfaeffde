// The offsets, sizes and key prefixes of the data file and the index file. The
// map of the format, with what each field means: docs/file-format.md.
#pragma once

#include <cstdint>

// Data file (.DB): the header, little-endian.
enum : int {
    DAT_NAMESLENGTH = 0,  // length n of the field-name block
    DAT_FIELDCOUNT = 2,   // number of fields
    DAT_NAMES = 4,        // n bytes: the field names, each with its NUL; the first span follows
};
// Every span starts with a signed 16-bit length word: a record, or a free span.
constexpr int DAT_LENGTHWORD = 2;
constexpr int isammaxspan = 32767;  // no record or free span exceeds the word

// Index file (.IDX): the header block, block 0, little-endian.
enum : int {
    HDR_BLOCKSIZE = 0,
    HDR_ROOT = 2,
    HDR_LASTBLOCK = 6,
    HDR_FIRSTLEAF = 10,
    HDR_LASTLEAF = 14,
    HDR_FREELIST = 18,
    HDR_HEIGHT = 22,
    HDR_CHECKSUM = 24,
};
constexpr int16_t CBT_HEADERSIZE = 2 + 4 + 4 + 4 + 4 + 4 + 2 + 2;
static_assert(HDR_CHECKSUM + 2 == CBT_HEADERSIZE);
// The smallest block size an index file is made with.
constexpr int16_t CBT_MINBLOCKSIZE = 33;
// The block size taken when a damaged header does not tell it.
constexpr int16_t CBT_USUALBLOCKSIZE = 512;

// Index file: node and free blocks, and the slots of a node.
enum : int {
    NODE_FIRSTCHILD = 0,
    NODE_PREV = 4,
    NODE_NEXT = 8,
    NODE_COUNT = 12,
    NODE_KEYSTART = 14,
    FREE_NEXTFREE = 4,
    SLOT_KEYOFF = 0,
    SLOT_KEYLEN = 2,
    SLOT_RECPTR = 4,
    SLOT_CHILD = 8,
};
constexpr int16_t CBT_NODEHEADER = 4 + 4 + 4 + 2 + 2;  // firstchild, prevnode, nextnode, count, keystart
constexpr int16_t CBT_LEAFSLOT = 2 + 2 + 4;            // keyoff, keylen, recptr
constexpr int16_t CBT_INNERSLOT = CBT_LEAFSLOT + 4;    // and child
static_assert(NODE_KEYSTART + 2 == CBT_NODEHEADER && SLOT_CHILD == CBT_LEAFSLOT);
constexpr int32_t CBT_LEAF = -1;  // firstchild of a leaf
constexpr int32_t CBT_FREE = 0;   // firstchild of a free block

// The key space of the tree: the first key byte tells what an entry is.
enum : uint8_t {
    KEY_DEFINITION = 0x00,  // an index definition; recptr is the index id
    KEY_FIRSTINDEX = 1,     // 1..63: a key of the user index with that id
    KEY_LASTINDEX = 63,
    KEY_BYPLACE = 0xFE,  // a free span by offset; recptr is its length
    KEY_BYSIZE = 0xFF,   // a free span by length; recptr is its offset
};
constexpr int16_t KEY_BYPLACELENGTH = 1 + 4;  // prefix, offset most significant first
constexpr int16_t KEY_BYSIZELENGTH = 1 + 2;   // prefix, length most significant first
