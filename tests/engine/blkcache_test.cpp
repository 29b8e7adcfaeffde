// Pinning, unpinning, the LRU order and write-back of the block cache.
#include <cstring>

#include "blktesthelp.h"
#include "osfile.h"

namespace {

// Checks how blocks move between a file and a pool of four 512-byte buffers. Tests pin a block
// with blkget() or blknew(), unpin it with blkrelease() or blkput(), then compare the pool's
// order, the counters and the bytes on disk. order() lists block numbers from the least to the
// most recently used, with -1 for a buffer that holds none. Blocks start out filled with a letter
// that depends on their number, so a changed byte at offset 100 shows which version reached the
// disk. Where a test needs an input or output error, it installs a FaultPlan just before the call
// under test.
class BlockCache : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pool = poolcreate(512, 4);
        ASSERT_NE(pool, nullptr);
        file = openblocks("a.idx", 512, 8);
        ASSERT_NE(file, nullptr);
    }

    // Files opened here share the one pool, so blocks of a second file compete for the same four
    // buffers.
    BlockFile* openblocks(const std::string& name, int16_t size, int count, uint8_t fill = 'a') {
        writebytes(path(name), blockbytes(size, count, fill));
        return blkopen(path(name).c_str(), pool);
    }

    // Pins and unpins each block in turn, leaving them clean in this order.
    void touch(std::initializer_list<int32_t> blocks) {
        // A failed ASSERT leaves this helper but not the test that called it; the message names
        // the block for that reason.
        for (int32_t n : blocks) {
            uint8_t* p = blkget(file, n);
            ASSERT_NE(p, nullptr) << "block " << n;
            ASSERT_EQ(blkrelease(file, p), 1);
        }
    }

    // Pins block n, changes its byte at offset 100 and unpins it dirty.
    void change(int32_t n, uint8_t value) {
        uint8_t* p = blkget(file, n);
        ASSERT_NE(p, nullptr);
        p[100] = value;
        ASSERT_EQ(blkput(file, p, 0), 1);
    }

    // Reads the file itself, past the cache. Offset 100 of block 2 is byte 1124; at() throws if
    // the file is shorter.
    uint8_t ondisk(int32_t n, size_t offset = 100) const { return readbytes(path("a.idx")).at(n * 512 + offset); }

    BufferPool* pool = nullptr;
    BlockFile* file = nullptr;
};

TEST_F(BlockCache, HitPinsWithoutReadingAndBecomesMostRecent) {
    touch({1, 2, 3});
    EXPECT_EQ(file->reads, 3u);
    // Three blocks fill three of the four buffers; the unused one waits at the end that is reused
    // first.
    EXPECT_EQ(order(pool), (std::vector<int32_t>{-1, 1, 2, 3}));

    uint8_t* p = blkget(file, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2], 'a' + 1);
    EXPECT_EQ(file->reads, 3u);
    EXPECT_EQ(order(pool), (std::vector<int32_t>{-1, 2, 3, 1}));

    EXPECT_EQ(blkget(file, 1), p);  // pinned twice: the same buffer
    EXPECT_EQ(bufferof(pool, p).pins, 2);
    EXPECT_EQ(blkrelease(file, p), 1);
    EXPECT_EQ(blkrelease(file, p), 1);
    EXPECT_EQ(bufferof(pool, p).pins, 0);
    // The count has to stop at 0: a refused unpin that still lowered it would cancel somebody's
    // later pin.
    EXPECT_EQ(blkrelease(file, p), -1);  // a third unpin has no pin to match
    EXPECT_EQ(blkerrno, BLK_ENOTPINNED);
    EXPECT_EQ(bufferof(pool, p).pins, 0);
}

TEST_F(BlockCache, EvictsFromTheLruEndAndWritesADirtyVictimOnlyThen) {
    touch({1, 2, 3, 4});
    change(2, 'X');  // 2 is now the most recent, and dirty
    EXPECT_EQ(order(pool), (std::vector<int32_t>{1, 3, 4, 2}));
    uint64_t totalwrites = blktotalwrites;

    // Blocks 5, 6 and 7 take the buffers of 1, 3 and 4, which are clean and need no write. Block 2
    // moves to the front of the queue with its change still in memory alone.
    touch({5});
    touch({6});
    touch({7});
    EXPECT_EQ(order(pool), (std::vector<int32_t>{2, 5, 6, 7}));
    EXPECT_EQ(file->writes, 0u);
    EXPECT_EQ(ondisk(2), 'a' + 2);

    // Block 0 needs the buffer of block 2, and this is what forces the write.
    touch({0});
    EXPECT_EQ(order(pool), (std::vector<int32_t>{5, 6, 7, 0}));
    EXPECT_EQ(file->writes, 1u);
    EXPECT_EQ(blktotalwrites, totalwrites + 1);
    EXPECT_EQ(ondisk(2), 'X');

    touch({2});  // read back from the file
    // Four first reads, then 5, 6, 7, 0 and 2 again make nine; change(2) found its block in the
    // pool.
    EXPECT_EQ(file->reads, 9u);
    EXPECT_EQ(blkget(file, 2)[100], 'X');
}

TEST_F(BlockCache, PinnedBuffersAreNeverReused) {
    uint8_t* one = blkget(file, 1);
    ASSERT_EQ(blkget(file, 1), one);
    // With block 1 pinned twice and these once, all four buffers are taken. Both ways of getting a
    // block must then fail without touching the order or the file.
    for (int32_t n : {2, 3, 4}) ASSERT_NE(blkget(file, n), nullptr);
    std::vector<int32_t> before = order(pool);
    uint64_t reads = file->reads;

    EXPECT_EQ(blkget(file, 5), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOBUFFER);
    EXPECT_EQ(blknew(file, 8), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOBUFFER);
    EXPECT_EQ(order(pool), before);
    EXPECT_EQ(file->reads, reads);

    ASSERT_EQ(blkrelease(file, one), 1);
    EXPECT_EQ(blkget(file, 5), nullptr) << "one pin of block 1 is still held";
    ASSERT_EQ(blkrelease(file, one), 1);
    // Block 1's buffer is the single one without a pin, so block 5 must land at the same address.
    EXPECT_EQ(blkget(file, 5), one);
    EXPECT_EQ(one[2], 'a' + 5);
}

TEST_F(BlockCache, DirtyVictimWhoseWriteFailsIsSkippedAndStaysDirty) {
    change(1, 'X');
    touch({2, 3, 4});
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();

    // Block 1 is the oldest but can't be written, so the search moves on to clean block 2 and
    // reuses its buffer. The call succeeds although blkerrno is set: the pointer, not blkerrno,
    // tells whether a block was obtained.
    uint8_t* p = blkget(file, 5);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(fail.fired, 1);
    EXPECT_EQ(blkerrno, BLK_EIO) << "the failed write-back is reported";
    EXPECT_EQ(order(pool), (std::vector<int32_t>{1, 3, 4, 5}));
    CacheBuffer& one = bufferofblock(file, 1);
    EXPECT_EQ(one.owner, file->fd);
    EXPECT_TRUE(one.dirty);
    EXPECT_EQ(one.data[100], 'X');
    ASSERT_EQ(blkrelease(file, p), 1);

    FaultPlan::remove();
    // The change outlived the failed write, so a later flush can still save it.
    EXPECT_EQ(blkflush(file), 1);
    EXPECT_EQ(ondisk(1), 'X');
}

TEST_F(BlockCache, NoBufferWhenEveryDirtyVictimFailsToWrite) {
    for (int32_t n : {1, 2, 3, 4}) change(n, 'X');
    FaultPlan fail{.op = OS_WRITE, .nth = 1, .sticky = true};
    fail.install();

    EXPECT_EQ(blkget(file, 5), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOBUFFER);
    // One attempt for each buffer, then the search gives up; the error is the missing buffer, not
    // the failed write.
    EXPECT_EQ(fail.fired, 4);
    EXPECT_EQ(order(pool), (std::vector<int32_t>{1, 2, 3, 4}));
    for (const CacheBuffer* b = pool->lru; b; b = b->tomru) EXPECT_TRUE(b->dirty);
}

TEST_F(BlockCache, WriteThroughWritesAtOnceAndAFailureChangesNothingButThePin) {
    uint8_t* p = blkget(file, 1);
    p[100] = 'X';
    // A last argument of 1 writes before returning and leaves the buffer clean; with 0, as in
    // change(), the write is put off.
    EXPECT_EQ(blkput(file, p, 1), 1);
    EXPECT_EQ(ondisk(1), 'X');
    EXPECT_EQ(file->writes, 1u);
    EXPECT_FALSE(bufferof(pool, p).dirty);

    change(2, 'Y');
    p = blkget(file, 2);
    p[100] = 'Z';
    // Makes block 3 the most recent while 2 is pinned, so the comparison below would show it if
    // the failed blkput() moved block 2.
    touch({3});
    std::vector<int32_t> before = order(pool);
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(blkput(file, p, 1), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    CacheBuffer& b = bufferof(pool, p);
    EXPECT_TRUE(b.dirty);
    // The pin is gone even on failure, so the caller must not unpin again. The buffer keeps 'Z'
    // and stays dirty, while the disk has neither 'Y' nor 'Z' but the original 'c'.
    EXPECT_EQ(b.pins, 0);
    EXPECT_EQ(order(pool), before);
    EXPECT_EQ(ondisk(2), 'a' + 2);
}

TEST_F(BlockCache, SmallBlocksInLargerBuffers) {
    BlockFile* small = openblocks("small.idx", 256, 4, 'k');
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->blocksize, 256);
    std::vector<uint8_t*> pinned;
    for (int32_t n = 0; n < 4; ++n) {
        uint64_t bytes = oscounters.bytesread;
        uint8_t* p = blkget(small, n);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(oscounters.bytesread - bytes, 256u);
        EXPECT_EQ(p[255], 'k' + n);
        // Leaves rubbish in both halves of the buffer, so that the zeros checked after blknew()
        // prove it clears all 512 bytes and not just the block's 256.
        std::memset(p, 0xEE, 512);  // the whole buffer, beyond the block
        pinned.push_back(p);
    }
    // Released in the order they were pinned, which makes pinned[0] the first to be reused.
    for (uint8_t* p : pinned) ASSERT_EQ(blkrelease(small, p), 1);

    // Block 4 comes right after the last of blocks 0 to 3; writing it makes the file 5 * 256 =
    // 1280 bytes long.
    uint8_t* p = blknew(small, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, pinned[0]) << "the least recently used buffer";
    EXPECT_EQ(std::vector<uint8_t>(p, p + 512), std::vector<uint8_t>(512, 0));
    p[0] = 'n';
    uint64_t bytes = oscounters.byteswritten;
    ASSERT_EQ(blkput(small, p, 1), 1);
    EXPECT_EQ(oscounters.byteswritten - bytes, 256u);
    std::vector<uint8_t> disk = readbytes(path("small.idx"));
    ASSERT_EQ(disk.size(), 5u * 256);
    EXPECT_EQ(disk[4 * 256], 'n');
    // Byte 1023, the last of block 3, is as it was: the 0xEE bytes were released as clean and so
    // were not written.
    EXPECT_EQ(disk[3 * 256 + 255], 'k' + 3);
}

TEST_F(BlockCache, FailedReadLeavesTheChosenBufferFree) {
    // The first two cases need no fault: the file has blocks 0 to 7. In the third, 100 of 512
    // bytes arrive, which counts as a failure like an error does.
    struct Case {
        const char* what;
        int32_t block;
        FaultPlan fault;
    } cases[] = {
        {"past the end of the file", 8, {}},
        {"negative block", -1, {}},
        {"short read", 1, {.op = OS_READ, .nth = 1, .result = 100}},
        {"failing read", 1, {.op = OS_READ, .nth = 1}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault.install();
        EXPECT_EQ(blkget(file, c.block), nullptr);
        EXPECT_EQ(blkerrno, BLK_EIO);
        FaultPlan::remove();
        // A buffer still labelled with the block would hand out its incomplete data as a hit on
        // the next call.
        EXPECT_TRUE(allbuffersfree(pool));
        EXPECT_EQ(file->reads, 0u);
    }
}

TEST_F(BlockCache, FlushWritesTheFilesDirtyBlocksAndGoesOnPastAFailure) {
    BlockFile* other = openblocks("b.idx", 512, 4, 'p');
    ASSERT_NE(other, nullptr);
    change(1, 'X');
    change(2, 'Y');
    uint8_t* q = blkget(other, 1);
    q[100] = 'Q';
    ASSERT_EQ(blkput(other, q, 0), 1);

    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(blkflush(file), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    // Both dirty blocks of this file are tried, block 1 failing and block 2 succeeding; the result
    // is -1 all the same.
    EXPECT_EQ(fail.seen, 2) << "the other file's block is not written";
    EXPECT_EQ(ondisk(1), 'a' + 1);
    EXPECT_EQ(ondisk(2), 'Y');
    EXPECT_TRUE(bufferofblock(file, 1).dirty);
    EXPECT_TRUE(bufferof(pool, q).dirty);

    FaultPlan::remove();
    EXPECT_EQ(blkflush(file), 1);
    EXPECT_EQ(ondisk(1), 'X');
    // One successful write in each flush. The failed attempt isn't counted, and block 2, clean by
    // now, isn't written again.
    EXPECT_EQ(file->writes, 2u);
}

TEST_F(BlockCache, UnpinRefusesDataNotPinnedByTheFile) {
    BlockFile* other = openblocks("b.idx", 512, 4);
    ASSERT_NE(other, nullptr);
    uint8_t* mine = blkget(file, 1);
    uint8_t* theirs = blkget(other, 1);
    uint8_t* unpinned = blkget(file, 2);
    ASSERT_EQ(blkrelease(file, unpinned), 1);
    uint8_t outside[512];

    // In turn: data pinned by another file, data of this file without a pin, memory outside the
    // pool, an address inside a buffer instead of at its start, and null.
    for (uint8_t* data : {theirs, unpinned, outside, mine + 1, static_cast<uint8_t*>(nullptr)}) {
        EXPECT_EQ(blkrelease(file, data), -1);
        EXPECT_EQ(blkerrno, BLK_ENOTPINNED);
        EXPECT_EQ(blkput(file, data, 0), -1);
        EXPECT_EQ(blkerrno, BLK_ENOTPINNED);
    }
    // The refused calls must leave the other file's pin and clean state alone, or its own release
    // below would fail.
    EXPECT_EQ(bufferof(pool, theirs).pins, 1);
    EXPECT_FALSE(bufferof(pool, theirs).dirty);
    EXPECT_EQ(bufferof(pool, mine).pins, 1);
    EXPECT_EQ(blkrelease(file, mine), 1);
    EXPECT_EQ(blkrelease(other, theirs), 1);
}

}  // namespace
