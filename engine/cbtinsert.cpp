// Adding an entry: node insertion with its overflow, the parent updates that give
// every new or shifted node a separator, and root growth.
#include "cbttree.h"

// Places the item at p into the pinned node n, which it takes over: in place when
// it fits, else after entries moved into the right and then the left neighbour,
// else by a split.
static int nodeplace(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where) {
    CbtFile* f = h->file;
    bool moved = false;
    for (int side = -1; side < 2; ++side) {
        if (side >= 0) {
            if (parent == 0) break;  // the root's level has no parent to share
            const int r =
                side == 0 ? shiftright(h, item, n, p, parent, where) : shiftleft(h, item, n, p, parent, where);
            if (r < 0) {
                nodedrop(f, n, true);
                return -1;
            }
            if (r == SHIFTPLACED) return nodeput(f, n) < 0 ? -1 : SHIFTPLACED;
            if (r == PLACED) continue;
            moved = true;
            if (insertposition(h, f, n, item, &p) < 0) {
                nodedrop(f, n, true);
                return -1;
            }
        }
        const int fit = nodefits(f, n, item, p);
        if (fit < 0 || (fit && nodeputitem(f, n, item, p) < 0)) {
            nodedrop(f, n, moved);
            return -1;
        }
        if (fit) {
            *where = n.block;
            return nodeput(f, n) < 0 ? -1 : moved ? SHIFTED : PLACED;
        }
    }
    return nodesplit(h, item, n, p, parent, where);
}

int nodeinsert(const CbtHandle* h, const CbtItem& item, int32_t block, int32_t parent, int32_t* where) {
    CbtFile* f = h->file;
    CbtNode n;
    if (nodegetlive(f, block, &n) < 0) return -1;
    const bool leaf = nodeisleaf(n);
    if (leaf != (item.child == 0)) {
        nodedrop(f, n, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    int p;
    if (insertposition(h, f, n, item, &p) < 0) {
        nodedrop(f, n, false);
        return -1;
    }
    if (leaf && !item.dups && equalneighbour(h, n, item, p)) {
        nodedrop(f, n, false);
        cbterrno = CBT_EDUPKEY;
        return -1;
    }
    return nodeplace(h, item, n, p, parent, where);
}

static int nextof(CbtFile* f, int32_t block, int32_t* next) {
    CbtNode n;
    if (nodegetlive(f, block, &n) < 0) return -1;
    *next = nodenext(n);
    return noderelease(f, n);
}

// Gives parent P a separator for every node on the changed level that has none:
// after the changed child, nodes made by splits and nodes whose separators were
// taken away by shifts. They follow each other on the level's chain, up to the
// next node that P points to or the first child of P's right neighbour. Each
// separator goes into the node that took the one before it, which is where the
// next one belongs even after that node was split or shifted right. One that a
// shift put at the end of the left neighbour is the exception: the next ones go
// to the front of the node that shifted (its own separator is gone already), so
// that nothing left of P loses its separator, and P's level keeps its changes
// in the run that its own parent update collects from P on. SPLIT when P's level
// changed too (its parent needs an update), else PLACED.
static int parentupdate(const CbtHandle* h, int32_t pblock, int32_t changed, int32_t grandparent) {
    CbtFile* f = h->file;
    CbtNode p;
    if (nodegetlive(f, pblock, &p) < 0) return -1;
    int index;
    int32_t blk = changed, stop = 0;
    int ok = 1;
    if (nodechildindex(p, changed, &index)) ok = nextof(f, changed, &blk);
    if (ok > 0 && nodenext(p) != 0) {
        CbtNode right;
        ok = nodegetlive(f, nodenext(p), &right);
        if (ok > 0) {
            stop = nodefirstchild(right);
            nodedrop(f, right, false);
        }
    }
    std::vector<int32_t> missing;
    for (int32_t steps = 0; ok > 0 && blk != 0 && blk != stop && !nodechildindex(p, blk, &index); ++steps) {
        if (steps > f->lastblock) {
            cbterrno = CBT_EDAMAGED;
            ok = -1;
            break;
        }
        missing.push_back(blk);
        ok = nextof(f, blk, &blk);
    }
    if (ok < 0) {
        nodedrop(f, p, false);
        return -1;
    }
    if (noderelease(f, p) < 0) return -1;

    int32_t into = pblock;
    bool levelchanged = false;
    for (int32_t node : missing) {
        CbtItem sep;
        std::vector<uint8_t> store;
        if (separatoritem(f, node, &sep, &store) < 0) return -1;
        int32_t where, prev;
        const int r = nodeinsert(h, sep, into, grandparent, &where);
        if (r < 0) return -1;
        if (r != PLACED) levelchanged = true;
        if (where == into) continue;
        CbtNode n;
        if (nodegetlive(f, into, &n) < 0) return -1;
        prev = nodeprev(n);
        if (noderelease(f, n) < 0) return -1;
        if (where != prev) into = where;
    }
    return levelchanged ? SPLIT : PLACED;
}

// While the root has a right neighbour (it was split), a new root goes above it
// and takes separators for the whole level.
static int rootgrowth(const CbtHandle* h) {
    CbtFile* f = h->file;
    for (;;) {
        const int32_t old = f->root;
        int32_t next;
        if (nextof(f, old, &next) < 0) return -1;
        if (next == 0) return 1;
        CbtNode root;
        if (blockalloc(f, &root) < 0) return -1;
        nodeinit(root, old, 0, 0);
        if (nodeput(f, root) < 0) return -1;
        f->root = root.block;
        ++f->height;
        if (parentupdate(h, root.block, old, 0) < 0) return -1;
    }
}

int cbtinsert(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t recptr, int16_t dups) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* f = handle->file;
    // Too long for any node of this file: refused without a code.
    if (keylen < 0 || keylen > cbtmaxkey(f->blocksize) || (keylen > 0 && !key)) return -1;
    const CbtItem item{key, keylen, recptr, dups, 0};
    int32_t where;

    if (f->root == 0) {
        CbtNode n;
        if (blockalloc(f, &n) < 0) return -1;
        nodeinit(n, CBT_LEAF, 0, 0);
        if (nodeput(f, n) < 0) return -1;
        f->root = f->firstleaf = f->lastleaf = n.block;
        f->height = 1;
        return nodeinsert(handle, item, n.block, 0, &where) == PLACED ? 1 : -1;
    }

    if (treeusable(f) < 0) return -1;
    std::vector<CbtStep> path;
    CbtNode leaf;
    int pos, result;
    if (treedescend(handle, item, &path, &leaf, &pos, &result) < 0) return -1;
    nodedrop(f, leaf, false);
    return treeput(handle, item, path);
}

int treeput(const CbtHandle* h, const CbtItem& item, const std::vector<CbtStep>& path) {
    int32_t where;
    int r = nodeinsert(h, item, path.back().block, path.back().parent, &where);
    for (size_t d = path.size() - 1; d-- > 0 && r > PLACED;)
        r = parentupdate(h, path[d].block, path[d + 1].block, path[d].parent);
    if (r < 0) return -1;
    if (r > PLACED && rootgrowth(h) < 0) return -1;
    return 1;
}
