// Index files: the header block on disk, handles sharing one file, and the
// failures of create, open, flush, close and exit.
#include "byteorder.h"
#include "enginefixture.h"
#include "osfile.h"

namespace {

// The bytes of a newly created index file: one block, the block size at 0 and as
// the checksum at 24, every other byte zero.
std::vector<uint8_t> newfilebytes(int16_t size) {
    // The checksum is the XOR of the header's 16-bit words before it. With every other field zero
    // it equals the block size, so for 512 both offset 0 and offset 24 hold 0x0200.
    uint8_t header[26] = {};
    putle16(header, size);
    putle16(header + 24, size);
    std::vector<uint8_t> bytes(header, header + 26);
    // Pads with zeros to one whole block. The size must be at least 26, or this would cut the
    // header short; the tests pass 33 or more.
    bytes.resize(static_cast<size_t>(size), 0);
    return bytes;
}

// A header of 512-byte blocks with every field set and its checksum worked out by
// hand: blocksize 512, root 0x12345678, lastblock 0xABCDEF, firstleaf 7,
// lastleaf 0x7FFF0001, freelist 0x10002, height 3, checksum 0xF4F1.
std::vector<uint8_t> fullheader() {
    // Fields lie low byte first at offsets 0, 2, 6, 10, 14, 18, 22 and 24. XOR of the words:
    // 0x0200 ^ 0x5678 ^ 0x1234 gives 0x464C, the two halves of lastblock make it 0x8B08, firstleaf
    // 0x8B0F, lastleaf 0xF4F1, freelist 0xF4F2 and height 0xF4F1.
    std::vector<uint8_t> bytes = {0x00, 0x02, 0x78, 0x56, 0x34, 0x12, 0xef, 0xcd, 0xab, 0x00, 0x07, 0x00, 0x00,
                                  0x00, 0x01, 0x00, 0xff, 0x7f, 0x02, 0x00, 0x01, 0x00, 0x03, 0x00, 0xf1, 0xf4};
    bytes.resize(512, 0);
    return bytes;
}

// Each test starts with an initialised engine and no file. Tests compare the engine's lists and
// the process's descriptor count with that starting point.
class IndexFiles : public EngineTest {
   protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The arguments 0, 0 give five buffers of 512 bytes. Several tests depend on both numbers:
        // five blocks fill the cache, and 512 is the largest block size accepted.
        ASSERT_EQ(cbtinit(0, 0), 1);
        fds = openfds();
    }

    // No handle, no file, no block file and no owned buffer remain, and no descriptor.
    void expectnothingopen() const {
        // Needs a live pool, because allbuffersfree follows its buffer list. After cbtexit the
        // pool is gone, so the exit tests check the lists one by one instead.
        EXPECT_EQ(cbthandles, nullptr);
        EXPECT_EQ(cbtfiles, nullptr);
        EXPECT_EQ(blkfiles, nullptr);
        EXPECT_TRUE(allbuffersfree(cbtpool()));
        EXPECT_EQ(openfds(), fds);
    }

    // Leaves block n of the handle's file dirty in the cache.
    static void dirtyblock(CbtHandle* h, int32_t n) {
        // The new block comes back pinned and blkput lets it go, so it can be written or evicted
        // later. A failed ASSERT here leaves only this helper; the calling test goes on.
        uint8_t* p = blknew(h->file->bf, n);
        ASSERT_NE(p, nullptr);
        p[0] = 0xAA;
        ASSERT_EQ(blkput(h->file->bf, p, 0), 1);
    }

    long fds = 0;
};

TEST_F(IndexFiles, NewFileIsOneHeaderBlock) {
    // A request of 0 gives 512, and anything below 33 is raised to 33. From 33 up to the buffer
    // size the request is taken as it is.
    struct Case {
        int16_t asked, size;
    } cases[] = {{0, 512}, {20, 33}, {-4, 33}, {32, 33}, {33, 33}, {100, 100}, {512, 512}};
    for (Case c : cases) {
        SCOPED_TRACE(c.asked);
        // Every pass uses the same name, so the 33-byte file of the second pass replaces one of
        // 512 bytes. The byte comparison would show any old tail that create failed to cut off.
        std::string name = path("new.idx");
        CbtHandle* h = cbtcreate(name.c_str(), nullptr, c.asked);
        ASSERT_NE(h, nullptr);
        // Read while the handle is still open: create itself must put the complete header on disk,
        // not leave it for close.
        EXPECT_EQ(readbytes(name), newfilebytes(c.size));

        CbtFile* f = h->file;
        EXPECT_EQ(f->blocksize, c.size);
        EXPECT_EQ(f->bf->blocksize, c.size);
        EXPECT_EQ(f->opencount, 1);
        // The OR of the fields is zero only if each of them is zero.
        EXPECT_EQ(f->root | f->lastblock | f->firstleaf | f->lastleaf | f->freelist | f->height, 0);
        EXPECT_EQ(h->compare, &cbtcompare);
        EXPECT_EQ(h->state, -2);
        EXPECT_EQ(h->block, -1);
        EXPECT_EQ(h->index, -1);
        EXPECT_EQ(cbtclose(h), 1);
        EXPECT_EQ(readbytes(name), newfilebytes(c.size));
        expectnothingopen();
    }
}

TEST_F(IndexFiles, CreateRefusesABlockSizeAboveTheBuffersAndMakesNoFile) {
    std::string name = path("big.idx");
    // The pool's buffers hold 512 bytes, so a block of 1024 could not be cached. The refusal has
    // to come before the file is made, which the exists check proves.
    EXPECT_EQ(cbtcreate(name.c_str(), nullptr, 1024), nullptr);
    EXPECT_EQ(cbterrno, CBT_EBLOCKSIZE);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_NE(cbtcreate(name.c_str(), nullptr, 512), nullptr);
}

TEST_F(IndexFiles, CreateFailuresLeaveNoHandleOrFile) {
    // The Nth counts follow the steps of create. Open 1 makes the file and open 2 is the block
    // file's; write 1 stores the two bytes of the block size and write 2 the header block. So 0,
    // 1, 2 or 512 bytes remain, depending on how far it got.
    struct Case {
        const char* what;
        FaultPlan fault;
        long allocfail;
        int code;
        size_t ondisk;  // bytes of the file left behind
    } cases[] = {
        {"the file cannot be created", {.op = OS_OPEN, .nth = 1}, 0, CBT_ECREATE, 0},
        {"short write of the block size", {.op = OS_WRITE, .nth = 1, .result = 1}, 0, CBT_EWRITE, 1},
        {"the block file cannot be opened", {.op = OS_OPEN, .nth = 2}, 0, CBT_EOPEN, 2},
        // The unwritten header stays pending in its buffer; closing the block file writes it.
        {"the header block cannot be written", {.op = OS_WRITE, .nth = 2}, 0, CBT_EWRITE, 512},
        {"the header block cannot be written at all", {.op = OS_WRITE, .nth = 2, .sticky = true}, 0, CBT_EWRITE, 2},
        {"no memory for the file", {}, 1, CBT_ENOMEM, 0},
        {"no memory for its name", {}, 2, CBT_ENOMEM, 0},
        {"no memory for the handle", {}, 3, CBT_ENOMEM, 0},
        {"no memory for the block file", {}, 4, CBT_EOPEN, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = path("new.idx");
        // Removes what the previous case left, so that the size measured below belongs to this
        // case alone.
        std::filesystem::remove(name);
        // Installing resets the plan's counters and gives the hook a pointer to the plan itself.
        // The cases are therefore taken by reference, and the hook is removed before the plan goes
        // away.
        c.fault.install();
        AllocFaultPlan alloc{.nth = c.allocfail};
        alloc.install();
        EXPECT_EQ(cbtcreate(name.c_str(), nullptr, 0), nullptr);
        EXPECT_EQ(cbterrno, c.code);
        FaultPlan::remove();
        AllocFaultPlan::remove();
        EXPECT_EQ(readbytes(name).size(), c.ondisk);
        expectnothingopen();
    }
    EXPECT_EQ(cbtcreate(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(cbterrno, CBT_ECREATE);
}

TEST_F(IndexFiles, CreateWithoutAFreeBufferForTheHeader) {
    // Another file pins every buffer.
    CbtHandle* other = cbtcreate(path("other.idx").c_str(), nullptr, 0);
    ASSERT_NE(other, nullptr);
    // Five blocks are taken and none is put back, which pins all five buffers. The header block of
    // this file is not pinned, so its buffer can be taken too.
    for (int32_t n = 0; n < 5; ++n) ASSERT_NE(blknew(other->file->bf, n + 1), nullptr);

    std::string name = path("new.idx");
    EXPECT_EQ(cbtcreate(name.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(cbterrno, CBT_ENEWBLOCK);
    // The two bytes are the block size, written before a buffer for the header was asked for.
    EXPECT_EQ(readbytes(name).size(), 2u);
    // Only the other file's entries remain in the three lists: the failed create has undone its
    // own.
    EXPECT_EQ(cbthandles, other);
    EXPECT_EQ(cbtfiles, other->file);
    EXPECT_EQ(blkfiles, other->file->bf);
}

TEST_F(IndexFiles, CreateOfAFileWithOpenHandlesIsRefused) {
    std::string name = path("open.idx");
    CbtHandle* h = cbtcreate(name.c_str(), nullptr, 0);
    ASSERT_NE(h, nullptr);
    // Block 1 makes the file two blocks long, 1024 bytes. With the header alone, a truncated and
    // rewritten file could have the same size as before.
    dirtyblock(h, 1);
    ASSERT_EQ(cbtflush(h), 1);

    EXPECT_EQ(cbtcreate(name.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(cbterrno, CBT_ECREATE);
    EXPECT_EQ(readbytes(name).size(), 1024u) << "the open file is not truncated";
    EXPECT_EQ(cbtvalid(h), 1);
    EXPECT_EQ(h->file->opencount, 1);
}

TEST_F(IndexFiles, HandlesOnOneNameShareTheFileAndTheLastCloseWritesTheHeader) {
    std::string name = path("shared.idx");
    ASSERT_EQ(cbtclose(cbtcreate(name.c_str(), nullptr, 0)), 1);

    CbtHandle* a = cbtopen(name.c_str(), nullptr);
    ASSERT_NE(a, nullptr);
    CbtFile* f = a->file;
    f->root = 7;  // the copy in memory is the authority: a second open does not reread it
    CbtHandle* b = cbtopen(name.c_str(), nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->file, f);
    EXPECT_EQ(f->opencount, 2);
    EXPECT_EQ(f->root, 7);
    EXPECT_EQ(f->next, nullptr) << "one CbtFile for the name";
    EXPECT_EQ(blkfiles, f->bf);
    EXPECT_EQ(blkfiles->next, nullptr);

    EXPECT_EQ(cbtclose(a), 1);
    EXPECT_EQ(cbtvalid(a), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(cbtvalid(b), 1);
    EXPECT_EQ(f->opencount, 1);

    // These values exist only in memory until the last handle is closed. Closing b has to carry
    // them to disk.
    f->root = 9;
    f->height = 1;
    EXPECT_EQ(cbtclose(b), 1);
    expectnothingopen();
    std::vector<uint8_t> disk = readbytes(name);
    ASSERT_EQ(disk.size(), 512u);
    EXPECT_EQ(getle32(&disk[2]), 9);
    EXPECT_EQ(getle16(&disk[22]), 1);
    // The root's upper word is zero and adds nothing, so the sum is 0x0200 ^ 9 ^ 1 = 0x0208.
    EXPECT_EQ(getle16(&disk[24]), 512 ^ 9 ^ 1);
}

TEST_F(IndexFiles, OpenReadsEveryHeaderFieldAndFlushWritesThemBack) {
    std::string name = path("full.idx");
    writebytes(name, fullheader());
    CbtHandle* h = cbtopen(name.c_str(), nullptr);
    ASSERT_NE(h, nullptr);
    CbtFile* f = h->file;
    EXPECT_EQ(f->blocksize, 512);
    EXPECT_EQ(f->root, 0x12345678);
    EXPECT_EQ(f->lastblock, 0xABCDEF);
    EXPECT_EQ(f->firstleaf, 7);
    EXPECT_EQ(f->lastleaf, 0x7FFF0001);
    EXPECT_EQ(f->freelist, 0x10002);
    EXPECT_EQ(f->height, 3);

    f->height = 4;
    ASSERT_EQ(cbtflush(h), 1);
    std::vector<uint8_t> expected = fullheader();
    expected[22] = 4;
    // Changing the height from 3 to 4 takes the old value out of the XOR and puts the new one in:
    // 0xF1 ^ 3 ^ 4 = 0xF6. The high byte 0xF4 stays, as both heights fit in the low byte.
    expected[24] = 0xf1 ^ 3 ^ 4;
    EXPECT_EQ(readbytes(name), expected);
    EXPECT_EQ(cbtclose(h), 1);
}

TEST_F(IndexFiles, OpenRefusesWhatItCannotUseAndLeavesNothingBehind) {
    std::vector<uint8_t> badsum = newfilebytes(512);
    // Byte 5 is the top byte of the root. The words now add up to 0x0200 ^ 0x0100 = 0x0300, while
    // the stored checksum is still 0x0200.
    badsum[5] = 1;  // root changed, checksum not
    std::vector<uint8_t> tiny = newfilebytes(33);
    // The checksum is changed along with the size so that the two agree. What is left to refuse is
    // the size itself: 20 bytes cannot hold the 26-byte header.
    putle16(&tiny[0], 20);
    putle16(&tiny[24], 20);
    // Rows that stop after the code get a plan with nth 0, which never fires, and no failing
    // allocation. Their refusal comes from the file's bytes alone.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
        FaultPlan fault = {};
        long allocfail = 0;
    } cases[] = {
        {"wrong checksum", badsum, CBT_ECHECKSUM},
        {"block size above the buffers", newfilebytes(1024), CBT_EBLOCKSIZE},
        {"block size too small for the header", tiny, CBT_EDAMAGED},
        {"block size 0", {0, 0, 0, 0}, CBT_EOPEN},
        {"header block cut short", {0x00, 0x02}, CBT_EREAD},
        {"the open fails", newfilebytes(512), CBT_EOPEN, {.op = OS_OPEN, .nth = 1}},
        {"the block size cannot be read", newfilebytes(512), CBT_EOPEN, {.op = OS_READ, .nth = 1}},
        {"the header block cannot be read",
         newfilebytes(512),
         CBT_EREAD,
         {.op = OS_READ, .nth = 1, .result = 2, .sticky = true}},  // every read gives the first word only
        {"no memory for the file", newfilebytes(512), CBT_ENOMEM, {}, 1},
        {"no memory for its name", newfilebytes(512), CBT_ENOMEM, {}, 2},
        {"no memory for the handle", newfilebytes(512), CBT_ENOMEM, {}, 3},
        {"no memory for the block file", newfilebytes(512), CBT_EOPEN, {}, 4},
    };
    std::string name = path("bad.idx");
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        writebytes(name, c.bytes);
        c.fault.install();
        AllocFaultPlan alloc{.nth = c.allocfail};
        alloc.install();
        EXPECT_EQ(cbtopen(name.c_str(), nullptr), nullptr);
        EXPECT_EQ(cbterrno, c.code);
        FaultPlan::remove();
        AllocFaultPlan::remove();
        // A refused open must not write: the file keeps its exact bytes, even when they are
        // damaged.
        EXPECT_EQ(readbytes(name), c.bytes);
        expectnothingopen();
    }
    EXPECT_EQ(cbtopen(path("missing.idx").c_str(), nullptr), nullptr);
    EXPECT_EQ(cbterrno, CBT_EOPEN);
    EXPECT_EQ(cbtopen(nullptr, nullptr), nullptr);
    EXPECT_EQ(cbterrno, CBT_EOPEN);
    expectnothingopen();
}

// A flush makes two writes here, the dirty block first and the header second. A failed block does
// not stop the header from being written, but its code is the one reported when both fail.
TEST_F(IndexFiles, FlushWritesBlocksThenTheHeaderAndKeepsTheFirstFailure) {
    struct Case {
        const char* what;
        FaultPlan fault;
        int code;
        bool headerwritten;
    } cases[] = {
        {"nothing fails", {}, CBT_OK, true},
        {"a dirty block cannot be written", {.op = OS_WRITE, .nth = 1}, CBT_EFLUSH, true},
        {"the header cannot be written", {.op = OS_WRITE, .nth = 2}, CBT_EWRITE, false},
        {"neither can be written", {.op = OS_WRITE, .nth = 1, .sticky = true}, CBT_EFLUSH, false},
    };
    std::string name = path("flush.idx");
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CbtHandle* h = cbtcreate(name.c_str(), nullptr, 0);
        ASSERT_NE(h, nullptr);
        dirtyblock(h, 1);
        // Create left a root of 0 on disk. A root of 1 found there later proves that this flush
        // wrote the header.
        h->file->root = 1;
        h->file->lastblock = 1;
        c.fault.install();
        EXPECT_EQ(cbtflush(h), c.code == CBT_OK ? 1 : -1);
        EXPECT_EQ(cbterrno, c.code);
        FaultPlan::remove();
        std::vector<uint8_t> disk = readbytes(name);
        ASSERT_GE(disk.size(), 26u);
        EXPECT_EQ(getle32(&disk[2]) == 1, c.headerwritten);
        EXPECT_EQ(cbtvalid(h), 1) << "a failed flush keeps the handle";
        // With the fault gone, the close can write whatever the failed flush left pending, so it
        // succeeds in every case.
        ASSERT_EQ(cbtclose(h), 1);
    }
}

TEST_F(IndexFiles, FlushRereadsAHeaderBlockThatWasEvicted) {
    CbtHandle* h = cbtcreate(path("evicted.idx").c_str(), nullptr, 0);
    ASSERT_NE(h, nullptr);
    // The header holds one of the five buffers. Blocks 1 to 4 take the free ones and block 5
    // pushes out the least recently used, block 0. The flush must then read the header back, and
    // that read fails.
    for (int32_t n = 1; n <= 5; ++n) dirtyblock(h, n);  // block 0 leaves the cache
    FaultPlan fail{.op = OS_READ, .nth = 1};
    fail.install();
    EXPECT_EQ(cbtflush(h), -1);
    EXPECT_EQ(cbterrno, CBT_EREAD);
    EXPECT_EQ(fail.fired, 1);
}

TEST_F(IndexFiles, CloseWhoseFlushFailsStillFreesTheHandleAndClosesTheFile) {
    std::string name = path("close.idx");
    CbtHandle* a = cbtcreate(name.c_str(), nullptr, 0);
    CbtHandle* b = cbtopen(name.c_str(), nullptr);
    ASSERT_NE(b, nullptr);
    dirtyblock(a, 1);
    FaultPlan fail{.op = OS_WRITE, .nth = 1, .sticky = true};
    fail.install();

    // Not the last handle, yet its close flushes too and reports the failure. The handle is gone
    // all the same, while b and the shared file stay open.
    EXPECT_EQ(cbtclose(a), -1);
    EXPECT_EQ(cbterrno, CBT_EFLUSH);
    EXPECT_EQ(cbtvalid(a), -1);
    EXPECT_EQ(cbtvalid(b), 1);

    EXPECT_EQ(cbtclose(b), -1);
    EXPECT_EQ(cbterrno, CBT_EFLUSH);
    FaultPlan::remove();
    expectnothingopen();
    EXPECT_EQ(readbytes(name).size(), 512u) << "the unwritten block is dropped";

    // A second close or a flush of the same handle must be refused with CBT_ENOTOPEN, not acted
    // on.
    EXPECT_EQ(cbtclose(b), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(cbtflush(b), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
}

TEST_F(IndexFiles, LastCloseReportsABlockFileThatDidNotCloseCleanly) {
    struct Case {
        const char* what;
        bool pin;
        FaultPlan fault;
    } cases[] = {
        {"a block still pinned", true, {}},
        {"the OS close fails", false, {.op = OS_CLOSE, .nth = 1}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CbtHandle* h = cbtcreate(path("close.idx").c_str(), nullptr, 0);
        ASSERT_NE(h, nullptr);
        if (c.pin) {
            // The block is never put back, so its buffer is still pinned when the file closes. The
            // close reports this but must free the buffer, as expectnothingopen checks.
            ASSERT_NE(blkget(h->file->bf, 0), nullptr);
        }
        c.fault.install();
        EXPECT_EQ(cbtclose(h), -1);
        EXPECT_EQ(cbterrno, CBT_ECLOSE);
        FaultPlan::remove();
        expectnothingopen();
    }
}

TEST_F(IndexFiles, ExitClosesEveryHandleAndWritesEveryHeader) {
    std::string one = path("one.idx"), two = path("two.idx");
    CbtHandle* a = cbtcreate(one.c_str(), nullptr, 0);
    CbtHandle* b = cbtopen(one.c_str(), nullptr);
    // Blocks of 256 bytes in buffers of 512: block 1 starts at offset 256, where its 0xAA is
    // looked for below, and the two blocks make a file of 512 bytes.
    CbtHandle* c = cbtcreate(two.c_str(), nullptr, 256);
    ASSERT_TRUE(a && b && c);
    a->file->root = 3;
    c->file->root = 4;
    dirtyblock(c, 1);

    EXPECT_EQ(cbtexit(), 1);
    for (CbtHandle* h : {a, b, c}) EXPECT_EQ(cbtvalid(h), -1);
    EXPECT_EQ(cbthandles, nullptr);
    EXPECT_EQ(cbtfiles, nullptr);
    EXPECT_EQ(blkfiles, nullptr);
    EXPECT_EQ(blkpools, nullptr);
    EXPECT_EQ(cbtblocksize(), 0);
    EXPECT_EQ(openfds(), fds);
    std::vector<uint8_t> first = readbytes(one), second = readbytes(two);
    ASSERT_EQ(first.size(), 512u);
    ASSERT_EQ(second.size(), 512u);
    EXPECT_EQ(getle32(&first[2]), 3);
    EXPECT_EQ(getle16(&first[24]), 512 ^ 3);
    EXPECT_EQ(getle32(&second[2]), 4);
    EXPECT_EQ(getle16(&second[24]), 256 ^ 4);
    EXPECT_EQ(second[256], 0xAA);
}

TEST_F(IndexFiles, ExitKeepsTheFirstFailureAndStillFreesEverything) {
    CbtHandle* a = cbtcreate(path("one.idx").c_str(), nullptr, 0);
    CbtHandle* b = cbtcreate(path("two.idx").c_str(), nullptr, 0);
    ASSERT_TRUE(a && b);
    dirtyblock(a, 1);
    // Sticky, so the writes tried after the first failure fail as well. Exit must still empty
    // every list and close every descriptor.
    FaultPlan fail{.op = OS_WRITE, .nth = 1, .sticky = true};
    fail.install();
    // The newest handle is closed first; its header has not changed and is not
    // written, so a's block is the first write, and it fails.
    EXPECT_EQ(cbtexit(), -1);
    EXPECT_EQ(cbterrno, CBT_EFLUSH);
    EXPECT_EQ(cbthandles, nullptr);
    EXPECT_EQ(cbtfiles, nullptr);
    EXPECT_EQ(blkfiles, nullptr);
    EXPECT_EQ(cbtpool(), nullptr);
    EXPECT_EQ(openfds(), fds);
}

}  // namespace
