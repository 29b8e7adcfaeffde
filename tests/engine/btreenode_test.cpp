// Node blocks byte for byte: entry order, shared copies of identical keys, case
// variants keeping their bytes, the search over one node, and damaged blocks.
#include <functional>

#include "btreefixture.h"
#include "cbttree.h"

namespace {

using NodeBytes = BtreeTest;

TEST_F(NodeBytes, IdenticalKeysShareOneCopyInRecordPointerOrder) {
    CbtHandle* h = make(512);
    for (int32_t rec : {7, 2, 9}) ASSERT_EQ(insert(h, "K", rec), 1);
    EXPECT_TRUE(sameblock(
        nodeview(h, 1),
        BlockBytes(512, -1, 0, 0, 3, 511).slot(0, 511, 1, 2).slot(1, 511, 1, 7).slot(2, 511, 1, 9).key(511, "K")));
}

TEST_F(NodeBytes, CaseVariantsSortByRecordPointerAndKeepTheirBytes) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "abc", 5), 1);
    ASSERT_EQ(insert(h, "ABC", 3), 1);
    EXPECT_TRUE(sameblock(nodeview(h, 1),
                          BlockBytes(512, -1, 0, 0, 2, 506).slot(0, 506, 3, 3).slot(1, 509, 3, 5).key(506, "ABCabc")));
}

TEST_F(NodeBytes, RecordPointersCompareSigned) {
    CbtHandle* h = make(512);
    for (int32_t rec : {1, INT32_MAX, -1, 0, INT32_MIN}) ASSERT_EQ(insert(h, "k", rec), 1);
    std::vector<Entry> want = {{"k", INT32_MIN}, {"k", -1}, {"k", 0}, {"k", 1}, {"k", INT32_MAX}};
    EXPECT_EQ(nodeview(h, 1).entries(), want);
}

// A key that only compares equal, put between two entries that share one copy,
// needs its own bytes and a copy for the right entry again; the left entry keeps
// the bytes it was stored with.
TEST_F(NodeBytes, KeyBetweenSharedCopiesGetsItsOwnBytes) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "k", 3), 1);
    ASSERT_EQ(insert(h, "k", 9), 1);
    ASSERT_EQ(insert(h, "K", 5), 1);
    EXPECT_TRUE(sameblock(
        nodeview(h, 1),
        BlockBytes(512, -1, 0, 0, 3, 509).slot(0, 509, 1, 3).slot(1, 510, 1, 5).slot(2, 511, 1, 9).key(509, "kKk")));
    // Taken out again, the two identical keys are neighbours and share one copy;
    // the bytes given up are zero.
    ASSERT_EQ(remove(h, "K", 5), 1);
    EXPECT_TRUE(sameblock(nodeview(h, 1),
                          BlockBytes(512, -1, 0, 0, 2, 511).slot(0, 511, 1, 3).slot(1, 511, 1, 9).key(511, "k")));
    ASSERT_EQ(remove(h, "k", 3), 1);
    EXPECT_TRUE(sameblock(nodeview(h, 1), BlockBytes(512, -1, 0, 0, 1, 511).slot(0, 511, 1, 9).key(511, "k")));
}

// Many removals and insertions of case variants into one leaf: the key area stays
// packed and each entry reads back its own bytes.
TEST_F(NodeBytes, CaseVariantChurnKeepsTheKeyAreaPacked) {
    CbtHandle* h = make(512);
    const std::string variants[] = {"ab", "AB", "aB", "Ab"};
    for (int round = 0; round < 200; ++round) {
        const int32_t rec = round % 7;
        const std::string& k = variants[(round * 3) % 4];
        if (insert(h, k, rec) != 1) {
            ASSERT_EQ(cbterrno, CBT_EDUPENTRY);
        }
        if (round % 3 == 2) {
            const NodeView v = nodeview(h, 1);
            if (v.count() > 0) {
                ASSERT_EQ(remove(h, v.key(v.count() / 2), v.rec(v.count() / 2)), 1);
            }
        }
        ASSERT_TRUE(treesound(h)) << "round " << round;
    }
    EXPECT_EQ(h->file->lastblock, 1);
}

TEST_F(NodeBytes, SearchOfOneEntry) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "m", 5), 1);
    CbtNode n;
    ASSERT_EQ(nodeget(h->file, 1, &n), 1);
    struct Case {
        std::string key;
        int32_t rec;
        int result, pos;
    } cases[] = {{"m", 5, 0, 0}, {"M", 5, 0, 0}, {"m", 4, -1, 0}, {"a", 9, -1, 0}, {"m", 6, 1, 1}, {"z", 0, 1, 1}};
    for (const Case& c : cases) {
        int pos = -7;
        EXPECT_EQ(nodesearch(h, {bytes(c.key), len(c.key), c.rec, 1, 0}, n, &pos), c.result) << c.key << c.rec;
        EXPECT_EQ(pos, c.pos) << c.key << c.rec;
    }
    EXPECT_EQ(noderelease(h->file, n), 1);
}

// A damaged file gives -1 and a code, never a crash, a hang or a read outside a
// block; the checker describes what is wrong. Each case damages the bytes of a
// closed file of three levels, whose first leaf is where the smallest key goes.
TEST_F(NodeBytes, DamagedBlocksGiveErrors) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    ASSERT_TRUE(treesound(h));
    ASSERT_EQ(h->file->height, 3);
    const int32_t root = h->file->root, leaf = h->file->firstleaf;
    ASSERT_EQ(cbtclose(h), 1);
    const std::vector<uint8_t> good = readbytes(file());
    auto at = [](std::vector<uint8_t>& b, int32_t block, int off) { return b.data() + block * 64 + off; };
    auto header = [](std::vector<uint8_t>& b, int off, int32_t v, int size) {
        if (size == 4)
            putle32(b.data() + off, v);
        else
            putle16(b.data() + off, static_cast<int16_t>(v));
        putle16(b.data() + 24, static_cast<int16_t>(cbtchecksum(b.data())));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int code;
    } cases[] = {
        {"first leaf marked free", [&](auto& b) { putle32(at(b, leaf, 0), 0); }, CBT_EFREEBLOCK},
        {"leaf count beyond the block", [&](auto& b) { putle16(at(b, leaf, 12), 100); }, CBT_EDAMAGED},
        {"key outside the block", [&](auto& b) { putle16(at(b, leaf, 16), 60); }, CBT_EDAMAGED},
        {"keys not packed",
         [&](auto& b) { putle16(at(b, leaf, 24), static_cast<int16_t>(getle16(at(b, leaf, 24)) - 1)); }, CBT_EDAMAGED},
        {"root is its own first child", [&](auto& b) { putle32(at(b, root, 0), root); }, CBT_EDAMAGED},
        {"child beyond the last block", [&](auto& b) { putle32(at(b, root, 0), 5000); }, CBT_EDAMAGED},
        {"height larger than the tree", [&](auto& b) { header(b, 22, 9, 2); }, CBT_EDAMAGED},
        {"root beyond the last block", [&](auto& b) { header(b, 2, 999, 4); }, CBT_EDAMAGED},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        writebytes(file(), bad);
        h = another();
        ASSERT_NE(h, nullptr) << c.what;
        int32_t rec;
        EXPECT_EQ(cbtfind(h, bytes("a"), 1, &rec), -1) << c.what;
        EXPECT_EQ(cbterrno, c.code) << c.what;
        EXPECT_EQ(insert(h, "a", 1), -1) << c.what;
        EXPECT_EQ(cbterrno, c.code) << c.what;
        EXPECT_EQ(remove(h, "k100", 0), -1) << c.what;
        EXPECT_EQ(cbterrno, c.code) << c.what;
        EXPECT_TRUE(nothingpinned()) << c.what;
        std::vector<std::string> problems;
        EXPECT_EQ(cbtcheck(h, &problems), -1) << c.what;
        EXPECT_FALSE(problems.empty()) << c.what;
        EXPECT_EQ(cbtclose(h), 1) << c.what;
    }
}

// Chains that loop end the checker's walk with a report.
TEST_F(NodeBytes, LoopingChainsAreReported) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    ASSERT_NE(h->file->freelist, 0);
    const int32_t leaf = h->file->firstleaf, free = h->file->freelist;
    ASSERT_EQ(cbtclose(h), 1);
    const std::vector<uint8_t> good = readbytes(file());
    for (int which = 0; which < 2; ++which) {
        std::vector<uint8_t> bad = good;
        if (which == 0)
            putle32(bad.data() + leaf * 64 + 8, leaf);  // the first leaf is its own next
        else
            putle32(bad.data() + free * 64 + 4, free);  // the free chain comes back to its head
        writebytes(file(), bad);
        h = another();
        std::vector<std::string> problems;
        EXPECT_EQ(cbtcheck(h, &problems), -1);
        EXPECT_FALSE(problems.empty());
        EXPECT_EQ(cbtclose(h), 1);
    }
}

}  // namespace
