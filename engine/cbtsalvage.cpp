// Salvage of a damaged index file: every block that is a sound leaf on its own
// is read for its entries, whatever the header and the inner nodes say, so that
// a repair learns what the file still holds where no descent would get there.
#include <vector>

#include "cbtnode.h"
#include "osfile.h"

// The slots and keys of a leaf lie inside the block.
static bool soundleaf(const uint8_t* b, int16_t size) {
    if (getle32(b + NODE_FIRSTCHILD) != CBT_LEAF) return false;
    int16_t count = getle16(b + NODE_COUNT), keystart = getle16(b + NODE_KEYSTART);
    if (count < 0 || CBT_NODEHEADER + count * CBT_LEAFSLOT > keystart || keystart > size) return false;
    for (int i = 0; i < count; ++i) {
        const uint8_t* slot = b + CBT_NODEHEADER + i * CBT_LEAFSLOT;
        int16_t off = getle16(slot + SLOT_KEYOFF), len = getle16(slot + SLOT_KEYLEN);
        if (len < 0 || (len > 0 && (off < keystart || off + len > size))) return false;
    }
    return true;
}

static int readfailed(int fd) {
    osclose(fd);
    cbterrno = CBT_EREAD;
    return -1;
}

int cbtsalvage(const char* name, CbtSalvage* found, CbtSalvageEntry each, void* context) {
    *found = {false, 0, 0, 0};
    int fd = osopen(name);
    if (fd < 0) return 0;
    int64_t size = ossize(fd);
    uint8_t header[CBT_HEADERSIZE];
    if (size < 0 || (size >= CBT_HEADERSIZE && osreadat(fd, header, CBT_HEADERSIZE, 0) != CBT_HEADERSIZE))
        return readfailed(fd);
    int16_t blocksize = size >= CBT_HEADERSIZE ? getle16(header + HDR_BLOCKSIZE) : 0;
    found->headerok = size >= CBT_HEADERSIZE && blocksize >= CBT_MINBLOCKSIZE &&
                      cbtchecksum(header) == static_cast<uint16_t>(getle16(header + HDR_CHECKSUM));
    if (found->headerok) found->blocksize = blocksize;
    // Without a sound header the blocks are taken to be as large as the system makes them.
    if (!found->headerok) blocksize = CBT_USUALBLOCKSIZE;
    std::vector<uint8_t> block(static_cast<size_t>(blocksize));
    found->blocks = static_cast<long>(size / blocksize);
    for (long b = 1; b < found->blocks; ++b) {
        if (osreadat(fd, block.data(), block.size(), b * blocksize) != blocksize) return readfailed(fd);
        if (!soundleaf(block.data(), blocksize)) continue;
        ++found->leaves;
        const uint8_t* leaf = block.data();
        for (int i = 0; i < getle16(leaf + NODE_COUNT); ++i) {
            const uint8_t* slot = leaf + CBT_NODEHEADER + i * CBT_LEAFSLOT;
            const int16_t len = getle16(slot + SLOT_KEYLEN);
            // An empty key's offset was never checked, and it carries nothing.
            if (len > 0) each(leaf + getle16(slot + SLOT_KEYOFF), len, getle32(slot + SLOT_RECPTR), context);
        }
    }
    osclose(fd);
    return 1;
}
