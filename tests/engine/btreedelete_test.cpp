// Deletion: freeing the last leaf, missing entries, the merge threshold, merging
// thin leaves with cursors moving along, and the root giving way to its child.
#include "btreefixture.h"

namespace {

using Deletion = BtreeTest;

TEST_F(Deletion, LastEntriesFreeEveryBlock) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    ASSERT_EQ(shape(h), "(k102)\n[k100 k101] [k102 k103 k104]\n");
    for (int i = 2; i < 5; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    // The right leaf went first, then the root with one child left.
    EXPECT_EQ(h->file->root, 1);
    EXPECT_EQ(h->file->height, 1);
    EXPECT_EQ(h->file->freelist, 3);
    const NodeView before = nodeview(h, 1);
    ASSERT_EQ(remove(h, numbered(1), 1), 1);
    ASSERT_EQ(remove(h, numbered(0), 0), 1);
    const CbtFile* f = h->file;
    EXPECT_EQ(f->root, 0);
    EXPECT_EQ(f->firstleaf, 0);
    EXPECT_EQ(f->lastleaf, 0);
    EXPECT_EQ(f->height, 0);
    EXPECT_EQ(f->freelist, 1);
    // Marked free and chained to the former head; its other bytes stay as they were
    // when it lost its last entry.
    NodeView freed = nodeview(h, 1);
    EXPECT_EQ(freed.firstchild(), 0);
    EXPECT_EQ(getle32(freed.data.data() + 4), 3);
    EXPECT_EQ(freed.count(), 1);
    EXPECT_EQ(freed.key(0), "k100");
    EXPECT_EQ(std::vector<uint8_t>(freed.data.begin() + 8, freed.data.begin() + 12),
              std::vector<uint8_t>(before.data.begin() + 8, before.data.begin() + 12));
    EXPECT_EQ(getle32(nodeview(h, 3).data.data() + 4), 2);
    EXPECT_TRUE(treesound(h));
}

TEST_F(Deletion, MissingEntryChangesNothing) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "k", 5), 1);
    const NodeView before = nodeview(h, 1);
    EXPECT_EQ(remove(h, "k", 3), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTFOUND);
    EXPECT_EQ(remove(h, "j", 5), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTFOUND);
    EXPECT_EQ(nodeview(h, 1).data, before.data);
    // Matched by the comparison: the stored bytes need not be the ones given.
    EXPECT_EQ(remove(h, "K", 5), 1);
    EXPECT_EQ(h->file->root, 0);
}

// A leaf is merged only when its used size falls below three quarters of a
// node's room for entries: 372 for 512-byte blocks. At 372 the neighbour is not
// even read; at 371 it is, and with its bytes the pair would not fit.
TEST_F(Deletion, MergeThresholdBoundary) {
    for (int used : {372, 371}) {
        CbtHandle* h = make(512);
        ASSERT_EQ(insert(h, std::string(300, 'a'), 1), 1);
        ASSERT_EQ(insert(h, "b" + std::string(169, 'x'), 2), 1);
        ASSERT_EQ(insert(h, "b" + std::string(used - 203, 'y'), 3), 1);
        ASSERT_EQ(insert(h, "c" + std::string(19, 'z'), 4), 1);
        ASSERT_EQ(h->file->height, 2);
        const int32_t right = h->file->lastleaf;
        ASSERT_EQ(nodeview(h, right).count(), 3);
        ASSERT_EQ(cbtclose(h), 1);
        h = another();
        const uint64_t reads = blktotalreads;
        ASSERT_EQ(remove(h, "c" + std::string(19, 'z'), 4), 1);
        CbtNode n;
        ASSERT_EQ(nodeget(h->file, right, &n), 1);
        EXPECT_EQ(nodeused(n), used);
        noderelease(h->file, n);
        EXPECT_EQ(blktotalreads - reads, used < 372 ? 3u : 2u) << used;
        EXPECT_EQ(nodeview(h, right).count(), 2);
        EXPECT_TRUE(treesound(h));
        ASSERT_EQ(cbtexit(), 1);
    }
}

// Leaves of 128 bytes hold nine entries of 4-byte keys. The first leaf thinned to
// three entries takes in its right neighbour: the neighbour is freed and unlinked,
// its separator leaves the root, and a cursor on it stays on its entry.
TEST_F(Deletion, ThinLeafTakesInItsNeighbour) {
    CbtHandle* h = make(128);
    CbtHandle* x = another();
    for (int i = 0; i < 27; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    for (int i = 9; i < 16; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    ASSERT_EQ(shape(h),
              "(k109 k118)\n"
              "[k105 k106 k107 k108] [k116 k117] [k118 k119 k120 k121 k122 k123 k124 k125 k126]\n");
    const int32_t left = h->file->firstleaf, middle = nodeview(h, left).next(), right = h->file->lastleaf;
    const int32_t freelist = h->file->freelist;
    int32_t rec;
    ASSERT_EQ(cbtfind(x, bytes(numbered(17)), 4, &rec), 2);
    ASSERT_EQ(remove(h, numbered(5), 5), 1);
    EXPECT_EQ(shape(h), "(k118)\n[k106 k107 k108 k116 k117] [k118 k119 k120 k121 k122 k123 k124 k125 k126]\n");
    EXPECT_EQ(current(x), (Entry{numbered(17), 17}));
    EXPECT_EQ(x->block, left);
    EXPECT_EQ(x->index, 4);
    const NodeView freed = nodeview(h, middle);
    EXPECT_EQ(freed.firstchild(), 0);
    EXPECT_EQ(getle32(freed.data.data() + 4), freelist);
    EXPECT_EQ(h->file->freelist, middle);
    EXPECT_EQ(nodeview(h, left).next(), right);
    EXPECT_EQ(nodeview(h, right).prev(), left);
    EXPECT_TRUE(treesound(h));

    // Thinning the last leaf merges it into the first; the root, left with one
    // child, gives way to it.
    const int32_t root = h->file->root;
    ASSERT_EQ(remove(h, numbered(16), 16), 1);
    for (int i = 18; i < 25; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    ASSERT_EQ(shape(h), "(k118)\n[k106 k107 k108 k117] [k125 k126]\n");
    ASSERT_EQ(remove(h, numbered(25), 25), 1);
    EXPECT_EQ(shape(h), "[k106 k107 k108 k117 k126]\n");
    EXPECT_EQ(h->file->root, left);
    EXPECT_EQ(h->file->height, 1);
    EXPECT_EQ(h->file->firstleaf, left);
    EXPECT_EQ(h->file->lastleaf, left);
    EXPECT_EQ(nodeview(h, root).firstchild(), 0);
    EXPECT_TRUE(treesound(h));
}

}  // namespace
