#include "blk.h"
#include "jnl.h"
#include "osfile.h"

// The offset is formed in 64 bits: block × size can pass 2^31 in a large file.
static int64_t blockoffset(int32_t block, int16_t size) {
    return block < 0 || size < 0 ? -1 : static_cast<int64_t>(block) * size;
}

int blkread(int fd, int32_t block, int16_t size, void* destination) {
    int64_t at = blockoffset(block, size);
    if (at < 0 || osreadat(fd, destination, static_cast<size_t>(size), at) != size) {
        blkerrno = BLK_EIO;
        return -1;
    }
    return 1;
}

// A write the journal could not make safe is not made.
int blkwrite(int fd, int32_t block, int16_t size, const void* source) {
    int64_t at = blockoffset(block, size);
    if (at < 0 || jnlwritefd(fd, at, size) != 1 || oswriteat(fd, source, static_cast<size_t>(size), at) != size) {
        blkerrno = BLK_EIO;
        return -1;
    }
    return 1;
}
