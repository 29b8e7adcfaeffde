// The local heap: movable and fixed blocks, the size limit, stale handles, and the checking mode
// in which unlocked blocks move and leave poison behind.
#include <cstring>

#include "platformfixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Exercises the local heap by allocating, locking, resizing and freeing blocks, then reading back
// their sizes, contents and the heap's own counters. A block's bytes are reached through
// LocalLock, and its lock count decides whether it may move. The limit and the checking mode are
// switched on inside the tests that need them, before their first allocation.
struct LocalHeapTest : PlatformTest {};

TEST_F(LocalHeapTest, ZeroFilledMovableBlocksAndTheirSizes) {
    HLOCAL h = LocalAlloc(LHND, 2002);
    ASSERT_TRUE(h);
    EXPECT_EQ(LocalSize(h), 2002u);
    char* p = LocalLock(h);
    ASSERT_TRUE(p);
    for (int i = 0; i < 2002; i++) ASSERT_EQ(p[i], 0) << i;
    EXPECT_FALSE(LocalUnlock(h)) << "the lock count fell to zero";
    EXPECT_EQ(LocalFree(h), nullptr);
    EXPECT_EQ(localheapblocks(), 0);
    EXPECT_EQ(localheapused(), 0u);
}

TEST_F(LocalHeapTest, AFreedHandleIsRefusedAndNotHandedOutAgainAtOnce) {
    HLOCAL a = LocalAlloc(LHND, 3);
    EXPECT_EQ(LocalFree(a), nullptr);
    EXPECT_EQ(LocalLock(a), nullptr);
    EXPECT_EQ(LocalSize(a), 0u);
    // LocalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(LocalFree(a), a) << "freeing twice fails";
    HLOCAL b = LocalAlloc(LHND, 3);
    EXPECT_NE(a, b);
    LocalFree(b);
}

TEST_F(LocalHeapTest, TheLimitRefusesWhatWouldPassItAndKeepsTheOldBlock) {
    localheaplimit(100);
    HLOCAL a = LocalAlloc(LHND, 60);
    ASSERT_TRUE(a);
    // 60 + 41 is 101, one past the limit; 60 + 40 below just fits.
    EXPECT_EQ(LocalAlloc(LHND, 41), nullptr);
    HLOCAL b = LocalAlloc(LPTR, 40);
    ASSERT_TRUE(b) << "exactly at the limit is allowed";
    strcpy(LocalLock(a), "kept");
    LocalUnlock(a);
    // Growing to 61 beside the 40 of b would make 101. The refusal must leave the old size and
    // text intact.
    EXPECT_EQ(LocalReAlloc(a, 61, LMEM_MOVEABLE | LMEM_ZEROINIT), nullptr);
    EXPECT_EQ(LocalSize(a), 60u);
    EXPECT_STREQ(LocalLock(a), "kept");
    LocalUnlock(a);
    LocalFree(b);
    // The new size replaces the old one in the count: 100 fits, although 60 + 100 would not.
    EXPECT_EQ(LocalReAlloc(a, 100, LMEM_MOVEABLE | LMEM_ZEROINIT), a);
    char* p = LocalLock(a);
    EXPECT_STREQ(p, "kept");
    EXPECT_EQ(p[99], 0) << "the grown part is zero-filled";
    LocalUnlock(a);
    LocalFree(a);
}

TEST_F(LocalHeapTest, FixedBlocksAreTheirAddressAndMoveOnlyWhenAllowed) {
    HLOCAL f = LocalAlloc(LPTR, 16);
    ASSERT_TRUE(f);
    EXPECT_EQ(LocalLock(f), (char*)f);
    LocalUnlock(f);
    EXPECT_EQ(LocalReAlloc(f, 32, LMEM_ZEROINIT), nullptr) << "a fixed block cannot grow where it is";
    EXPECT_EQ(LocalReAlloc(f, 8, 0), f) << "but it can shrink there";
    // The block may get a new address, and a fixed block's handle is its address, so only g is
    // used from here on.
    HLOCAL g = LocalReAlloc(f, 64, LMEM_MOVEABLE | LMEM_ZEROINIT);
    ASSERT_TRUE(g);
    EXPECT_EQ(LocalSize(g), 64u);
    LocalFree(g);
    EXPECT_EQ(localheapblocks(), 0);
}

TEST_F(LocalHeapTest, ALockedMovableBlockStaysPut) {
    HLOCAL h = LocalAlloc(LHND, 10);
    char* p = LocalLock(h);
    EXPECT_EQ(LocalReAlloc(h, 20, LMEM_MOVEABLE), nullptr);
    EXPECT_EQ(LocalReAlloc(h, 5, LMEM_MOVEABLE), h);
    // This second lock raises the count to 2, so the first unlock below returns TRUE and the next
    // one releases the block.
    EXPECT_EQ(LocalLock(h), p) << "shrinking did not move it";
    EXPECT_TRUE(LocalUnlock(h)) << "still locked once";
    LocalUnlock(h);
    LocalFree(h);
}

TEST_F(LocalHeapTest, CheckingModeMovesUnlockedBlocksAndPoisonsTheOldBytes) {
    localheapchecking(TRUE);
    HLOCAL h = LocalAlloc(LHND, 8);
    char* p = LocalLock(h);
    strcpy(p, "field");
    // The lock count runs 1, 2, 1, 2, 1, 0 up to the last unlock; the address must hold until it
    // reaches 0.
    char* q = LocalLock(h);
    EXPECT_EQ(q, p) << "a locked block does not move";
    LocalUnlock(h);
    EXPECT_EQ(LocalLock(h), p);
    LocalUnlock(h);
    LocalUnlock(h);
    char* r = LocalLock(h);
    EXPECT_NE(r, p) << "after the last unlock the block moved";
    EXPECT_STREQ(r, "field");
    LocalUnlock(h);
#if defined(__SANITIZE_ADDRESS__)
    // Reading p here would stop an address-sanitizer build, so the test asks about the poison
    // instead.
    EXPECT_TRUE(__asan_address_is_poisoned(p)) << "a pointer kept past its unlock is caught";
#else
    EXPECT_EQ((unsigned char)p[0], 0xDB) << "a pointer kept past its unlock reads poison";
    p[1] = 'x';  // a write through the stale pointer
    // The damaged block is counted once; the second call finds nothing new.
    EXPECT_EQ(localheapcheck(), 1);
    EXPECT_EQ(localheapcheck(), 0);
#endif
    LocalFree(h);
}

TEST_F(LocalHeapTest, CheckingModeFillsBlocksThatAreNotZeroFilled) {
    localheapchecking(TRUE);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 4);
    // 0xCD differs from the 0xDB of moved blocks, which tells unwritten bytes from stale ones. The
    // cast keeps a signed char from comparing as negative.
    EXPECT_EQ((unsigned char)LocalLock(h)[3], 0xCD);
    LocalUnlock(h);
    LocalFree(h);
}

}  // namespace
