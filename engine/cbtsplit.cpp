// Splitting a full node: the split point balances the bytes of the two halves and
// stops moving as soon as the balance would not improve.
#include <cstdlib>

#include "cbttree.h"

namespace {

struct Split {
    const CbtNode& n;
    const CbtItem& item;
    int p;  // the item's position
    int count;
    int slot;
    bool leaf;

    int len(int i) const { return entrykeylen(n, i); }
    bool same(int i, int j) const { return keysame(entrykey(n, i), len(i), entrykey(n, j), len(j)); }
    bool sameitem(int i) const { return entrysame(n, i, item); }
    // Size of the right part for split point s: entries s.. in a leaf, s+1.. in an
    // internal node, whose entry s loses its key and gives its child to firstchild.
    int rightsize(int s) const { return leaf ? nodesize(n, s, count - 1) : nodesize(n, s + 1, count - 1); }

    // Moving the split point from s to s - 1: entry s - 1 joins the right part.
    int costleft(int s) const {
        if (leaf) {
            const bool shared = s == p ? sameitem(s - 1) : same(s - 1, s);
            return slot + (shared ? 0 : len(s - 1));
        }
        // In an internal node the entry that regains its key is the one at s.
        if (s == p) return slot + (s < count && sameitem(s) ? 0 : item.keylen);
        if (s == p - 1) return slot + (sameitem(s) ? 0 : len(s));
        return slot + (same(s, s + 1) ? 0 : len(s));
    }
    // Moving the split point from s to s + 1: entry s joins the left part.
    int costright(int s) const {
        const bool shared = s == p ? sameitem(s) : same(s, s - 1);
        return slot + (shared ? 0 : len(s));
    }
};

}  // namespace

// The new right neighbour of n, linked into the level's chain.
static int makeright(CbtFile* f, CbtNode& n, int32_t firstchild, CbtNode* x) {
    if (blockalloc(f, x) < 0) return -1;
    const int32_t next = nodenext(n);
    nodeinit(*x, firstchild, n.block, next);
    if (next != 0) {
        CbtNode right;
        if (nodegetlive(f, next, &right) < 0) {
            nodedrop(f, *x, true);
            return -1;
        }
        nodesetprev(right, x->block);
        if (nodeput(f, right) < 0) {
            nodedrop(f, *x, true);
            return -1;
        }
    } else if (nodeisleaf(n))
        f->lastleaf = x->block;
    nodesetnext(n, x->block);
    return 1;
}

int nodesplit(const CbtHandle* h, const CbtItem& given, CbtNode& n, int p, int32_t parent, int32_t* where) {
    CbtFile* f = h->file;
    const int count = nodecount(n);
    const bool leaf = nodeisleaf(n);
    // n may have been changed by shifts already, so it is always put back as changed.
    if (count < 1) {  // an empty node always takes the item
        nodedrop(f, n, true);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    // An item before firstchild takes its place; what is left to place is the old
    // firstchild's separator, at position 0.
    CbtItem item = given;
    std::vector<uint8_t> store;
    if (!leaf && p == -1) {
        if (separatoritem(f, nodefirstchild(n), &item, &store) < 0) {
            nodedrop(f, n, true);
            return -1;
        }
        nodesetfirstchild(n, given.child);
        p = 0;
    }
    const Split sp{n, item, p, count, nodeslotsize(n), leaf};
    const int capacity = n.size - CBT_NODEHEADER;

    int left = nodesize(n, 0, p - 1);
    int right = leaf ? nodesize(n, p, count - 1) : nodesize(n, p + 1, count - 1);
    bool goesright = left > right;
    if (!goesright) {
        left += sp.slot + (p > 0 && sp.sameitem(p - 1) ? 0 : item.keylen);
        goesright = capacity <= left;
    }
    int s = p;
    if (goesright) {
        left = nodesize(n, 0, s - 1);
        right = nodesize(n, p, count - 1);
        if (leaf) right += sp.slot + (p < count && sp.sameitem(p) ? 0 : item.keylen);
        while (left > right && s > 1) {
            const int d = sp.costleft(s);
            if (right + d >= capacity || std::abs(left - right - d) >= std::abs(left - right)) break;
            --s;
            right += d;
            left = nodesize(n, 0, s - 1);
        }
    } else {
        while (left < right && s < count) {
            const int d = sp.costright(s);
            if (left + d >= capacity || std::abs(right - left - d) >= std::abs(right - left)) break;
            ++s;
            left += d;
            right = sp.rightsize(s);
        }
        // The new node must get at least one entry (an internal one its firstchild).
        if (s >= count) s = count - 1;
    }

    // An internal node split after its last entry: the item alone makes the new
    // node, as its firstchild.
    const bool itemalone = !leaf && s == count;
    CbtNode x;
    if (makeright(f, n, leaf ? CBT_LEAF : itemalone ? item.child : entrychild(n, s), &x) < 0) {
        nodedrop(f, n, true);
        return -1;
    }
    std::vector<CbtItem> entries;
    nodeentries(n, leaf ? s : s + 1, count, entries);
    nodestore(x, entries);
    if (leaf) cursorsmoved(f, n.block, s, x.block, -s);
    entries.clear();
    nodeentries(n, 0, s, entries);
    nodestore(n, entries);
    const int32_t target = goesright ? x.block : n.block;
    const bool failed = nodeput(f, x) < 0;
    if (nodeput(f, n) < 0 || failed) return -1;
    if (itemalone) {
        *where = x.block;
        return SPLIT;
    }
    return nodeinsert(h, item, target, parent, where) < 0 ? -1 : SPLIT;
}
