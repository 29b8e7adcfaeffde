// The header block of an index file: block 0, read when the first handle of the
// file is opened and written back by every flush.
//
//   offset  size  field      meaning
//   ------  ----  ---------  ----------------------------------------------------
//        0     2  blocksize  bytes per block of this file (signed)
//        2     4  root       block of the root node; 0 = the tree is empty
//        6     4  lastblock  highest block in use: the file holds 0..lastblock
//       10     4  firstleaf  block of the leftmost leaf
//       14     4  lastleaf   block of the rightmost leaf
//       18     4  freelist   first block of the chain of free blocks; 0 = none
//       22     2  height     levels of the tree; 1 = the root is a leaf; 0 = empty
//       24     2  checksum   exclusive-or of the twelve 16-bit words at 0..22
//       26  rest             zero
//
// Integers are little-endian, block numbers signed 32-bit. A new file is this one
// block with blocksize set and every other field 0, so its checksum is blocksize.
#include <cstring>

#include "byteorder.h"
#include "cbtint.h"

namespace {
enum : int {
    OFF_BLOCKSIZE = 0,
    OFF_ROOT = 2,
    OFF_LASTBLOCK = 6,
    OFF_FIRSTLEAF = 10,
    OFF_LASTLEAF = 14,
    OFF_FREELIST = 18,
    OFF_HEIGHT = 22,
    OFF_CHECKSUM = 24,
};
}  // namespace

static_assert(OFF_CHECKSUM + 2 == CBT_HEADERSIZE);
static_assert(CBT_HEADERSIZE <= BLK_MINBUFFER, "every pool buffer holds a header block");

uint16_t cbtchecksum(const uint8_t* block) {
    uint16_t sum = 0;
    for (int off = 0; off < OFF_CHECKSUM; off += 2) sum ^= static_cast<uint16_t>(getle16(block + off));
    return sum;
}

void cbtputheader(const CbtFile* file, uint8_t* block) {
    putle16(block + OFF_BLOCKSIZE, file->blocksize);
    putle32(block + OFF_ROOT, file->root);
    putle32(block + OFF_LASTBLOCK, file->lastblock);
    putle32(block + OFF_FIRSTLEAF, file->firstleaf);
    putle32(block + OFF_LASTLEAF, file->lastleaf);
    putle32(block + OFF_FREELIST, file->freelist);
    putle16(block + OFF_HEIGHT, file->height);
    putle16(block + OFF_CHECKSUM, static_cast<int16_t>(cbtchecksum(block)));
}

int cbtgetheader(CbtFile* file, const uint8_t* block) {
    if (cbtchecksum(block) != static_cast<uint16_t>(getle16(block + OFF_CHECKSUM))) {
        cbterrno = CBT_ECHECKSUM;
        return -1;
    }
    file->blocksize = getle16(block + OFF_BLOCKSIZE);
    file->root = getle32(block + OFF_ROOT);
    file->lastblock = getle32(block + OFF_LASTBLOCK);
    file->firstleaf = getle32(block + OFF_FIRSTLEAF);
    file->lastleaf = getle32(block + OFF_LASTLEAF);
    file->freelist = getle32(block + OFF_FREELIST);
    file->height = getle16(block + OFF_HEIGHT);
    return 1;
}

int cbtheaderchanged(const CbtFile* file) {
    uint8_t* block = blkget(file->bf, 0);
    if (!block) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    uint8_t fresh[CBT_HEADERSIZE];
    std::memcpy(fresh, block, CBT_HEADERSIZE);
    cbtputheader(file, fresh);
    int changed = std::memcmp(fresh, block, CBT_HEADERSIZE) != 0;
    if (blkrelease(file->bf, block) < 0) {
        cbterrno = CBT_ERELEASE;
        return -1;
    }
    return changed;
}

int cbtwriteheader(const CbtFile* file) {
    // A header that has not changed is not written: a reader writes nothing.
    int changed = cbtheaderchanged(file);
    if (changed <= 0) return changed;
    uint8_t* block = blkget(file->bf, 0);
    if (!block) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    cbtputheader(file, block);
    if (blkput(file->bf, block, 1) < 0) {
        cbterrno = CBT_EWRITE;
        return -1;
    }
    return 1;
}
