// Changes to one node in place: the fit test, putting an item in and taking an
// entry out. Every change rewrites slots and key area through nodestore, so each
// entry keeps exactly the key bytes it was stored with and the key area stays
// packed whatever the neighbours' keys are.
#include "cbttree.h"

// Returns 1 if the item fits at p, 0 if not, -1 if a separator can't be fetched. A leaf without
// entries or an internal node without a child (count -1) takes any item, so callers must limit key
// length beforehand.
int nodefits(CbtFile* f, const CbtNode& n, const CbtItem& item, int p) {
    const bool leaf = nodeisleaf(n);
    const int count = nodecount(n);
    if ((leaf && count == 0) || (!leaf && count == -1)) return 1;
    if (!leaf && p == -1) {
        // The item itself needs no room there; the old firstchild's separator does.
        CbtItem sep;
        std::vector<uint8_t> store;
        if (separatoritem(f, nodefirstchild(n), &sep, &store) < 0) return -1;
        return nodeused(n) + nodeaddcost(n, sep, 0) <= n.size ? 1 : 0;
    }
    return nodeused(n) + nodeaddcost(n, item, p) <= n.size ? 1 : 0;
}

// Does not test for room, so nodefits must have returned 1 for the same item and p.
int nodeputitem(CbtFile* f, CbtNode& n, const CbtItem& item, int p) {
    const int count = nodecount(n);
    std::vector<CbtItem> entries;
    if (!nodeisleaf(n) && p == -1) {
        // The first child takes no slot, so the count only goes from -1 to 0 and the item's key is
        // not stored.
        if (count == -1) {
            nodesetfirstchild(n, item.child);
            nodesetcount(n, 0);
            return 1;
        }
        CbtItem sep;
        std::vector<uint8_t> store;
        // Fetched before the first child is overwritten, so a failure leaves the node unchanged.
        // The old first child then becomes entry 0 under this separator.
        if (separatoritem(f, nodefirstchild(n), &sep, &store) < 0) return -1;
        nodesetfirstchild(n, item.child);
        entries.push_back(sep);
        nodeentries(n, 0, count, entries);
        nodestore(n, entries);
        return 1;
    }
    // The ranges are half-open: with 4 entries and p = 2, entries 0-1, the item, then 2-3 are
    // stored.
    nodeentries(n, 0, p, entries);
    entries.push_back(item);
    nodeentries(n, p, count, entries);
    nodestore(n, entries);
    if (nodeisleaf(n)) cursorsinserted(f, n.block, p);
    return 1;
}

void nodetakeitem(CbtFile* f, CbtNode& n, int p) {
    const int count = nodecount(n);
    std::vector<CbtItem> entries;
    if (!nodeisleaf(n) && p == -1) {
        if (count == 0) {
            nodesetcount(n, -1);
            return;
        }
        // Entry 0's child moves up to first child and its key is dropped; this must be read before
        // nodestore rewrites the slots.
        nodesetfirstchild(n, entrychild(n, 0));
        nodeentries(n, 1, count, entries);
        nodestore(n, entries);
        return;
    }
    nodeentries(n, 0, p, entries);
    nodeentries(n, p + 1, count, entries);
    nodestore(n, entries);
    // The count was read before the removal, so count - 1 is the number of entries left.
    if (nodeisleaf(n)) cursorsremoved(f, n.block, p, count - 1, nodenext(n));
}

bool equalneighbour(const CbtHandle* h, const CbtNode& n, const CbtItem& item, int p) {
    auto equal = [&](int i) { return h->compare(item.key, item.keylen, entrykey(n, i), entrykeylen(n, i)) == 0; };
    return (p < nodecount(n) && equal(p)) || (p > 0 && equal(p - 1));
}

int insertposition(const CbtHandle* h, CbtFile* f, const CbtNode& n, const CbtItem& item, int* pos) {
    int p;
    if (nodesearch(h, item, n, &p) == 0) {
        cbterrno = CBT_EDUPENTRY;
        return -1;
    }
    if (!nodeisleaf(n) && p == 0) {
        if (nodecount(n) == -1)
            p = -1;
        else {
            int32_t leafblock;
            CbtNode leaf;
            if (leftmostleaf(f, nodefirstchild(n), &leafblock) < 0 || nodegetlive(f, leafblock, &leaf) < 0) return -1;
            if (nodecount(leaf) < 1) {
                nodedrop(f, leaf, false);
                cbterrno = CBT_EDAMAGED;
                return -1;
            }
            const int c = nodecompare(h, item, leaf, 0);
            nodedrop(f, leaf, false);
            if (c == 0) {
                cbterrno = CBT_EDUPENTRY;
                return -1;
            }
            if (c < 0) p = -1;
        }
    }
    *pos = p;
    return 1;
}
