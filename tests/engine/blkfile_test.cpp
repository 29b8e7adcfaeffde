// Block files and pools: opening, closing, creating and destroying.
#include "blktesthelp.h"
#include "osfile.h"

namespace {

// Opens, closes and destroys block files and pools, with and without failures, then checks what is
// left: the result and blkerrno, the lists blkfiles and blkpools, the open descriptors and the
// bytes on disk. SetUp gives a test its pool, makefile puts bytes on disk, and blkopen ties that
// file to the pool. Fault plans make a chosen OS call or allocation fail, and are installed just
// before the step under test. The last test calls blkread and blkwrite directly on an OS handle,
// without the pool.
class BlockFiles : public EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests rely on there being four buffers: four pinned blocks use up the pool, and a
        // fifth block must wait for a release.
        pool = poolcreate(512, 4);
        ASSERT_NE(pool, nullptr);
    }

    std::string makefile(const std::string& name, std::vector<uint8_t> bytes) {
        writebytes(path(name), bytes);
        return path(name);
    }

    BufferPool* pool = nullptr;
};

TEST_F(BlockFiles, OpenRefusesFilesItCannotUseAndLeavesThemClosed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
        FaultPlan fault;
    } cases[] = {
        {"block size above the buffer size", blockbytes(1024, 1), BLK_EBLOCKSIZE, {}},
        {"block size 0", {0, 0, 1, 1}, BLK_ERANGE, {}},
        {"negative block size", {0x00, 0x80, 1, 1}, BLK_ERANGE, {}},
        {"file shorter than its first word", {2}, BLK_EIO, {}},
        {"open fails", blockbytes(512, 1), BLK_EIO, {.op = OS_OPEN, .nth = 1}},
        {"read of the first word fails", blockbytes(512, 1), BLK_EIO, {.op = OS_READ, .nth = 1}},
    };
    // Taken before the first attempt, so a refusal that leaks its descriptor shows as a higher
    // count after that case.
    long fds = openfds();
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = makefile("bad.idx", c.bytes);
        // The file is already written, so the plan counts from blkopen's own calls.
        c.fault.install();
        EXPECT_EQ(blkopen(name.c_str(), pool), nullptr);
        EXPECT_EQ(blkerrno, c.code);
        FaultPlan::remove();
        EXPECT_EQ(blkfiles, nullptr);
        EXPECT_EQ(openfds(), fds);
    }
    EXPECT_EQ(blkopen(path("missing.idx").c_str(), pool), nullptr);
    EXPECT_EQ(blkerrno, BLK_EIO);
    // The file itself is sound here, which leaves the null pool as the reason for the refusal.
    EXPECT_EQ(blkopen(makefile("good.idx", blockbytes(512, 1)).c_str(), nullptr), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOPOOL);
    EXPECT_EQ(openfds(), fds);

    BlockFile* f = blkopen(makefile("fits.idx", blockbytes(512, 1)).c_str(), pool);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->blocksize, 512);
    EXPECT_EQ(f->pool, pool);
    EXPECT_EQ(blkfiles, f);
}

// The read of the block size brings the header block in: pinning it reads nothing
// more. With every buffer pinned the open still works, and block 0 is read later.
TEST_F(BlockFiles, OpenBringsInBlockZeroWhenABufferIsFree) {
    BlockFile* a = blkopen(makefile("a.idx", blockbytes(512, 4, 'a')).c_str(), pool);
    ASSERT_NE(a, nullptr);
    uint64_t reads = oscounters.reads;
    uint8_t* p = blkget(a, 0);
    ASSERT_NE(p, nullptr);
    // Byte 100 lies past the two-byte block size at the start of block 0, so it still has the fill
    // letter.
    EXPECT_EQ(p[100], 'a');
    EXPECT_EQ(oscounters.reads, reads);
    EXPECT_EQ(a->reads, 1u);
    std::vector<uint8_t*> pinned{p};
    // Together with block 0 these pins take all four buffers, so opening b finds none free.
    for (int32_t n : {1, 2, 3}) pinned.push_back(blkget(a, n));

    BlockFile* b = blkopen(makefile("b.idx", blockbytes(512, 2, 'b')).c_str(), pool);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->blocksize, 512);
    EXPECT_EQ(b->reads, 0u);
    // Giving up block 3 of a leaves one buffer to reuse; without it the next blkget has nowhere to
    // put block 0 of b.
    EXPECT_EQ(blkrelease(a, pinned[3]), 1);
    uint8_t* q = blkget(b, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[100], 'b');
    EXPECT_EQ(b->reads, 1u);
    EXPECT_EQ(blkrelease(b, q), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(blkrelease(a, pinned[static_cast<size_t>(i)]), 1);
    EXPECT_EQ(blkclose(b), 1);
    EXPECT_EQ(blkclose(a), 1);
}

TEST_F(BlockFiles, ClosedFileIsRefusedAndAFileWithItsHandleFindsNoOldBlocks) {
    BlockFile* a = blkopen(makefile("a.idx", blockbytes(512, 4, 'a')).c_str(), pool);
    ASSERT_NE(a, nullptr);
    // Saved now, because the record must not be read once blkclose has freed it.
    int fd = a->fd;
    uint8_t* p = blkget(a, 1);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(blkrelease(a, p), 1);
    ASSERT_EQ(blkclose(a), 1);
    EXPECT_TRUE(allbuffersfree(pool));

    // The freed record is only compared with the list, never read.
    EXPECT_EQ(blkget(a, 1), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOTOPEN);
    EXPECT_EQ(blkclose(a), -1);
    EXPECT_EQ(blkerrno, BLK_ENOTOPEN);

    BlockFile* b = blkopen(makefile("b.idx", blockbytes(512, 4, 'p')).c_str(), pool);
    ASSERT_NE(b, nullptr);
    // Buffers are matched by the descriptor in owner, so a leftover buffer of a could pass for one
    // of b only if both files have the same number. With another number the checks below would
    // prove nothing.
    ASSERT_EQ(b->fd, fd) << "the new file should get the freed OS handle";
    p = blkget(b, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[100], 'p' + 1);
    EXPECT_EQ(b->reads, 2u);  // block 0 with the open, then block 1 from disk
    EXPECT_EQ(blkrelease(b, p), 1);
}

TEST_F(BlockFiles, CloseWritesDirtyBlocksAndDropsPinnedOnes) {
    std::string name = makefile("a.idx", blockbytes(512, 4));
    BlockFile* f = blkopen(name.c_str(), pool);
    uint8_t* p = blkget(f, 1);
    p[100] = 'X';
    // With 0 as the last argument the changed block stays dirty in its buffer, and the write is
    // left to blkclose.
    ASSERT_EQ(blkput(f, p, 0), 1);
    uint8_t* pinned = blkget(f, 2);
    ASSERT_NE(pinned, nullptr);
    long fds = openfds();

    // The -1 reports the pin still held, yet the close is carried through: block 1 is written, the
    // buffers are freed, and the descriptor and list entry go.
    EXPECT_EQ(blkclose(f), -1);
    EXPECT_EQ(blkerrno, BLK_EPINNED);
    EXPECT_EQ(readbytes(name)[512 + 100], 'X');
    EXPECT_TRUE(allbuffersfree(pool));
    EXPECT_EQ(openfds(), fds - 1);
    EXPECT_EQ(blkfiles, nullptr);

    // The buffer that was pinned is in use again at once.
    BlockFile* g = blkopen(name.c_str(), pool);
    // Four blocks pinned at once need all four buffers, so a pin left over from f would make the
    // last blkget return null.
    for (int32_t n = 0; n < 4; ++n) EXPECT_NE(blkget(g, n), nullptr);
}

TEST_F(BlockFiles, CloseWhoseFlushFailsStillDropsTheBlocksAndClosesTheFile) {
    std::string name = makefile("a.idx", blockbytes(512, 4));
    BlockFile* f = blkopen(name.c_str(), pool);
    uint8_t* p = blkget(f, 1);
    p[100] = 'X';
    ASSERT_EQ(blkput(f, p, 0), 1);
    long fds = openfds();
    // Installed after blkput, so the first write it counts is the one blkclose makes for block 1.
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();

    EXPECT_EQ(blkclose(f), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    // The change is lost: the disk keeps 'b', the original fill 'a' + 1 of block 1.
    EXPECT_EQ(readbytes(name)[512 + 100], 'a' + 1);
    EXPECT_TRUE(allbuffersfree(pool));
    EXPECT_EQ(openfds(), fds - 1);
    EXPECT_EQ(blkfiles, nullptr);
}

TEST_F(BlockFiles, PoolCreateChecksItsArgumentsAndFreesAPartPool) {
    BufferPool* made = poolcreate(100, 6);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size, 100);
    EXPECT_EQ(order(made), std::vector<int32_t>(6, -1));
    for (const CacheBuffer* b = made->lru; b; b = b->tomru) {
        EXPECT_EQ(std::vector<uint8_t>(b->data, b->data + 100), std::vector<uint8_t>(100, 0));
        EXPECT_EQ(b->pins, 0);
        EXPECT_FALSE(b->dirty);
    }
    EXPECT_EQ(made->lru->tolru, nullptr);
    EXPECT_EQ(made->mru->tomru, nullptr);

    struct Args {
        int16_t size, count;
    } bad[] = {{25, 4}, {-512, 4}, {512, 0}, {512, -1}};
    // Size 25 is too small although 100 was accepted above; a negative size and a count below 1
    // are refused with the same code.
    for (Args a : bad) {
        EXPECT_EQ(poolcreate(a.size, a.count), nullptr) << a.size << " x " << a.count;
        EXPECT_EQ(blkerrno, BLK_ERANGE);
    }

    // The pool record, its buffer records and data area, then the block map fails.
    BufferPool* before = blkpools;
    AllocFaultPlan fail{.nth = 4};
    fail.install();
    EXPECT_EQ(poolcreate(512, 5), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOMEM);
    // Four requests and no more: the failed one ends the construction.
    EXPECT_EQ(fail.seen, 4);
    EXPECT_EQ(blkpools, before);
}

TEST_F(BlockFiles, PoolDestroyWritesDirtyBuffersAndFreesThePoolAfterAFailure) {
    std::string name = makefile("a.idx", blockbytes(512, 4));
    BlockFile* f = blkopen(name.c_str(), pool);
    for (int32_t n : {1, 2}) {
        uint8_t* p = blkget(f, n);
        p[100] = 'X';
        ASSERT_EQ(blkput(f, p, 0), 1);
    }
    FaultPlan fail{.op = OS_WRITE, .nth = 1};
    fail.install();
    EXPECT_EQ(pooldestroy(pool), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    // Two writes were attempted, so the failure on the first dirty buffer did not stop the second
    // from being flushed.
    EXPECT_EQ(fail.seen, 2);
    EXPECT_EQ(blkpools, nullptr);
    std::vector<uint8_t> disk = readbytes(name);
    // Block 1 was written first and failed, so it keeps its old byte; block 2, starting at 1024,
    // has the change.
    EXPECT_EQ(disk[512 + 100], 'a' + 1);
    EXPECT_EQ(disk[1024 + 100], 'X');

    EXPECT_EQ(pooldestroy(pool), -1);
    EXPECT_EQ(blkerrno, BLK_ENOPOOL);
    // A file left on a destroyed pool is refused, but can still be closed.
    EXPECT_EQ(blkget(f, 1), nullptr);
    EXPECT_EQ(blkerrno, BLK_ENOPOOL);
    // The -1 tells of the lost pool, but the file still leaves the list.
    EXPECT_EQ(blkclose(f), -1);
    EXPECT_EQ(blkerrno, BLK_ENOPOOL);
    EXPECT_EQ(blkfiles, nullptr);
}

TEST_F(BlockFiles, ReadAndWriteTransferWholeBlocksAtTheirOffset) {
    int fd = oscreate(path("raw").c_str());
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> block(100, 'r');
    EXPECT_EQ(blkwrite(fd, 2, 100, block.data()), 1);
    // Block 2 of 100 bytes covers offsets 200 to 299, which makes the file 300 bytes long.
    EXPECT_EQ(ossize(fd), 300);
    std::vector<uint8_t> back(100);
    EXPECT_EQ(blkread(fd, 2, 100, back.data()), 1);
    EXPECT_EQ(back, block);
    // Block 3 would start at 300, the end of the file, so a full block cannot be read.
    EXPECT_EQ(blkread(fd, 3, 100, back.data()), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);

    // The write reports 50 of the 100 bytes, and a partial transfer must count as a failure.
    FaultPlan shortwrite{.op = OS_WRITE, .nth = 1, .result = 50};
    shortwrite.install();
    EXPECT_EQ(blkwrite(fd, 3, 100, block.data()), -1);
    EXPECT_EQ(blkerrno, BLK_EIO);
    FaultPlan::remove();
    osclose(fd);
}

}  // namespace
