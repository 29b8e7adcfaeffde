// Taking an entry out: leaf deletion, merging thin nodes with a neighbour under the
// same parent, cleaning up the parents of freed nodes, and shrinking at the top.
// Nothing is borrowed from neighbours; nodes may stay far below half full.
#include <algorithm>

#include "cbttree.h"

// Below this used size a node is merged with a neighbour when the two fit into
// three quarters of the room a node has for entries.
static int mergethreshold(const CbtFile* f) { return (3 * f->blocksize - 48) / 4; }

// Merges the right node b into its left neighbour a when they fit together below
// the threshold (two internal nodes of one child each always do). LOSTCHILD when
// b was merged and freed, PLACED when nothing happened, or -1.
static int mergepair(const CbtHandle* h, int32_t ablock, int32_t bblock) {
    CbtFile* f = h->file;
    CbtNode a, b;
    if (nodegetlive(f, ablock, &a) < 0) return -1;
    if (nodegetlive(f, bblock, &b) < 0) {
        nodedrop(f, a, false);
        return -1;
    }
    const bool leaf = nodeisleaf(a);
    const int ca = nodecount(a), cb = nodecount(b);
    if (leaf != nodeisleaf(b) || nodenext(a) != bblock || nodeprev(b) != ablock || ca < 0 || cb < 0) {
        nodedrop(f, a, false);
        nodedrop(f, b, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    // Between the entries of two internal nodes goes the separator of b's firstchild.
    CbtItem sep{};
    std::vector<uint8_t> store;
    if (!leaf && separatoritem(f, nodefirstchild(b), &sep, &store) < 0) {
        nodedrop(f, a, false);
        nodedrop(f, b, false);
        return -1;
    }
    bool merge = !leaf && ca == 0 && cb == 0;
    if (!merge) {
        int size = nodesize(a, 0, ca - 1) + nodesize(b, 0, cb - 1) + CBT_NODEHEADER;
        const bool lastsame =
            ca > 0 && cb > 0 && keysame(entrykey(a, ca - 1), entrykeylen(a, ca - 1), entrykey(b, 0), entrykeylen(b, 0));
        if (leaf) {
            if (lastsame) size -= entrykeylen(b, 0);
        } else {
            const bool asame = ca > 0 && entrysame(a, ca - 1, sep), bsame = cb > 0 && entrysame(b, 0, sep);
            size += CBT_INNERSLOT + (asame && bsame ? -sep.keylen : asame || bsame ? 0 : sep.keylen);
        }
        merge = size < mergethreshold(f);
    }
    if (!merge) {
        nodedrop(f, a, false);
        nodedrop(f, b, false);
        return PLACED;
    }
    std::vector<CbtItem> entries;
    nodeentries(a, 0, ca, entries);
    if (!leaf) entries.push_back(sep);
    nodeentries(b, 0, cb, entries);
    nodestore(a, entries);
    if (leaf) cursorsmoved(f, bblock, 0, ablock, ca);
    if (nodeput(f, a) < 0) {
        nodedrop(f, b, false);
        return -1;
    }
    if (blockfree(f, b) < 0) {
        nodedrop(f, b, true);
        return -1;
    }
    return nodeput(f, b) < 0 ? -1 : LOSTCHILD;
}

// Tries to merge node n (at position index in parent) into its left neighbour and
// then its right neighbour into what is left of it; the left neighbour first, and
// the right one only when n is the parent's firstchild or was merged.
static int mergeattempt(const CbtHandle* h, int32_t parent, int index, int32_t n) {
    if (parent == 0) return PLACED;
    CbtFile* f = h->file;
    CbtNode p;
    if (nodegetlive(f, parent, &p) < 0) return -1;
    const int count = nodecount(p);
    if (nodeisleaf(p) || index < -1 || index >= count || nodechild(p, index) != n) {
        nodedrop(f, p, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    const int32_t left = index > -1 ? nodechild(p, index - 1) : 0;
    const int32_t right = index < count - 1 ? nodechild(p, index + 1) : 0;
    if (noderelease(f, p) < 0) return -1;
    int32_t survivor = n;
    bool merged = false;
    if (left != 0) {
        const int r = mergepair(h, left, n);
        if (r != LOSTCHILD) return r;
        merged = true;
        survivor = left;
    }
    if (right != 0) {
        const int r = mergepair(h, survivor, right);
        if (r < 0) return -1;
        merged = merged || r == LOSTCHILD;
    }
    return merged ? LOSTCHILD : PLACED;
}

static int isfree(CbtFile* f, int32_t block, bool* free) {
    CbtNode n;
    if (nodeget(f, block, &n) < 0) return -1;
    *free = nodeisfree(n);
    return noderelease(f, n);
}

// Removes from parent p the pointers to its freed children, which lie from the
// child before the one that changed (index k) on, up to the next live node.
static int cleanup(const CbtHandle* h, int32_t pblock, int k, int32_t grandparent, int pindex) {
    CbtFile* f = h->file;
    CbtNode p;
    if (nodegetlive(f, pblock, &p) < 0) return -1;
    if (nodeisleaf(p) || nodecount(p) < 0) {
        nodedrop(f, p, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    bool changed = false;
    auto fail = [&]() {
        nodedrop(f, p, changed);
        return -1;
    };
    int j = std::max(k - 1, -1);
    for (int tries = 0; tries < 2 && j < nodecount(p); ++tries) {
        bool free;
        if (isfree(f, nodechild(p, j), &free) < 0) return fail();
        if (free) break;
        ++j;
    }
    int32_t follow = 0;
    if (j >= 0 && j < nodecount(p)) {
        CbtNode before;
        if (nodegetlive(f, nodechild(p, j - 1), &before) < 0) return fail();
        follow = nodenext(before);
        nodedrop(f, before, false);
    } else if (j == -1 && nodecount(p) > 0)
        follow = entrychild(p, 0);
    while (j < nodecount(p) && nodechild(p, j) != follow) {
        // Only freed children are taken out; a live one here means a broken chain.
        bool free;
        if (isfree(f, nodechild(p, j), &free) < 0) return fail();
        if (!free) {
            cbterrno = CBT_EDAMAGED;
            return fail();
        }
        nodetakeitem(f, p, j);
        changed = true;
    }
    int result;
    if (grandparent == 0)
        result = nodecount(p) <= 0 ? LOSTCHILD : PLACED;
    else if (nodecount(p) == -1) {
        if (blockfree(f, p) < 0) return fail();
        result = LOSTCHILD;
    } else
        result = PLACED;
    if (nodeput(f, p) < 0) return -1;
    if (grandparent != 0 && result == PLACED) return mergeattempt(h, grandparent, pindex, pblock);
    return result;
}

// The root lost children: a freed leaf root leaves the tree empty, an internal
// root with one child gives way to it. One level goes per deletion.
static int shrink(CbtFile* f) {
    CbtNode root;
    if (nodeget(f, f->root, &root) < 0) return -1;
    bool changed = false;
    if (nodeisfree(root)) {
        f->root = 0;
        f->height = 0;
    } else if (!nodeisleaf(root) && nodecount(root) <= 0) {
        if (nodecount(root) == 0) {
            f->root = nodefirstchild(root);
            --f->height;
        } else {  // no child at all: nothing is left in the tree
            f->root = f->firstleaf = f->lastleaf = 0;
            f->height = 0;
        }
        if (blockfree(f, root) < 0) {
            nodedrop(f, root, true);
            return -1;
        }
        changed = true;
    }
    if (!changed) return noderelease(f, root);
    return nodeput(f, root);
}

int treeremove(const CbtHandle* h, const std::vector<CbtStep>& path, CbtNode& leaf, int pos, bool* reshaped) {
    CbtFile* f = h->file;
    int r;
    if (nodecount(leaf) > 1) {
        nodetakeitem(f, leaf, pos);
        const bool thin = nodeused(leaf) < mergethreshold(f);
        if (nodeput(f, leaf) < 0) return -1;
        r = thin ? mergeattempt(h, path.back().parent, path.back().index, leaf.block) : PLACED;
    } else {
        // The leaf's only entry: the leaf goes, its bytes stay in the freed block.
        cursorsfreed(f, leaf.block, nodenext(leaf));
        if (blockfree(f, leaf) < 0) {
            nodedrop(f, leaf, true);
            return -1;
        }
        if (nodeput(f, leaf) < 0) return -1;
        r = LOSTCHILD;
    }
    *reshaped = r != PLACED;
    for (size_t d = path.size() - 1; d-- > 0 && r == LOSTCHILD;)
        r = cleanup(h, path[d].block, path[d + 1].index, path[d].parent, path[d].index);
    if (r < 0) return -1;
    if (r == LOSTCHILD && shrink(f) < 0) return -1;
    return 1;
}

int cbtdelete(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* f = handle->file;
    if (f->root == 0) {
        cbterrno = CBT_EEMPTY;
        return -1;
    }
    if (keylen < 0 || (keylen > 0 && !key)) {
        cbterrno = CBT_ENOTFOUND;
        return -1;
    }
    if (treeusable(f) < 0) return -1;
    const CbtItem item{key, keylen, recptr, 1, 0};
    std::vector<CbtStep> path;
    CbtNode leaf;
    int pos, found;
    if (treedescend(handle, item, &path, &leaf, &pos, &found) < 0) return -1;
    if (found != 0) {
        nodedrop(f, leaf, false);
        cbterrno = CBT_ENOTFOUND;
        return -1;
    }
    bool reshaped;
    return treeremove(handle, path, leaf, pos, &reshaped);
}
