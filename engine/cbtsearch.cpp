// Finding the way through the tree: child choice, descents from the root, leftmost
// leaves and the separator items made from them. Every walk is bounded by the
// tree's height, so a damaged file ends in an error, never in a loop.
#include "cbttree.h"

int treeusable(const CbtFile* f) {
    if (f->root == 0) {
        cbterrno = CBT_EEMPTY;
        return -1;
    }
    if (!blockinfile(f, f->root) || f->height < 1) {
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    return 1;
}

int32_t nodechoose(const CbtNode& n, int result, int pos, int* index) {
    *index = result == 0 ? pos : pos - 1;
    return nodechild(n, *index);
}

int treedescend(const CbtHandle* h, const CbtItem& item, std::vector<CbtStep>* path, CbtNode* leaf, int* pos,
                int* result) {
    CbtFile* f = h->file;
    int32_t block = f->root, parent = 0;
    int index = 0;
    for (int depth = 0;; ++depth) {
        CbtNode n;
        if (nodegetlive(f, block, &n) < 0) return -1;
        if (path) path->push_back({block, parent, static_cast<int16_t>(index)});
        const bool bottom = depth == f->height - 1;
        // All leaves lie at depth height - 1; an internal node there, a leaf above
        // it, or a node without children means the file is damaged.
        if (nodeisleaf(n) != bottom || (!bottom && nodecount(n) < 0)) {
            nodedrop(f, n, false);
            cbterrno = CBT_EDAMAGED;
            return -1;
        }
        int p;
        const int r = nodesearch(h, item, n, &p);
        if (bottom) {
            *leaf = n;
            *pos = p;
            *result = r;
            return 1;
        }
        parent = block;
        block = nodechoose(n, r, p, &index);
        nodedrop(f, n, false);
    }
}

int leftmostleaf(CbtFile* f, int32_t block, int32_t* leaf) {
    for (int depth = 0; depth < f->height; ++depth) {
        CbtNode n;
        if (nodegetlive(f, block, &n) < 0) return -1;
        const int32_t first = nodefirstchild(n);
        if (noderelease(f, n) < 0) return -1;
        if (first == CBT_LEAF) {
            *leaf = block;
            return 1;
        }
        block = first;
    }
    cbterrno = CBT_EDAMAGED;
    return -1;
}

int separatoritem(CbtFile* f, int32_t block, CbtItem* item, std::vector<uint8_t>* store) {
    int32_t leafblock;
    if (leftmostleaf(f, block, &leafblock) < 0) return -1;
    CbtNode leaf;
    if (nodegetlive(f, leafblock, &leaf) < 0) return -1;
    if (nodecount(leaf) < 1) {
        nodedrop(f, leaf, false);
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    const int16_t len = entrykeylen(leaf, 0);
    store->assign(entrykey(leaf, 0), entrykey(leaf, 0) + len);
    *item = {store->data(), len, entryrecptr(leaf, 0), 1, block};
    return noderelease(f, leaf);
}
