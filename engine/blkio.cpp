#include "blk.h"
#include "jnl.h"
#include "osfile.h"

// The offset is formed in 64 bits: block × size can pass 2^31 in a large file.
static bool seekblock(int fd, int32_t block, int16_t size) {
    if (block < 0 || size < 0) return false;
    int64_t offset = static_cast<int64_t>(block) * size;
    return osseek(fd, offset) == offset;
}

int blkread(int fd, int32_t block, int16_t size, void* destination) {
    if (!seekblock(fd, block, size) || osread(fd, destination, static_cast<size_t>(size)) != size) {
        blkerrno = BLK_EIO;
        return -1;
    }
    return 1;
}

// A write the journal could not make safe is not made.
int blkwrite(int fd, int32_t block, int16_t size, const void* source) {
    if (block < 0 || jnlwritefd(fd, static_cast<int64_t>(block) * size, size) != 1 ||
        !seekblock(fd, block, size) || oswrite(fd, source, static_cast<size_t>(size)) != size) {
        blkerrno = BLK_EIO;
        return -1;
    }
    return 1;
}
