// Insertion: the first leaf, refused entries, the key length limit, splits of
// leaves and internal nodes, root growth, and blocks taken from the free chain.
#include <set>

#include "btreefixture.h"
#include "osfile.h"

namespace {

using Insertion = BtreeTest;

// Inserts numbered(0) .. numbered(n-1) with record pointers 0 .. n-1.
void ascending(CbtHandle* h, int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(cbtinsert(h, bytes(numbered(i)), len(numbered(i)), i, 1), 1) << numbered(i);
}

TEST_F(Insertion, FirstEntryMakesALeafRootWrittenAtOnce) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "abc", 7), 1);
    const CbtFile* f = h->file;
    EXPECT_EQ(f->root, 1);
    EXPECT_EQ(f->firstleaf, 1);
    EXPECT_EQ(f->lastleaf, 1);
    EXPECT_EQ(f->height, 1);
    EXPECT_EQ(f->lastblock, 1);
    // The new block reached the file when it was taken; its contents wait for a flush.
    std::vector<uint8_t> disk = readbytes(file());
    ASSERT_EQ(disk.size(), 1024u);
    EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 512, disk.end()), std::vector<uint8_t>(512, 0));
    ASSERT_EQ(cbtflush(h), 1);
    disk = readbytes(file());
    const BlockBytes want = BlockBytes(512, -1, 0, 0, 1, 509).slot(0, 509, 3, 7).key(509, "abc");
    EXPECT_EQ(std::vector<uint8_t>(disk.begin() + 512, disk.end()), want.data);
}

TEST_F(Insertion, RefusedEntriesChangeNothing) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "k", 3), 1);
    struct Case {
        std::string key;
        int32_t rec;
        int16_t dups;
        int result, code;
    } cases[] = {
        {"k", 3, 1, -1, CBT_EDUPENTRY},
        {"K", 3, 1, -1, CBT_EDUPENTRY},  // equal in the entry order although other bytes
        {"k", 5, 0, -1, CBT_EDUPKEY},
        {"K", 5, 0, -1, CBT_EDUPKEY},
    };
    const NodeView before = nodeview(h, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(insert(h, c.key, c.rec, c.dups), c.result) << c.key << c.rec << c.dups;
        EXPECT_EQ(cbterrno, c.code) << c.key << c.rec << c.dups;
        EXPECT_EQ(nodeview(h, 1).data, before.data);
    }
    ASSERT_EQ(insert(h, "k", 5, 1), 1);
    EXPECT_TRUE(sameblock(nodeview(h, 1),
                          BlockBytes(512, -1, 0, 0, 2, 511).slot(0, 511, 1, 3).slot(1, 511, 1, 5).key(511, "k")));
}

// The longest key is the block size less a node header and an internal slot; a
// longer one is refused without a code.
TEST_F(Insertion, KeyLengthLimit) {
    struct Case {
        int16_t blocksize;
        int length, result;
    } cases[] = {{512, 484, 1}, {512, 485, -1}, {64, 36, 1}, {64, 37, -1}, {33, 5, 1}, {33, 6, -1}};
    for (const Case& c : cases) {
        CbtHandle* h = make(c.blocksize);
        const std::string k(static_cast<size_t>(c.length), 'x');
        EXPECT_EQ(insert(h, k, 1), c.result) << c.blocksize << " " << c.length;
        EXPECT_EQ(cbterrno, 0);
        if (c.result == 1) {
            // Enough of them to split leaves and internal nodes.
            for (int i = 0; i < 12; ++i) ASSERT_EQ(insert(h, k, i + 2), 1) << c.blocksize << " " << i;
            EXPECT_GE(h->file->height, 3);
            EXPECT_TRUE(treesound(h));
        }
        ASSERT_EQ(cbtexit(), 1);
    }
}

// Four entries of 4-byte keys fill a leaf of 64 bytes; the fifth splits it where
// the bytes balance best: two leaves, chained both ways, under a new root whose
// one separator is the first entry of the right leaf.
TEST_F(Insertion, FirstSplitOfALeafRoot) {
    CbtHandle* h = make(64);
    ascending(h, 5);
    const CbtFile* f = h->file;
    EXPECT_EQ(f->root, 3);
    EXPECT_EQ(f->height, 2);
    EXPECT_EQ(f->firstleaf, 1);
    EXPECT_EQ(f->lastleaf, 2);
    EXPECT_EQ(f->lastblock, 3);
    EXPECT_TRUE(sameblock(nodeview(h, 1),
                          BlockBytes(64, -1, 0, 2, 2, 56).slot(0, 56, 4, 0).slot(1, 60, 4, 1).key(56, "k100k101")));
    EXPECT_TRUE(sameblock(
        nodeview(h, 2),
        BlockBytes(64, -1, 1, 0, 3, 52).slot(0, 52, 4, 2).slot(1, 56, 4, 3).slot(2, 60, 4, 4).key(52, "k102k103k104")));
    EXPECT_TRUE(sameblock(nodeview(h, 3), BlockBytes(64, 1, 0, 0, 1, 60).slot(0, 60, 4, 2, 2).key(60, "k102")));
}

// The sixteenth key splits a leaf whose parent, the root, is full: the root splits
// as well and a new root goes above it.
TEST_F(Insertion, SplitUnderAFullParentGrowsTheTree) {
    CbtHandle* h = make(64);
    ascending(h, 16);
    EXPECT_EQ(shape(h),
              "(k104 k108 k112)\n"
              "[k100 k101 k102 k103] [k104 k105 k106 k107] [k108 k109 k110 k111] [k112 k113 k114 "
              "k115]\n");
    ASSERT_EQ(insert(h, numbered(16), 16), 1);
    EXPECT_EQ(shape(h),
              "(k108)\n"
              "(k104) (k112 k114)\n"
              "[k100 k101 k102 k103] [k104 k105 k106 k107] [k108 k109 k110 k111] [k112 k113] [k114 "
              "k115 k116]\n");
    EXPECT_EQ(h->file->height, 3);
    EXPECT_TRUE(treesound(h));
}

// A full internal node whose left neighbour has room gives it its first child,
// with that child's separator, before anything splits.
TEST_F(Insertion, FullInternalNodeShiftsIntoItsNeighbour) {
    CbtHandle* h = make(64);
    ascending(h, 24);
    EXPECT_EQ(shape(h),
              "(k108)\n"
              "(k104) (k112 k116 k120)\n"
              "[k100 k101 k102 k103] [k104 k105 k106 k107] [k108 k109 k110 k111] [k112 k113 k114 k115] "
              "[k116 k117 k118 k119] [k120 k121 k122 k123]\n");
    const int32_t blocks = h->file->lastblock;
    ASSERT_EQ(insert(h, numbered(24), 24), 1);
    EXPECT_EQ(shape(h),
              "(k112)\n"
              "(k104 k108) (k116 k120 k122)\n"
              "[k100 k101 k102 k103] [k104 k105 k106 k107] [k108 k109 k110 k111] [k112 k113 k114 k115] "
              "[k116 k117 k118 k119] [k120 k121] [k122 k123 k124]\n");
    EXPECT_EQ(h->file->lastblock, blocks + 1);  // the leaf split, the internal level only shifted
    EXPECT_TRUE(treesound(h));
}

// With keys of the longest length every node holds one entry: a separator after
// the last one of a full internal node makes the new node alone, as its
// firstchild.
TEST_F(Insertion, LongestKeysSplitInternalNodesAfterTheirLastEntry) {
    CbtHandle* h = make(512);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(insert(h, std::string(483, 'a') + char('0' + i), i), 1);
    EXPECT_EQ(h->file->height, 3);
    const NodeView root = nodeview(h, h->file->root);
    ASSERT_EQ(root.count(), 1);
    const NodeView alone = nodeview(h, root.child(0));
    EXPECT_FALSE(alone.leaf());
    EXPECT_EQ(alone.count(), 0);
    EXPECT_EQ(alone.firstchild(), h->file->lastleaf);
    EXPECT_EQ(root.key(0), std::string(483, 'a') + "2");
    EXPECT_TRUE(treesound(h));
}

// Blocks freed by deletions are taken again, newest first, before the file grows.
TEST_F(Insertion, FreedBlocksAreReusedBeforeTheFileGrows) {
    CbtHandle* h = make(64);
    ascending(h, 30);
    for (int i = 0; i < 30; ++i) ASSERT_EQ(remove(h, numbered(i), i), 1);
    EXPECT_EQ(h->file->root, 0);
    const int32_t blocks = h->file->lastblock, head = h->file->freelist;
    ASSERT_NE(head, 0);
    ASSERT_EQ(insert(h, "x", 1), 1);
    EXPECT_EQ(h->file->root, head);
    ascending(h, 20);
    EXPECT_EQ(h->file->lastblock, blocks);
    EXPECT_TRUE(treesound(h));
    EXPECT_EQ(ossize(h->file->bf->fd), static_cast<int64_t>(blocks + 1) * 64);
}

// A separator whose entry was deleted stays in its parent. Inserting that entry
// again, and more beside it until its leaf shifts and splits, must not put a
// second equal separator into the parent.
TEST_F(Insertion, ReinsertedStaleSeparator) {
    CbtHandle* h = make(64);
    ascending(h, 17);
    ASSERT_EQ(shape(h),
              "(k108)\n(k104) (k112 k114)\n"
              "[k100 k101 k102 k103] [k104 k105 k106 k107] [k108 k109 k110 k111] [k112 k113] [k114 "
              "k115 k116]\n");
    std::set<Entry, EntryLess> model;
    for (int i = 0; i < 17; ++i) model.insert({numbered(i), i});
    for (int s : {4, 8, 12, 14}) {
        ASSERT_EQ(remove(h, numbered(s), s), 1);
        ASSERT_EQ(insert(h, numbered(s), s), 1) << numbered(s);
        for (int32_t more = 1; more <= 6; ++more) {
            ASSERT_EQ(insert(h, numbered(s), s + 100 * more), 1) << numbered(s) << " " << more;
            ASSERT_EQ(insert(h, numbered(s - 1), s + 100 * more), 1) << numbered(s) << " " << more;
            model.insert({numbered(s), s + 100 * more});
            model.insert({numbered(s - 1), s + 100 * more});
            ASSERT_TRUE(treesound(h)) << numbered(s) << " " << more;
        }
    }
    EXPECT_EQ(scan(), std::vector<Entry>(model.begin(), model.end()));
}

}  // namespace
