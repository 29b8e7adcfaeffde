// The cursor of a handle: positioning it by key, moving it along the leaf chain,
// and reading the entry under it.
#include <algorithm>
#include <cstring>

#include "cbttree.h"

// Places the cursor; a walk along the chain counts its leaves from here.
static void setcursor(CbtHandle* h, int16_t state, int32_t block, int16_t index) {
    h->state = state;
    h->block = block;
    h->index = index;
    h->hops = 0;
}

// Moves the cursor into a neighbouring leaf. A sound chain visits every leaf at
// most once, and the file has lastblock blocks besides its header: a walk that
// crosses more has come round a circle of damaged links.
static int crossto(CbtHandle* h, int32_t block, int16_t index) {
    if (h->hops >= h->file->lastblock) {
        cbterrno = CBT_ECHAIN;
        return -1;
    }
    h->block = block;
    h->index = index;
    ++h->hops;
    return 1;
}

static void setend(CbtHandle* h, int16_t state) { setcursor(h, state, -1, -1); }

// Puts the cursor on the first entry not before the item: 1, -3 when there is
// none, or -1. When the item sorts after the last entry of its leaf, the entry is
// the first of the next leaf, which is not read.
static int locate(CbtHandle* h, const CbtItem& item) {
    CbtFile* f = h->file;
    if (f->root == 0) {
        setend(h, -3);
        return -3;
    }
    if (treeusable(f) < 0) return -1;
    CbtNode leaf;
    int pos, r;
    if (treedescend(h, item, nullptr, &leaf, &pos, &r) < 0) return -1;
    int result = 1;
    if (r == 1) {
        if (nodenext(leaf) == 0) {
            setend(h, -3);
            result = -3;
        } else
            setcursor(h, 1, nodenext(leaf), 0);
    } else
        setcursor(h, 1, leaf.block, static_cast<int16_t>(pos));
    nodedrop(f, leaf, false);  // a failed release of a block only read is not reported
    return result;
}

// Checks the cursor's position in its pinned leaf; on failure the leaf is given
// back and the code set.
static int oncursor(CbtHandle* h, CbtNode& leaf) {
    if (nodeisleaf(leaf) && h->index >= 0 && h->index < nodecount(leaf)) return 1;
    nodedrop(h->file, leaf, false);
    cbterrno = nodeisleaf(leaf) ? CBT_EBADINDEX : CBT_EDAMAGED;
    return -1;
}

// Pins the leaf under the cursor: 1 with the entry's position checked, the state
// when the cursor is not on an entry, or -1.
static int pincursor(CbtHandle* h, CbtNode* leaf) {
    if (h->state != 1) return h->state;
    if (nodegetlive(h->file, h->block, leaf) < 0) return -1;
    return oncursor(h, *leaf);
}

// A move within the pinned leaf: the entry is read before the leaf goes back.
static int readmoved(CbtHandle* h, CbtNode& leaf, int32_t* recptr) {
    if (oncursor(h, leaf) < 0) return -1;
    if (recptr) *recptr = entryrecptr(leaf, h->index);
    return noderelease(h->file, leaf);
}

// Reads the entry under the cursor: its record pointer, key length and, when a
// buffer is given, as much of its key as fits there.
static int readentry(CbtHandle* h, int32_t* recptr, int16_t* keylen, uint8_t* buffer, int16_t size, bool release) {
    CbtNode leaf;
    const int r = pincursor(h, &leaf);
    if (r != 1) return r;
    const int16_t len = entrykeylen(leaf, h->index);
    if (recptr) *recptr = entryrecptr(leaf, h->index);
    if (keylen) *keylen = len;
    if (buffer && size > 0) {
        const int16_t n = std::min(len, size);
        std::memcpy(buffer, entrykey(leaf, h->index), static_cast<size_t>(n));
        if (len < size) buffer[n] = 0;
    }
    if (noderelease(h->file, leaf) < 0 && release) return -1;
    return 1;
}

int cbtcurrent(CbtHandle* handle, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    int32_t r;
    const int result = readentry(handle, &r, nullptr, nullptr, 0, true);
    if (result == 1 && recptr) *recptr = r;
    return result;
}

int cbtkeylen(CbtHandle* handle, int16_t* keylen) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    return readentry(handle, nullptr, keylen, nullptr, 0, false);
}

int cbtgetkey(CbtHandle* handle, uint8_t* buffer, int16_t size) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    return readentry(handle, nullptr, nullptr, buffer, size, true);
}

// After a locate: whether the entry under the cursor has the key (and, for
// findrec, the record pointer); 2 or 3, or -1 when its leaf cannot be read: a
// leaf that is not there must not pass for a key that is not there.
static int located(CbtHandle* h, const uint8_t* key, int16_t keylen, int32_t* recptr, bool matchrec) {
    CbtNode leaf;
    if (pincursor(h, &leaf) != 1) return -1;
    const int32_t r = entryrecptr(leaf, h->index);
    const bool equal = h->compare(entrykey(leaf, h->index), entrykeylen(leaf, h->index), key, keylen) == 0 &&
                       (!matchrec || r == *recptr);
    nodedrop(h->file, leaf, false);
    if (recptr) *recptr = r;
    return equal ? 2 : 3;
}

// The exact entry at the cursor or just before it in its leaf (where an exchange
// in place leaves it): the cursor goes onto it without a descent. True when found.
static bool nearcursor(CbtHandle* h, const CbtItem& item, int32_t* recptr) {
    if (h->state != 1) return false;
    CbtNode leaf;
    if (nodegetlive(h->file, h->block, &leaf) < 0) {
        cbterrno = CBT_OK;  // the descent tells
        return false;
    }
    int at = -1;
    if (nodeisleaf(leaf))
        for (const int i : {static_cast<int>(h->index), h->index - 1})
            if (at < 0 && i >= 0 && i < nodecount(leaf) && nodecompare(h, item, leaf, i) == 0) at = i;
    if (at >= 0) {
        setcursor(h, 1, leaf.block, static_cast<int16_t>(at));
        *recptr = entryrecptr(leaf, at);
    }
    nodedrop(h->file, leaf, false);
    return at >= 0;
}

// Locates the item and reads the entry reached; a failure leaves the cursor as it was.
static int find(CbtHandle* h, const CbtItem& item, int32_t* recptr, bool matchrec) {
    if (matchrec && nearcursor(h, item, recptr)) return 2;
    const CbtHandle before = *h;
    int r = locate(h, item);
    if (r == 1) r = located(h, item.key, item.keylen, recptr, matchrec);
    if (r == -1) {
        h->state = before.state;
        h->block = before.block;
        h->index = before.index;
        h->hops = before.hops;
    }
    return r;
}

int cbtfind(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    if (keylen < 0 || (keylen > 0 && !key)) return -1;
    // Record pointer 0: among equal keys the smallest non-negative one comes first.
    return find(handle, {key, keylen, 0, 1, 0}, recptr, false);
}

int cbtfindrec(CbtHandle* handle, const uint8_t* key, int16_t keylen, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    if (keylen < 0 || (keylen > 0 && !key) || !recptr) return -1;
    return find(handle, {key, keylen, *recptr, 1, 0}, recptr, true);
}

int cbtnext(CbtHandle* handle, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* f = handle->file;
    if (handle->state == -3) return -3;
    if (handle->state == -2) {
        if (f->root == 0) {
            setend(handle, -3);
            return -3;
        }
        if (!blockinfile(f, f->firstleaf)) {
            cbterrno = CBT_EDAMAGED;
            return -1;
        }
        setcursor(handle, 1, f->firstleaf, 0);
    } else {
        CbtNode leaf;
        if (nodegetlive(f, handle->block, &leaf) < 0) return -1;
        if (handle->index != nodecount(leaf) - 1) {
            ++handle->index;
            return readmoved(handle, leaf, recptr);
        }
        // The next leaf is not read until its entry is.
        const int32_t next = nodenext(leaf);
        nodedrop(f, leaf, false);
        if (next == 0) {
            setend(handle, -3);
            return -3;
        }
        if (crossto(handle, next, 0) < 0) return -1;
    }
    return cbtcurrent(handle, recptr);
}

// The cursor on the last entry of the tree; -2 when it is empty.
static int golast(CbtHandle* h) {
    CbtFile* f = h->file;
    if (f->root == 0) {
        setend(h, -2);
        return -2;
    }
    CbtNode leaf;
    if (nodegetlive(f, f->lastleaf, &leaf) < 0) return -1;
    setcursor(h, 1, leaf.block, static_cast<int16_t>(nodecount(leaf) - 1));
    nodedrop(f, leaf, false);
    return 1;
}

int cbtlast(CbtHandle* handle, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    const int r = golast(handle);
    if (r != 1) return r;
    return cbtcurrent(handle, recptr);
}

int cbtprev(CbtHandle* handle, int32_t* recptr) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    CbtFile* f = handle->file;
    if (handle->state == -2) return -2;
    if (handle->state == -3) {
        const int r = golast(handle);
        if (r != 1) return r;
        return cbtcurrent(handle, recptr);
    }
    CbtNode leaf;
    if (nodegetlive(f, handle->block, &leaf) < 0) return -1;
    const int32_t from = handle->block;
    if (handle->index != 0) {
        --handle->index;
        return readmoved(handle, leaf, recptr);
    }
    const int32_t prev = nodeprev(leaf);
    nodedrop(f, leaf, false);
    if (prev == 0) {
        setend(handle, -2);
        return -2;
    }
    if (crossto(handle, prev, -1) < 0) return -1;
    // The previous leaf is read to learn its count.
    if (nodegetlive(f, handle->block, &leaf) < 0) {
        handle->block = from;
        handle->index = 0;
        --handle->hops;
        return -1;
    }
    handle->index = static_cast<int16_t>(nodecount(leaf) - 1);
    return readmoved(handle, leaf, recptr);
}
