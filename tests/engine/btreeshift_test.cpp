// Shifting entries of a full leaf into a neighbour under the same parent before it
// splits, with the cursors on the moved entries moving along. Keys of 4 bytes:
// four entries fill a leaf of 64 bytes.
#include "btreefixture.h"

namespace {

class Shifting : public BtreeTest {
   protected:
    // Leaves [k100 k110 + more...] [k120 k130 k140 + more...] under one root.
    CbtHandle* twoleaves(std::initializer_list<std::string> more) {
        CbtHandle* h = make(64);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(insert(h, "k1" + std::to_string(i) + "0", i), 1);
        for (const std::string& k : more) EXPECT_EQ(insert(h, k, 50), 1);
        return h;
    }
    // Puts handle x's cursor on the entry with this key.
    static void seat(CbtHandle* x, const std::string& k) {
        int32_t rec;
        ASSERT_EQ(cbtfind(x, bytes(k), len(k), &rec), 2);
    }
};

TEST_F(Shifting, IntoTheRightNeighbour) {
    CbtHandle* h = twoleaves({"k101", "k102"});
    ASSERT_EQ(shape(h), "(k120)\n[k100 k101 k102 k110] [k120 k130 k140]\n");
    CbtHandle* x = another();
    seat(x, "k110");
    const int32_t blocks = h->file->lastblock;
    ASSERT_EQ(insert(h, "k103", 50), 1);
    EXPECT_EQ(shape(h), "(k110)\n[k100 k101 k102 k103] [k110 k120 k130 k140]\n");
    EXPECT_EQ(h->file->lastblock, blocks);
    EXPECT_EQ(current(x), (Entry{"k110", 1}));
    EXPECT_EQ(x->block, 2);
    EXPECT_EQ(x->index, 0);
    EXPECT_TRUE(treesound(h));
}

// The new entry belongs after every entry of the full leaf: nothing from its place
// on is left to move, so it goes to the front of the right neighbour itself.
TEST_F(Shifting, EntryAtTheEndGoesToTheRightNeighbour) {
    CbtHandle* h = twoleaves({"k101", "k102"});
    CbtHandle* x = another();
    seat(x, "k120");
    ASSERT_EQ(insert(h, "k111", 50), 1);
    EXPECT_EQ(shape(h), "(k111)\n[k100 k101 k102 k110] [k111 k120 k130 k140]\n");
    EXPECT_EQ(current(x), (Entry{"k120", 2}));
    EXPECT_EQ(x->index, 1);
    EXPECT_TRUE(treesound(h));
}

TEST_F(Shifting, IntoTheLeftNeighbour) {
    CbtHandle* h = twoleaves({"k121"});
    ASSERT_EQ(shape(h), "(k120)\n[k100 k110] [k120 k121 k130 k140]\n");
    CbtHandle* x = another();
    CbtHandle* y = another();
    seat(x, "k120");
    seat(y, "k140");
    const int32_t blocks = h->file->lastblock;
    ASSERT_EQ(insert(h, "k131", 50), 1);
    EXPECT_EQ(shape(h), "(k121)\n[k100 k110 k120] [k121 k130 k131 k140]\n");
    EXPECT_EQ(h->file->lastblock, blocks);
    EXPECT_EQ(current(x), (Entry{"k120", 2}));
    EXPECT_EQ(x->block, 1);
    EXPECT_EQ(x->index, 2);
    EXPECT_EQ(current(y), (Entry{"k140", 4}));
    EXPECT_EQ(y->index, 3);
    EXPECT_TRUE(treesound(h));
}

// Neither neighbour has room for even one entry: the leaf splits.
TEST_F(Shifting, NoRoomAnywhereSplits) {
    CbtHandle* h = twoleaves({"k101", "k102", "k121"});
    ASSERT_EQ(shape(h), "(k120)\n[k100 k101 k102 k110] [k120 k121 k130 k140]\n");
    ASSERT_EQ(insert(h, "k131", 50), 1);
    EXPECT_EQ(shape(h), "(k120 k130)\n[k100 k101 k102 k110] [k120 k121] [k130 k131 k140]\n");
    EXPECT_TRUE(treesound(h));
}

}  // namespace
