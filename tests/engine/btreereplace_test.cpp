// Replacing one entry by another in one call.
#include "btreefixture.h"

namespace {

using Replacement = BtreeTest;

int replace(CbtHandle* h, const Entry& old, const Entry& nw, int16_t dups = 1) {
    return cbtreplace(h, bytes(old.key), len(old.key), old.rec, bytes(nw.key), len(nw.key), nw.rec, dups);
}

// Within one leaf with room: only that leaf changes, no block is taken or freed.
TEST_F(Replacement, WithinOneLeaf) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(insert(h, numbered(2 * i), 7), 1);
    ASSERT_EQ(shape(h), "(k106)\n[k100 k102 k104] [k106 k108 k110 k112]\n");
    const NodeView right = nodeview(h, 2), root = nodeview(h, 3);
    const int32_t blocks = h->file->lastblock, freelist = h->file->freelist;
    ASSERT_EQ(replace(h, {"k100", 7}, {"k103", 7}), 1);
    EXPECT_EQ(shape(h), "(k106)\n[k102 k103 k104] [k106 k108 k110 k112]\n");
    EXPECT_TRUE(sameblock(
        nodeview(h, 1),
        BlockBytes(64, -1, 0, 2, 3, 52).slot(0, 52, 4, 7).slot(1, 56, 4, 7).slot(2, 60, 4, 7).key(52, "k102k103k104")));
    EXPECT_EQ(nodeview(h, 2).data, right.data);
    EXPECT_EQ(nodeview(h, 3).data, root.data);
    EXPECT_EQ(h->file->lastblock, blocks);
    EXPECT_EQ(h->file->freelist, freelist);
}

// Entries equal in the entry order but with other bytes: the stored bytes become
// the new ones. A free span of 0x41 bytes growing to 0x61 at the same offset is
// such a pair in the by-size list (its size bytes fold like letters).
TEST_F(Replacement, EqualEntryWithOtherBytesIsRewritten) {
    CbtHandle* h = make(512);
    const std::string size65("\xFF\x00\x41", 3), size97("\xFF\x00\x61", 3);
    ASSERT_EQ(insert(h, size65, 1000), 1);
    ASSERT_EQ(insert(h, "abc", 7), 1);
    ASSERT_EQ(replace(h, {size65, 1000}, {size97, 1000}), 1);
    ASSERT_EQ(replace(h, {"abc", 7}, {"ABC", 7}, 0), 1);
    EXPECT_EQ(nodeview(h, 1).entries(), (std::vector<Entry>{{"ABC", 7}, {size97, 1000}}));
    // Identical entries change nothing at all.
    const NodeView before = nodeview(h, 1);
    ASSERT_EQ(replace(h, {"ABC", 7}, {"ABC", 7}, 0), 1);
    EXPECT_EQ(nodeview(h, 1).data, before.data);
    EXPECT_TRUE(treesound(h));
}

TEST_F(Replacement, RefusalsChangeNothing) {
    CbtHandle* h = make(512);
    EXPECT_EQ(replace(h, {"a", 1}, {"b", 1}), -1);
    EXPECT_EQ(cbterrno, CBT_EDUPENTRY);  // the empty tree
    ASSERT_EQ(insert(h, "a", 1), 1);
    ASSERT_EQ(insert(h, "b", 2), 1);
    struct Case {
        Entry old, nw;
        int16_t dups;
        int code;
    } cases[] = {
        {{"a", 1}, {"B", 2}, 1, CBT_EDUPENTRY},  // the new entry is there
        {{"a", 1}, {"b", 3}, 0, CBT_EDUPKEY},    // beside an equal key
        {{"a", 1}, {"A", 2}, 0, CBT_EDUPKEY},    // the old entry counts as a neighbour
        {{"c", 1}, {"d", 1}, 1, CBT_ENOTFOUND},
        {{"A", 9}, {"a", 9}, 1, CBT_ENOTFOUND},
        {{"a", 1}, {std::string(485, 'x'), 1}, 1, CBT_OK},  // too long: no code
    };
    const NodeView before = nodeview(h, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(replace(h, c.old, c.nw, c.dups), -1) << c.old.key << " " << c.nw.key.size();
        EXPECT_EQ(cbterrno, c.code) << c.old.key << " " << c.nw.key.size();
        EXPECT_EQ(nodeview(h, 1).data, before.data);
        EXPECT_TRUE(nothingpinned());
    }
}

// A cursor on the old entry ends on the entry that followed it, whether the new
// entry stays in the leaf or goes elsewhere.
TEST_F(Replacement, CursorOnTheOldEntryMovesToTheNextOne) {
    CbtHandle* h = make(64);
    CbtHandle* x = another();
    for (int i = 0; i < 7; ++i) ASSERT_EQ(insert(h, numbered(2 * i), i), 1);
    ASSERT_EQ(shape(h), "(k106)\n[k100 k102 k104] [k106 k108 k110 k112]\n");
    struct Case {
        Entry old, nw, after;
    } cases[] = {
        {{"k102", 1}, {"k103", 1}, {"k104", 2}},    // in place, after the next entry's place
        {{"k104", 2}, {"k101", 2}, {"k106", 3}},    // in place; the next entry is in the next leaf
        {{"k108", 4}, {"k099", 4}, {"k110", 5}},    // to another leaf
        {{"k112", 6}, {"K112", 6}, {"<end>", -3}},  // the last entry, rewritten in place
    };
    for (const Case& c : cases) {
        int32_t rec = c.old.rec;
        ASSERT_EQ(cbtfindrec(x, bytes(c.old.key), len(c.old.key), &rec), 2) << c.old.key;
        ASSERT_EQ(replace(h, c.old, c.nw), 1) << c.old.key;
        EXPECT_EQ(current(x), c.after) << c.old.key;
        EXPECT_TRUE(treesound(h)) << c.old.key;
    }
    EXPECT_EQ(scan(), (std::vector<Entry>{
                          {"k099", 4}, {"k100", 0}, {"k101", 2}, {"k103", 1}, {"k106", 3}, {"k110", 5}, {"K112", 6}}));
}

}  // namespace

namespace {

// With the handle's own cursor on the old entry and only the record pointer
// changing, the exchange is made in the leaf without a descent when the new entry
// keeps the old one's place; else the general way. Either way the entries and the
// cursors end alike. Leaves of 64 bytes in a tree of three levels; the 5-buffer
// pool is made to lose the root, so that a descent shows as blocks read.
TEST_F(Replacement, AtTheCursorOnlyTheRecordPointerChanges) {
    struct Case {
        const char* what;
        Entry old, nw, after;
        bool descends;
    } cases[] = {
        {"inside the leaf", {"k102", 10}, {"k102", 11}, {"k104", 20}, false},
        {"first of its leaf, up", {"k108", 40}, {"k108", 41}, {"k110", 50}, false},
        {"first of its leaf, down", {"k108", 40}, {"k108", 39}, {"k110", 50}, true},
        {"last of its leaf", {"k106", 30}, {"k106", 31}, {"k108", 40}, true},
        {"past its neighbour", {"k110", 50}, {"k110", 52}, {"k110", 51}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CbtHandle* h = make(64);
        for (int i = 0; i < 16; ++i) ASSERT_EQ(insert(h, numbered(2 * i), 10 * i), 1);
        ASSERT_EQ(insert(h, "k110", 51), 1);
        ASSERT_EQ(shape(h),
                  "(k116)\n(k108 k112) (k124)\n[k100 k102 k104 k106] [k108 k110 k110] [k112 k114] "
                  "[k116 k118 k120 k122] [k124 k126 k128 k130]\n");
        std::vector<Entry> want = scan();
        std::replace(want.begin(), want.end(), c.old, c.nw);
        std::sort(want.begin(), want.end(), EntryLess());
        int32_t rec = c.old.rec;
        ASSERT_EQ(cbtfindrec(h, bytes(c.old.key), len(c.old.key), &rec), 2);
        keeponly(h, h->block);
        const uint64_t reads = blktotalreads;
        ASSERT_EQ(replace(h, c.old, c.nw), 1);
        EXPECT_EQ(blktotalreads - reads > 0, c.descends);
        EXPECT_EQ(current(h), c.after);
        EXPECT_EQ(scan(), want);
        EXPECT_TRUE(treesound(h));
        ASSERT_EQ(cbtexit(), 1);
    }
}

}  // namespace
