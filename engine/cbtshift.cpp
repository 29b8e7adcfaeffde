// Making room in a full node by moving entries into a neighbour under the same
// parent, one at a time, trying the item again after each move. A neighbour is
// under the same parent when the parent points to it; the parent's entry that a
// shift takes away (the neighbour's or the node's own separator, whose first entry
// changed) is looked up afresh, since earlier shifts and splits of the same
// insertion may have moved the others. The parent update puts them back.
#include "cbttree.h"

// *index is the child's position in the parent; *under false when it has none.
static int childof(CbtFile* f, int32_t parent, int32_t child, int* index, bool* under) {
    CbtNode p;
    if (nodegetlive(f, parent, &p) < 0) return -1;
    *under = !nodeisleaf(p) && nodechildindex(p, child, index);
    return noderelease(f, p);
}

// Takes the child's entry out of the parent, if it still has one.
static int dropseparator(CbtFile* f, int32_t parent, int32_t child) {
    CbtNode p;
    if (nodegetlive(f, parent, &p) < 0) return -1;
    int index;
    if (nodeisleaf(p) || !nodechildindex(p, child, &index) || index < 0) return noderelease(f, p);
    nodetakeitem(f, p, index);
    return nodeput(f, p);
}

// Pins the neighbour and checks that it is a node of the same kind linked back.
static int neighbour(CbtFile* f, const CbtNode& n, int32_t block, int backlink, CbtNode* m) {
    if (nodegetlive(f, block, m) < 0) return -1;
    if (nodeisleaf(*m) != nodeisleaf(n) || getle32(m->data + backlink) != n.block) {
        nodedrop(f, *m, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    return 1;
}

// The end of a shift: the result, the parent's entry of the node whose first
// entry changed taken away, the neighbour given back.
static int finish(CbtFile* f, CbtNode& m, int moved, bool placed, int32_t parent, int32_t changed) {
    const int result = placed ? SHIFTPLACED : moved > 0 ? SHIFTED : PLACED;
    if (result == PLACED) return noderelease(f, m) < 0 ? -1 : PLACED;
    if (dropseparator(f, parent, changed) < 0) {
        nodedrop(f, m, true);
        return -1;
    }
    if (nodeput(f, m) < 0) return -1;
    return result;
}

// Tries the item at p in n once more after a move.
static int placehere(CbtFile* f, CbtNode& n, const CbtItem& item, int p, bool* placed, int32_t* where) {
    const int fit = nodefits(f, n, item, p);
    if (fit <= 0) return fit;
    if (nodeputitem(f, n, item, p) < 0) return -1;
    *placed = true;
    *where = n.block;
    return 1;
}

int shiftright(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where) {
    CbtFile* f = h->file;
    const int32_t rblock = nodenext(n);
    if (rblock == 0) return PLACED;
    int k;
    bool under;
    if (childof(f, parent, rblock, &k, &under) < 0) return -1;
    if (!under || k < 0) return PLACED;
    CbtNode r;
    if (neighbour(f, n, rblock, NODE_PREV, &r) < 0) return -1;
    const bool leaf = nodeisleaf(n);
    // In a leaf an entry goes to position 0 of R; in an internal node its child
    // becomes R's firstchild and R's old firstchild gets a separator.
    const int into = leaf ? 0 : -1;
    int moved = 0;
    bool placed = false;
    for (int i = nodecount(n) - 1; i >= p && !placed; --i) {
        const CbtItem e = i >= 0 ? nodeitem(n, i) : CbtItem{nullptr, 0, 0, 1, nodefirstchild(n)};
        const int fit = nodefits(f, r, e, into);
        if (fit == 0) break;
        if (fit < 0 || nodeputitem(f, r, e, into) < 0) {
            nodedrop(f, r, moved > 0);
            return -1;
        }
        if (leaf) cursormovedone(f, n.block, i, r.block, 0);
        nodetakeitem(f, n, i);
        ++moved;
        if (placehere(f, n, item, p, &placed, where) < 0) {
            nodedrop(f, r, true);
            return -1;
        }
    }
    if (!placed && nodecount(n) == p && placehere(f, r, item, into, &placed, where) < 0) {
        nodedrop(f, r, moved > 0);
        return -1;
    }
    return finish(f, r, moved, placed, parent, rblock);
}

int shiftleft(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where) {
    CbtFile* f = h->file;
    const int32_t lblock = nodeprev(n);
    if (lblock == 0) return PLACED;
    int k;
    bool under;
    if (childof(f, parent, lblock, &k, &under) < 0) return -1;
    if (!under) return PLACED;
    CbtNode l;
    if (neighbour(f, n, lblock, NODE_NEXT, &l) < 0) return -1;
    const bool leaf = nodeisleaf(n);
    // In a leaf entry 0 moves; in an internal node firstchild, with its separator.
    const int first = leaf ? 0 : -1;
    int moved = 0;
    bool placed = false;
    while (p > first && !placed) {
        CbtItem e;
        std::vector<uint8_t> store;
        if (leaf)
            e = nodeitem(n, 0);
        else if (separatoritem(f, nodefirstchild(n), &e, &store) < 0) {
            nodedrop(f, l, moved > 0);
            return -1;
        }
        const int end = nodecount(l);
        const int fit = nodefits(f, l, e, end);
        if (fit == 0) break;
        if (fit < 0 || nodeputitem(f, l, e, end) < 0) {
            nodedrop(f, l, moved > 0);
            return -1;
        }
        if (leaf) cursormovedone(f, n.block, 0, l.block, end);
        nodetakeitem(f, n, first);
        ++moved;
        --p;
        if (placehere(f, n, item, p, &placed, where) < 0) {
            nodedrop(f, l, true);
            return -1;
        }
    }
    if (!placed && p == first && placehere(f, l, item, nodecount(l), &placed, where) < 0) {
        nodedrop(f, l, moved > 0);
        return -1;
    }
    return finish(f, l, moved, placed, parent, n.block);
}
