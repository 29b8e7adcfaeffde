// Blocks for new nodes and the free chain. Blocks are never given back to the file
// system: a freed node goes onto the chain and is reused before the file grows.
#include "cbttree.h"

int blockalloc(CbtFile* f, CbtNode* n) {
    if (f->freelist != 0) {
        if (nodeget(f, f->freelist, n) < 0) return -1;
        // Anything but a free block here would be taken out of the tree under it.
        if (!nodeisfree(*n)) {
            nodedrop(f, *n, false);
            cbterrno = CBT_EDAMAGED;
            return -1;
        }
        f->freelist = nodenextfree(*n);
        return 1;
    }
    if (f->lastblock < 0 || f->lastblock == INT32_MAX) {
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    const int32_t block = f->lastblock + 1;
    uint8_t* data = blknew(f->bf, block);
    if (!data) {
        cbterrno = CBT_ENEWBLOCK;
        return -1;
    }
    // Counted before the write: the zeroed buffer now holds this block either way,
    // and a later blknew of the same number would make a second buffer for it.
    f->lastblock = block;
    if (blkput(f->bf, data, 1) < 0) {
        cbterrno = CBT_EWRITE;
        return -1;
    }
    data = blkget(f->bf, block);
    if (!data) {
        cbterrno = CBT_EREAD;
        return -1;
    }
    *n = {data, block, f->blocksize};
    return 1;
}

// Sets the prevnode or nextnode link of a neighbour.
static int relink(CbtFile* f, int32_t block, int offset, int32_t value) {
    CbtNode n;
    if (nodegetlive(f, block, &n) < 0) return -1;
    putle32(n.data + offset, value);
    return nodeput(f, n);
}

int blockfree(CbtFile* f, CbtNode& n) {
    const int32_t prev = nodeprev(n), next = nodenext(n);
    if (nodeisleaf(n)) {
        if (prev == 0) f->firstleaf = next;
        if (next == 0) f->lastleaf = prev;
    }
    if (prev != 0 && relink(f, prev, NODE_NEXT, next) < 0) return -1;
    if (next != 0 && relink(f, next, NODE_PREV, prev) < 0) return -1;
    putle32(n.data + FREE_NEXTFREE, f->freelist);
    nodesetfirstchild(n, CBT_FREE);
    f->freelist = n.block;
    // The block may come back into the chain ahead of a cursor that has passed it.
    for (CbtHandle* c = cbthandles; c; c = c->next)
        if (c->file == f) c->hops = 0;
    return 1;
}
