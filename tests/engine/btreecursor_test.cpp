// The cursor: finding by key and by entry, moving along the leaf chain, reading
// the entry under it, and cursors of other handles kept on their entries.
#include "btreefixture.h"

namespace {

using Cursor = BtreeTest;

TEST_F(Cursor, EmptyTree) {
    CbtHandle* h = make(512);
    int32_t rec = 77;
    EXPECT_EQ(cbtcurrent(h, &rec), -2);
    EXPECT_EQ(cbtprev(h, &rec), -2);
    EXPECT_EQ(cbtnext(h, &rec), -3);
    EXPECT_EQ(cbtnext(h, &rec), -3);
    EXPECT_EQ(cbtlast(h, &rec), -2);
    EXPECT_EQ(cbtfind(h, bytes("a"), 1, &rec), -3);
    EXPECT_EQ(h->state, -3);
    EXPECT_EQ(h->block, -1);
    EXPECT_EQ(h->index, -1);
    EXPECT_EQ(rec, 77);
    EXPECT_EQ(cbtdelete(h, bytes("a"), 1, 0), -1);
    EXPECT_EQ(cbterrno, CBT_EEMPTY);
}

TEST_F(Cursor, FindByKeyAndByEntry) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "b", 4), 1);
    ASSERT_EQ(insert(h, "b", 9), 1);
    ASSERT_EQ(insert(h, "b", -5), 1);  // before 0: find by key "b" passes it
    struct Case {
        bool byentry;
        std::string key;
        int32_t rec;  // passed in for findrec
        int result;
        int32_t found;
    } cases[] = {
        {false, "b", 0, 2, 4},  {false, "B", 0, 2, 4},  {true, "b", 9, 2, 9},    {true, "b", 5, 3, 9},
        {true, "b", -5, 2, -5}, {false, "a", 0, 3, -5}, {true, "a", 100, 3, -5},
    };
    for (const Case& c : cases) {
        int32_t rec = c.rec;
        const int r =
            c.byentry ? cbtfindrec(h, bytes(c.key), len(c.key), &rec) : cbtfind(h, bytes(c.key), len(c.key), &rec);
        EXPECT_EQ(r, c.result) << c.key << " " << c.rec;
        EXPECT_EQ(rec, c.found) << c.key << " " << c.rec;
        EXPECT_EQ(current(h), (Entry{"b", c.found})) << c.key << " " << c.rec;
    }
    // Past every key the cursor is after the last entry, and steps back onto it.
    int32_t rec = 1234;
    EXPECT_EQ(cbtfind(h, bytes("c"), 1, &rec), -3);
    EXPECT_EQ(rec, 1234);
    EXPECT_EQ(cbtprev(h, &rec), 1);
    EXPECT_EQ(rec, 9);
    rec = 1234;
    EXPECT_EQ(cbtfindrec(h, bytes("b"), 1, &(rec = 10)), -3);
    EXPECT_EQ(rec, 10);
}

// Forward and back across leaves and through both ends.
TEST_F(Cursor, WalksTheLeafChain) {
    CbtHandle* h = make(64);
    std::vector<Entry> want;
    for (int i = 0; i < 25; ++i) {
        want.push_back({numbered(i), i});
        ASSERT_EQ(insert(h, want.back().key, i), 1);
    }
    ASSERT_GT(h->file->height, 1);
    int32_t rec;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Entry& e : want) {
            ASSERT_EQ(cbtnext(h, &rec), 1);
            ASSERT_EQ(current(h), e);
        }
        EXPECT_EQ(cbtnext(h, &rec), -3);
        EXPECT_EQ(cbtnext(h, &rec), -3);
        for (auto it = want.rbegin(); it != want.rend(); ++it) {
            ASSERT_EQ(cbtprev(h, &rec), 1);
            ASSERT_EQ(current(h), *it);
        }
        EXPECT_EQ(cbtprev(h, &rec), -2);
        EXPECT_EQ(cbtprev(h, &rec), -2);
    }
    EXPECT_EQ(cbtlast(h, &rec), 1);
    EXPECT_EQ(current(h), want.back());
}

// Past the last entry of the leaf it reaches, a find lands on the next leaf's
// first entry without reading that leaf.
TEST_F(Cursor, FindPastTheLeafEndsInTheNextLeaf) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    const NodeView left = nodeview(h, h->file->firstleaf);
    ASSERT_NE(left.next(), 0);
    const std::string past = left.key(left.count() - 1) + "x";
    ASSERT_EQ(cbtclose(h), 1);
    h = another();
    const uint64_t reads = blktotalreads;
    int32_t rec;
    EXPECT_EQ(cbtfind(h, bytes(past), len(past), &rec), 3);
    EXPECT_EQ(h->block, left.next());
    EXPECT_EQ(h->index, 0);
    // The header is in memory; read were the root, the left leaf, and the next leaf
    // only to compare the key found.
    EXPECT_EQ(blktotalreads - reads, 3u);
}

// A damaged link that leads the leaf chain round in a circle ends every walk
// along it with a failure once it has crossed more leaves than the file has
// blocks, forward and back.
TEST_F(Cursor, AChainThatComesRoundAgainEndsTheWalk) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(insert(h, numbered(i), i), 1);
    std::vector<int32_t> leaves;
    for (int32_t b = h->file->firstleaf; b != 0; b = nodeview(h, b).next()) leaves.push_back(b);
    ASSERT_GE(leaves.size(), 4u);
    ASSERT_EQ(cbtclose(h), 1);
    const std::vector<uint8_t> sound = readbytes(file());
    struct Case {
        const char* name;
        size_t block;  // index into leaves
        int link;      // offset of the link in the node: 8 next, 4 prev
        size_t to;
        bool forward;
    } cases[] = {
        {"the last leaf leads back to the first", leaves.size() - 1, 8, 0, true},
        {"a leaf leads to itself", 2, 8, 2, true},
        {"the first leaf leads back to the last", 0, 4, leaves.size() - 1, false},
        {"a leaf leads back to the one after it", 2, 4, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = sound;
        putle32(b.data() + static_cast<size_t>(leaves[c.block]) * 64 + static_cast<size_t>(c.link), leaves[c.to]);
        writebytes(file(), b);
        h = another();
        ASSERT_NE(h, nullptr);
        int32_t rec;
        int r = c.forward ? 1 : cbtlast(h, &rec);
        long steps = 0;
        while (r == 1 && steps < 100000) {
            r = c.forward ? cbtnext(h, &rec) : cbtprev(h, &rec);
            ++steps;
        }
        EXPECT_EQ(r, -1);
        EXPECT_EQ(cbterrno, CBT_ECHAIN);
        EXPECT_LE(steps, 40 + (h->file->lastblock + 1) * 8) << "the walk ran on";
        EXPECT_TRUE(nothingpinned());
        ASSERT_EQ(cbtclose(h), 1);
    }
}

TEST_F(Cursor, GetKeyFillsTheBuffer) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "abcd", 1), 1);
    int32_t rec;
    ASSERT_EQ(cbtnext(h, &rec), 1);
    struct Case {
        int16_t size;
        std::string want;  // buffer contents; '#' never written
    } cases[] = {
        {0, "######"}, {1, "a#####"}, {4, "abcd##"}, {5, std::string("abcd\0#", 6)}, {6, std::string("abcd\0#", 6)}};
    for (const Case& c : cases) {
        std::string buffer(6, '#');
        EXPECT_EQ(cbtgetkey(h, reinterpret_cast<uint8_t*>(buffer.data()), c.size), 1);
        EXPECT_EQ(buffer, c.want) << c.size;
    }
    int16_t n = 0;
    EXPECT_EQ(cbtkeylen(h, &n), 1);
    EXPECT_EQ(n, 4);
}

TEST_F(Cursor, IndexOutsideTheLeafIsRefused) {
    CbtHandle* h = make(512);
    ASSERT_EQ(insert(h, "a", 1), 1);
    int32_t rec = 5;
    ASSERT_EQ(cbtnext(h, &rec), 1);
    h->index = 1;
    EXPECT_EQ(cbtcurrent(h, &rec), -1);
    EXPECT_EQ(cbterrno, CBT_EBADINDEX);
    EXPECT_EQ(rec, 1);
    EXPECT_TRUE(nothingpinned());
}

TEST_F(Cursor, ClosedHandleIsRefused) {
    CbtHandle* h = make(512);
    CbtHandle* other = another();
    ASSERT_EQ(cbtclose(other), 1);
    int32_t rec;
    EXPECT_EQ(cbtnext(other, &rec), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(insert(other, "a", 1), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(remove(other, "a", 1), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(cbtreplace(other, bytes("a"), 1, 1, bytes("b"), 1, 1, 1), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(cbtcheck(other, nullptr), -1);
    EXPECT_EQ(cbterrno, CBT_ENOTOPEN);
    EXPECT_EQ(cbtclose(h), 1);
}

// Another handle's deletions keep this handle's cursor on its entry, or move it
// to the entry that followed a deleted one.
TEST_F(Cursor, SecondHandleFollowsDeletions) {
    CbtHandle* y = make(64);
    CbtHandle* x = another();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(insert(y, numbered(i), i), 1);
    const NodeView first = nodeview(y, y->file->firstleaf);
    ASSERT_GE(first.count(), 3);
    int32_t rec;

    // On the last entry of a leaf while an earlier one goes.
    const Entry last{first.key(first.count() - 1), first.rec(first.count() - 1)};
    ASSERT_EQ(cbtfindrec(x, bytes(last.key), len(last.key), &(rec = last.rec)), 2);
    ASSERT_EQ(remove(y, first.key(0), first.rec(0)), 1);
    EXPECT_EQ(current(x), last);
    EXPECT_EQ(x->index, first.count() - 2);

    // On the entry that goes, the last of its leaf: the first of the next leaf.
    const NodeView second = nodeview(y, first.next());
    ASSERT_EQ(remove(y, last.key, last.rec), 1);
    EXPECT_EQ(current(x), (Entry{second.key(0), second.rec(0)}));

    // On the only entry of a leaf that goes, and is freed: the first of the next leaf.
    ASSERT_NE(second.next(), 0);
    for (int i = 1; i < second.count(); ++i) ASSERT_EQ(remove(y, second.key(i), second.rec(i)), 1);
    ASSERT_EQ(nodeview(y, second.block).count(), 1);
    const NodeView third = nodeview(y, second.next());
    ASSERT_EQ(remove(y, second.key(0), second.rec(0)), 1);
    EXPECT_TRUE(nodeview(y, second.block).firstchild() == 0);
    EXPECT_EQ(current(x), (Entry{third.key(0), third.rec(0)}));
    EXPECT_EQ(x->block, third.block);
    ASSERT_TRUE(treesound(y));
}

}  // namespace

namespace {

// An exact find of the entry under the cursor, or of the one just before it in
// its leaf (where an exchange in place leaves the cursor), moves the cursor there
// without a descent; any other find descends. Leaves of 64 bytes in a tree of
// three levels, on the 5-buffer pool made to lose the root.
TEST_F(Cursor, AnExactFindAtTheCursorNeedsNoDescent) {
    CbtHandle* h = make(64);
    for (int i = 0; i < 24; ++i) ASSERT_EQ(insert(h, numbered(2 * i), i), 1);
    ASSERT_EQ(h->file->height, 3);
    struct Case {
        const char* what;
        Entry at, wanted;
        int result;
        bool descends;
    } cases[] = {
        {"the entry under the cursor", {"k102", 1}, {"k102", 1}, 2, false},
        {"the one before it", {"k104", 2}, {"k102", 1}, 2, false},
        {"two before it", {"k104", 2}, {"k100", 0}, 2, true},
        {"the one after it", {"k102", 1}, {"k104", 2}, 2, true},
        {"another record pointer", {"k102", 1}, {"k102", 7}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t rec = c.at.rec;
        ASSERT_EQ(cbtfindrec(h, bytes(c.at.key), len(c.at.key), &rec), 2);
        keeponly(h, h->block);
        const uint64_t reads = blktotalreads;
        rec = c.wanted.rec;
        EXPECT_EQ(cbtfindrec(h, bytes(c.wanted.key), len(c.wanted.key), &rec), c.result);
        EXPECT_EQ(blktotalreads - reads > 0, c.descends);
        if (c.result == 2) {
            EXPECT_EQ(current(h), c.wanted);
        }
    }
}

}  // namespace
