// Pinning, unpinning, the LRU order and write-back of the block cache.
#include <cstring>

#include "blktesthelp.h"
#include "osfile.h"

namespace {

class BlockCache : public EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        pool = poolcreate(512, 4);
        ASSERT_NE(pool, nullptr);
        file = openblocks("a.idx", 512, 8);
        ASSERT_NE(file, nullptr);
    }

    // The tests count reads from an empty cache: the header block that the open
    // brings in is dropped again.
    BlockFile* openblocks(const std::string& name, int16_t size, int count, uint8_t fill = 'a') {
        writebytes(path(name), blockbytes(size, count, fill));
        BlockFile* f = blkopen(path(name).c_str(), pool);
        if (f) {
            blkdiscard(f);
            f->reads = 0;
        }
        return f;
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
    EXPECT_EQ(blkput(file, p, 1), 1);
    EXPECT_EQ(ondisk(1), 'X');
    EXPECT_EQ(file->writes, 1u);
    EXPECT_FALSE(bufferof(pool, p).dirty);

    change(2, 'Y');
    p = blkget(file, 2);
    p[100] = 'Z';
    touch({3});
    std::vector<int32_t> before = order(pool);
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(blkput(file, p, 1), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    CacheBuffer& b = bufferof(pool, p);
    EXPECT_TRUE(b.dirty);
    EXPECT_EQ(b.pins, 0);
    EXPECT_EQ(order(pool), before);
    EXPECT_EQ(ondisk(2), 'a' + 2);

    // A clean block whose write-through fails keeps the change pending, so the next flush
    // writes it instead of an eviction dropping it.
    fail.remove();
    p = blkget(file, 3);
    p[100] = 'W';
    fail = FaultPlan{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(blkput(file, p, 1), -1);
    EXPECT_TRUE(bufferof(pool, p).dirty);
    fail.remove();
    EXPECT_EQ(blkflush(file), 1);
    EXPECT_EQ(ondisk(3), 'W');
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

    // The most recently changed block is written first: block 2's write fails.
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(blkflush(file), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    EXPECT_EQ(fail.seen, 2) << "the other file's block is not written";
    EXPECT_EQ(ondisk(2), 'a' + 2);
    EXPECT_EQ(ondisk(1), 'X');
    EXPECT_TRUE(bufferofblock(file, 2).dirty);
    EXPECT_TRUE(bufferof(pool, q).dirty);

    FaultPlan::remove();
    EXPECT_EQ(blkflush(file), 1);
    EXPECT_EQ(ondisk(2), 'Y');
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

// A check counted per call; it passes while pass is set.
struct Checker {
    int calls = 0;
    bool pass = true;
    static bool check(const uint8_t*, const void* context) {
        auto* c = static_cast<Checker*>(const_cast<void*>(context));
        ++c->calls;
        return c->pass;
    }
    uint8_t* get(BlockFile* file, int32_t block) { return blkgetchecked(file, block, check, this); }
};

TEST_F(BlockCache, CheckedPinChecksOnceAfterEachReadFromDisk) {
    Checker c;
    uint8_t* p = c.get(file, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[2], 'a' + 1);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.get(file, 1), p);  // a hit on a checked buffer: no second check
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(bufferof(pool, p).pins, 2);
    EXPECT_EQ(blkput(file, p, 0), 1);  // changed by its holder: still checked
    EXPECT_EQ(blkrelease(file, p), 1);
    EXPECT_NE(c.get(file, 1), nullptr);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(blkrelease(file, p), 1);

    // A block pinned without a check, and one made by blknew, are checked at their first checked pin.
    touch({2});
    uint8_t* made = blknew(file, 8);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(blkput(file, made, 0), 1);
    for (int32_t n : {2, 8}) {
        int before = c.calls;
        uint8_t* q = c.get(file, n);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(c.calls, before + 1) << "block " << n;
        ASSERT_EQ(blkrelease(file, q), 1);
    }

    // Evicted and read again: checked again. Pool order now 1, 2, 8 from the LRU end.
    touch({3, 4});
    int before = c.calls;
    ASSERT_NE(p = c.get(file, 1), nullptr);
    EXPECT_EQ(c.calls, before + 1);
    EXPECT_EQ(blkrelease(file, p), 1);
}

TEST_F(BlockCache, CheckedPinThatFailsLeavesNothingPinnedAndChecksAgainNextTime) {
    Checker c;
    c.pass = false;
    EXPECT_EQ(c.get(file, 3), nullptr);
    EXPECT_EQ(blkerrno, BLK_EBADBLOCK);
    EXPECT_EQ(bufferofblock(file, 3).pins, 0);
    EXPECT_EQ(c.get(file, 3), nullptr);  // cached, but never passed: checked again
    EXPECT_EQ(c.calls, 2);
    EXPECT_EQ(file->reads, 1u);
    c.pass = true;
    uint8_t* p = c.get(file, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(c.calls, 3);
    EXPECT_EQ(blkrelease(file, p), 1);

    // A reopened file starts unchecked, whatever the old one had checked.
    ASSERT_EQ(blkclose(file), 1);
    file = blkopen(path("a.idx").c_str(), pool);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(p = c.get(file, 3), nullptr);
    EXPECT_EQ(c.calls, 4);
    EXPECT_EQ(blkrelease(file, p), 1);
}

// Many buffers and two files with the same block numbers: every block is found in
// its own buffer, read once while it stays, and the eviction of the oldest ones
// leaves the map pointing at exactly the blocks the buffers hold.
TEST_F(BlockCache, LargePoolFindsEveryBlockOfEveryFileWithoutRereading) {
    constexpr int kBuffers = 1000, kBlocks = 600;
    BufferPool* big = poolcreate(64, kBuffers);
    ASSERT_NE(big, nullptr);
    BlockFile* files[2];
    for (int i = 0; i < 2; ++i) {
        std::string name = path("big" + std::to_string(i));
        std::vector<uint8_t> bytes(64 * kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            putle32(&bytes[static_cast<size_t>(b) * 64 + 4], b);
            bytes[static_cast<size_t>(b) * 64 + 8] = static_cast<uint8_t>(i);
        }
        putle16(bytes.data(), 64);
        writebytes(name, bytes);
        ASSERT_NE(files[i] = blkopen(name.c_str(), big), nullptr);
    }
    auto visit = [&](int i, int b) {
        uint8_t* p = blkget(files[i], b);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(getle32(p + 4), b);
        EXPECT_EQ(p[8], i);
        EXPECT_EQ(blkrelease(files[i], p), 1);
    };
    // Each open read block 0 with the block size.
    for (int b = 1; b < 400; ++b)
        for (int i = 0; i < 2; ++i) visit(i, b);
    EXPECT_EQ(files[0]->reads + files[1]->reads, 800u);
    for (int b = 399; b >= 1; --b)
        for (int i = 0; i < 2; ++i) visit(i, b);
    EXPECT_EQ(files[0]->reads + files[1]->reads, 800u);  // all hits

    // Past the pool's size: the least recently used (the high blocks of the first pass
    // back) give way, and each block held is found under its own file and number.
    for (int b = 400; b < kBlocks; ++b)
        for (int i = 0; i < 2; ++i) visit(i, b);
    EXPECT_EQ(files[0]->reads + files[1]->reads, 1200u);
    int held = 0;
    for (const CacheBuffer* q = big->lru; q; q = q->tomru) {
        ASSERT_NE(q->owner, -1);
        EXPECT_EQ(blklookup(big, q->owner, q->block), q);
        ++held;
    }
    EXPECT_EQ(held, kBuffers);
    for (int i = 0; i < 2; ++i)
        for (int b = 1; b < kBlocks; ++b) {
            const CacheBuffer* q = blklookup(big, files[i]->fd, b);
            if (q) {
                EXPECT_TRUE(q->owner == files[i]->fd && q->block == b);
            }
        }
    EXPECT_EQ(blklookup(big, files[1]->fd, 0), nullptr);    // read by the open, evicted first
    EXPECT_EQ(blklookup(big, files[0]->fd, 399), nullptr);  // evicted: 198 went
    EXPECT_EQ(blklookup(big, files[1]->fd, 301), nullptr);
    EXPECT_NE(blklookup(big, files[0]->fd, 300), nullptr);

    const int fd = files[0]->fd;
    ASSERT_EQ(blkclose(files[0]), 1);
    for (int b = 1; b < kBlocks; ++b) EXPECT_EQ(blklookup(big, fd, b), nullptr);
    ASSERT_EQ(blkclose(files[1]), 1);
    EXPECT_TRUE(allbuffersfree(big));
    EXPECT_EQ(pooldestroy(big), 1);
}

}  // namespace
