// The header block of an index file: block 0, read when the first handle of the
// file is opened and written back by every flush. Its layout: docs/file-format.md.
#include <cstring>
#include "byteorder.h"
#include "cbtint.h"

// Header fields pass between CbtFile and block 0 here, guarded by a checksum that is computed on
// writing and verified on loading. Writing first builds the new header in a copy and compares it
// with the pinned block, so that only a difference leads to a second pin and a write.
static_assert(CBT_HEADERSIZE <= BLK_MINBUFFER, "every pool buffer holds a header block");

// XORs the little-endian 16-bit words before HDR_CHECKSUM: bytes 02 01 04 03 give 0x0102 ^ 0x0304
// = 0x0206.
uint16_t cbtchecksum(const uint8_t* block) {
    uint16_t sum = 0;
    for (int off = 0; off < HDR_CHECKSUM; off += 2) sum ^= static_cast<uint16_t>(getle16(block + off));
    return sum;
}

void cbtputheader(const CbtFile* file, uint8_t* block) {
    putle16(block + HDR_BLOCKSIZE, file->blocksize);
    putle32(block + HDR_ROOT, file->root);
    putle32(block + HDR_LASTBLOCK, file->lastblock);
    putle32(block + HDR_FIRSTLEAF, file->firstleaf);
    putle32(block + HDR_LASTLEAF, file->lastleaf);
    putle32(block + HDR_FREELIST, file->freelist);
    putle16(block + HDR_HEIGHT, file->height);
    // Must come last, since the sum is taken over the bytes already in the block.
    putle16(block + HDR_CHECKSUM, static_cast<int16_t>(cbtchecksum(block)));
}

int cbtgetheader(CbtFile* file, const uint8_t* block) {
    // Checked before any assignment, so a mismatch leaves the file's fields as they were. Without
    // the cast a stored 0x8000 would compare as -32768 against 32768.
    if (cbtchecksum(block) != static_cast<uint16_t>(getle16(block + HDR_CHECKSUM))) {
        cbterrno = CBT_ECHECKSUM;
        return -1;
    }
    file->blocksize = getle16(block + HDR_BLOCKSIZE);
    file->root = getle32(block + HDR_ROOT);
    file->lastblock = getle32(block + HDR_LASTBLOCK);
    file->firstleaf = getle32(block + HDR_FIRSTLEAF);
    file->lastleaf = getle32(block + HDR_LASTLEAF);
    file->freelist = getle32(block + HDR_FREELIST);
    file->height = getle16(block + HDR_HEIGHT);
    return 1;
}

int cbtheaderchanged(const CbtFile* file) {
    uint8_t* block = blkget(file->bf, 0);
    if (!block) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    uint8_t fresh[CBT_HEADERSIZE];
    // Starting from the block's own bytes keeps those that cbtputheader does not set from counting
    // as a change.
    std::memcpy(fresh, block, CBT_HEADERSIZE);
    cbtputheader(file, fresh);
    // Compared while the block is still pinned.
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
    // Passes on 0 for an unchanged header, or -1 with cbterrno already set.
    if (changed <= 0) return changed;
    uint8_t* block = blkget(file->bf, 0);
    if (!block) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    cbtputheader(file, block);
    // The 1 requests the write at once; nodeput passes 0.
    if (blkput(file->bf, block, 1) < 0) {
        cbterrno = CBT_EWRITE;
        return -1;
    }
    return 1;
}
