// The engine's pool: the argument rules of cbtinit, and the level before
// initialisation and after exit.
#include "enginefixture.h"

namespace {

using EnginePool = EngineTest;

// Walks the pool's list from the least to the most recently used buffer. The pool must not be
// null.
int buffers(const BufferPool* pool) {
    int n = 0;
    for (const CacheBuffer* b = pool->lru; b; b = b->tomru) ++n;
    return n;
}

TEST_F(EnginePool, InitTreatsItsArgumentsAndMakesOnePool) {
    struct Case {
        int16_t nbuffers, size;
        // A count of 0 means five buffers, and any other count below four becomes four. A size
        // below 26, the length of an index header, becomes 512; 26 itself is kept.
        int count, bytes;
    } cases[] = {
        {0, 0, 5, 512}, {2, 20, 4, 512},  {3, 25, 4, 512},    {-7, -1, 4, 512},
        {4, 26, 4, 26}, {1, 512, 4, 512}, {6, 1024, 6, 1024},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.nbuffers << " x " << c.size);
        // On later passes this also shows that the exit before it reset the level.
        EXPECT_EQ(cbtblocksize(), 0);
        ASSERT_EQ(cbtinit(c.nbuffers, c.size), 1);
        ASSERT_NE(cbtpool(), nullptr);
        EXPECT_EQ(buffers(cbtpool()), c.count);
        EXPECT_EQ(cbtblocksize(), c.bytes);

        BufferPool* pool = cbtpool();
        // A second init is refused and must leave the first pool in place, neither replaced nor
        // joined by another.
        EXPECT_EQ(cbtinit(0, 0), -1);
        EXPECT_EQ(cbterrno, CBT_EINITDONE);
        EXPECT_EQ(cbtpool(), pool);
        EXPECT_EQ(blkpools, pool);
        EXPECT_EQ(pool->next, nullptr);

        EXPECT_EQ(cbtexit(), 1);
        EXPECT_EQ(cbtblocksize(), 0);
        EXPECT_EQ(cbtpool(), nullptr);
        EXPECT_EQ(blkpools, nullptr);
    }
}

TEST_F(EnginePool, NothingWorksWithoutAPool) {
    std::string name = path("x.idx");
    EXPECT_EQ(cbtexit(), -1);
    EXPECT_EQ(cbterrno, CBT_ENOINIT);
    // Not "block size too big", although every size exceeds cbtblocksize() 0 here.
    EXPECT_EQ(cbtcreate(name.c_str(), nullptr, 0), nullptr);
    EXPECT_EQ(cbterrno, CBT_ENOINIT);
    EXPECT_EQ(cbtopen(name.c_str(), nullptr), nullptr);
    EXPECT_EQ(cbterrno, CBT_ENOINIT);
    EXPECT_FALSE(std::filesystem::exists(name));

    // The third allocation fails after two have succeeded. Init must give those back and leave no
    // pool listed, so that the last call can start afresh.
    AllocFaultPlan fail{.nth = 3};
    fail.install();
    EXPECT_EQ(cbtinit(0, 0), -1);
    EXPECT_EQ(cbterrno, CBT_ENOMEM);
    EXPECT_EQ(cbtblocksize(), 0);
    EXPECT_EQ(blkpools, nullptr);
    AllocFaultPlan::remove();
    EXPECT_EQ(cbtinit(0, 0), 1);
}

}  // namespace
