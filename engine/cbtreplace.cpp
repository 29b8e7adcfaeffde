// Exchanging one entry for another in one call: in place when both belong to the
// same leaf and the new one fits there (without a descent when the handle's
// cursor is on the old entry and only the record pointer changes), else by a
// deletion and an insertion that reuse the descents made for the checks when the
// tree allows.
#include "cbttree.h"

// The handle's cursor on the old entry, and the new one with the key bytes stored
// there, sorting between that entry's neighbours in its leaf: only the record pointer
// changes, in place, without a descent. Cursors end as the general way leaves
// them. 1 done, 0 when this is not the case (nothing changed), -1.
static int replaceatcursor(const CbtHandle* h, const CbtItem& olditem, const CbtItem& newitem) {
    if (h->state != 1 || !newitem.dups || !itemsame(olditem, newitem)) return 0;
    CbtFile* f = h->file;
    CbtNode leaf;
    if (nodegetlive(f, h->block, &leaf) < 0) return -1;
    const int i = h->index;
    // At position 0 only a move up stays above the separator that leads here.
    const bool here = nodeisleaf(leaf) && i >= 0 && i + 1 < nodecount(leaf) && nodecompare(h, olditem, leaf, i) == 0 &&
                      entrysame(leaf, i, newitem) && nodecompare(h, newitem, leaf, i + 1) < 0 &&
                      nodecompare(h, newitem, leaf, i > 0 ? i - 1 : i) > 0;
    if (!here) return noderelease(f, leaf) < 0 ? -1 : 0;
    nodetakeitem(f, leaf, i);
    nodeputitem(f, leaf, newitem, i);  // fits: the same bytes in the same place
    return nodeput(f, leaf) < 0 ? -1 : 1;
}

int cbtreplace(CbtHandle* handle, const uint8_t* oldkey, int16_t oldlen, int32_t oldrec, const uint8_t* newkey,
               int16_t newlen, int32_t newrec, int16_t dups) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* f = handle->file;
    if (newlen < 0 || newlen > cbtmaxkey(f->blocksize) || (newlen > 0 && !newkey)) return -1;
    if (oldlen < 0 || (oldlen > 0 && !oldkey)) {
        cbterrno = CBT_ENOTFOUND;
        return -1;
    }
    const CbtItem olditem{oldkey, oldlen, oldrec, 1, 0};
    const CbtItem newitem{newkey, newlen, newrec, dups, 0};
    if (oldrec == newrec && itemsame(olditem, newitem)) return 1;
    // Entries equal in the entry order whose bytes differ: the new one takes the
    // old one's place, so that the stored bytes become the new ones.
    const bool sameplace = oldrec == newrec && handle->compare(oldkey, oldlen, newkey, newlen) == 0;
    if (f->root == 0) {
        cbterrno = sameplace ? CBT_ENOTFOUND : CBT_EDUPENTRY;
        return -1;
    }
    if (treeusable(f) < 0) return -1;
    if (const int r = replaceatcursor(handle, olditem, newitem); r != 0) return r;

    std::vector<CbtStep> newpath;
    CbtNode nl;
    int np, found;
    if (treedescend(handle, newitem, &newpath, &nl, &np, &found) < 0) return -1;
    if (sameplace ? found != 0 : found == 0) {
        nodedrop(f, nl, false);
        cbterrno = sameplace ? CBT_ENOTFOUND : CBT_EDUPENTRY;
        return -1;
    }
    // The old entry counts as a neighbour here.
    if (!sameplace && !dups && equalneighbour(handle, nl, newitem, np)) {
        nodedrop(f, nl, false);
        cbterrno = CBT_EDUPKEY;
        return -1;
    }
    // Entries are unique in the entry order, so the old one found in the new one's
    // leaf is the one: no descent of its own.
    int op = np;
    const bool inleaf = sameplace || nodesearch(handle, olditem, nl, &op) == 0;
    // The duplicates were decided above, against the neighbours the new entry has
    // where it belongs; the insertions below do not decide them again.
    const CbtItem putitem{newkey, newlen, newrec, 1, 0};
    if (!inleaf) {
        std::vector<CbtStep> oldpath;
        CbtNode ol;
        int oldfound;
        if (treedescend(handle, olditem, &oldpath, &ol, &op, &oldfound) < 0) {
            nodedrop(f, nl, false);
            return -1;
        }
        if (oldfound != 0 || ol.block == nl.block) {
            nodedrop(f, ol, false);
            nodedrop(f, nl, false);
            cbterrno = CBT_ENOTFOUND;
            return -1;
        }
        if (noderelease(f, nl) < 0) {
            nodedrop(f, ol, false);
            return -1;
        }
        bool reshaped;
        if (treeremove(handle, oldpath, ol, op, &reshaped) < 0) return -1;
        // Only the old leaf changed: the new entry's path is as it was.
        if (!reshaped) return treeput(handle, putitem, newpath);
        return cbtinsert(handle, newkey, newlen, newrec, 1) < 0 ? -1 : 1;
    }
    nodetakeitem(f, nl, op);
    if (op < np) --np;
    const int fit = nodefits(f, nl, newitem, np);
    if (fit < 0) {
        nodedrop(f, nl, true);
        return -1;
    }
    if (fit && nodeputitem(f, nl, newitem, np) < 0) {
        nodedrop(f, nl, true);
        return -1;
    }
    if (nodeput(f, nl) < 0) return -1;
    if (fit) return 1;
    return cbtinsert(handle, newkey, newlen, newrec, 1) < 0 ? -1 : 1;
}
