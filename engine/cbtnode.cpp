// One pinned node: checking its bytes, reading and rewriting its entries, its sizes,
// and the search over its slots. The layout is described in cbtnode.h.
#include "cbtnode.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Room for the node header and one internal slot beside the longest key.
int16_t cbtmaxkey(int16_t blocksize) { return static_cast<int16_t>(blocksize - CBT_KEYRESERVE); }

CbtItem nodeitem(const CbtNode& n, int i) {
    return {entrykey(n, i), entrykeylen(n, i), entryrecptr(n, i), 1, nodeisleaf(n) ? 0 : entrychild(n, i)};
}

static bool linkok(const CbtFile* f, int32_t block) { return block == 0 || blockinfile(f, block); }

// Everything the tree code reads from a node is checked here once, so that no
// offset, count or length taken from the file can lead outside the block.
static bool layoutok(const CbtFile* f, const uint8_t* data) {
    CbtNode n{const_cast<uint8_t*>(data), 0, f->blocksize};
    const int32_t first = nodefirstchild(n);
    if (first == CBT_FREE) return linkok(f, nodenextfree(n));
    const bool leaf = first == CBT_LEAF;
    if (!leaf && !blockinfile(f, first)) return false;
    if (!linkok(f, nodeprev(n)) || !linkok(f, nodenext(n))) return false;
    const int size = f->blocksize;
    const int slot = leaf ? CBT_LEAFSLOT : CBT_INNERSLOT;
    const int count = nodecount(n);
    if (count < (leaf ? 0 : -1) || count > (size - CBT_NODEHEADER) / slot) return false;
    const int keystart = nodekeystart(n);
    if (keystart < CBT_NODEHEADER + slot * std::max(count, 0) || keystart > size) return false;
    if (count <= 0) return keystart == size;
    int prevoff = 0, prevlen = 0;
    for (int i = 0; i < count; ++i) {
        const int off = entrykeyoff(n, i), len = entrykeylen(n, i);
        if (len < 0 || off + len > size) return false;
        if (i == 0 ? off != keystart : !(off == prevoff + prevlen || (off == prevoff && len == prevlen))) return false;
        if (!leaf && !blockinfile(f, entrychild(n, i))) return false;
        prevoff = off;
        prevlen = len;
    }
    return prevoff + prevlen == size;
}

static bool layoutcheck(const uint8_t* data, const void* file) {
    return layoutok(static_cast<const CbtFile*>(file), data);
}

// The cache runs the check once per read from disk: what the tree code writes into
// a node keeps it sound, and links checked against a smaller file stay inside a
// file that has only grown since. Debug builds check at every pin to prove it.
int nodeget(CbtFile* f, int32_t block, CbtNode* n) {
    if (!blockinfile(f, block)) {
        cbterrno = CBT_EDAMAGED;
        return -1;
    }
    uint8_t* data = blkgetchecked(f->bf, block, layoutcheck, f);
    if (!data) {
        cbterrno = blkerrno == BLK_EBADBLOCK ? CBT_EDAMAGED : CBT_EREAD;
        return -1;
    }
    assert(layoutok(f, data) && "a checked node changed into an unsound one");
    *n = {data, block, f->blocksize};
    return 1;
}

// nodeget accepts a sound free block, so the kind is tested here and the pin given back.
int nodegetlive(CbtFile* f, int32_t block, CbtNode* n) {
    if (nodeget(f, block, n) < 0) return -1;
    if (nodeisfree(*n)) {
        blkrelease(f->bf, n->data);
        cbterrno = CBT_EFREEBLOCK;
        return -1;
    }
    return 1;
}

int nodeput(CbtFile* f, const CbtNode& n) {
    if (blkput(f->bf, n.data, 0) < 0) {
        cbterrno = CBT_EWRITE;
        return -1;
    }
    return 1;
}

int noderelease(CbtFile* f, const CbtNode& n) {
    if (blkrelease(f->bf, n.data) < 0) {
        cbterrno = CBT_ERELEASE;
        return -1;
    }
    return 1;
}

void nodedrop(CbtFile* f, const CbtNode& n, bool changed) {
    if (changed)
        blkput(f->bf, n.data, 0);
    else
        blkrelease(f->bf, n.data);
}

// firstchild also fixes the slot size, so it has to be set before nodestore fills the node. An
// empty node has keystart at the block size, as layoutok demands.
void nodeinit(CbtNode& n, int32_t firstchild, int32_t prev, int32_t next) {
    nodesetfirstchild(n, firstchild);
    nodesetprev(n, prev);
    nodesetnext(n, next);
    nodesetcount(n, 0);
    putle16(n.data + NODE_KEYSTART, n.size);
}

void nodeentries(const CbtNode& n, int from, int to, std::vector<CbtItem>& out) {
    for (int i = from; i < to; ++i) out.push_back(nodeitem(n, i));
}

void nodestore(CbtNode& n, const std::vector<CbtItem>& entries) {
    // The keys may lie in this very block, so the new key area is built aside first.
    static std::vector<uint8_t> keys;
    static std::vector<int16_t> offsets;
    const int size = n.size;
    const int slot = nodeslotsize(n);
    const int count = static_cast<int>(entries.size());
    keys.resize(static_cast<size_t>(size));
    offsets.resize(entries.size());

    // From the last entry back, so that the last key ends at the end of the block.
    int start = size;
    for (int i = count - 1; i >= 0; --i) {
        const CbtItem& e = entries[static_cast<size_t>(i)];
        if (i + 1 < count && itemsame(e, entries[static_cast<size_t>(i) + 1])) {
            offsets[static_cast<size_t>(i)] = offsets[static_cast<size_t>(i) + 1];
            continue;
        }
        start -= e.keylen;
        if (e.keylen > 0) std::memcpy(keys.data() + start, e.key, static_cast<size_t>(e.keylen));
        offsets[static_cast<size_t>(i)] = static_cast<int16_t>(start);
    }
    const int slotend = CBT_NODEHEADER + slot * count;
    assert(slotend <= start);

    // Zero what was in use and is free now; free bytes that were never used stay.
    const int oldslotend = CBT_NODEHEADER + slot * std::max<int>(nodecount(n), 0);
    const int oldstart = nodekeystart(n);
    if (oldslotend > slotend)
        std::memset(n.data + slotend, 0, static_cast<size_t>(std::min(oldslotend, start) - slotend));
    if (oldstart < start) {
        const int from = std::max(oldstart, slotend);
        std::memset(n.data + from, 0, static_cast<size_t>(start - from));
    }

    for (int i = 0; i < count; ++i) {
        const CbtItem& e = entries[static_cast<size_t>(i)];
        uint8_t* s = n.data + CBT_NODEHEADER + i * slot;
        putle16(s + SLOT_KEYOFF, offsets[static_cast<size_t>(i)]);
        putle16(s + SLOT_KEYLEN, e.keylen);
        putle32(s + SLOT_RECPTR, e.recptr);
        if (slot == CBT_INNERSLOT) putle32(s + SLOT_CHILD, e.child);
    }
    std::memcpy(n.data + start, keys.data() + start, static_cast<size_t>(size - start));
    nodesetcount(n, static_cast<int16_t>(count));
    putle16(n.data + NODE_KEYSTART, static_cast<int16_t>(start));
}

int nodesize(const CbtNode& n, int i, int j) {
    i = std::max(i, 0);
    if (j < i) return 0;
    return (j - i + 1) * nodeslotsize(n) + entrykeyoff(n, j) + entrykeylen(n, j) - entrykeyoff(n, i);
}

int nodeused(const CbtNode& n) {
    return std::max<int>(nodecount(n), 0) * nodeslotsize(n) + n.size - nodekeystart(n) + CBT_NODEHEADER;
}

// Putting a 3-byte key between two leaf entries that share a 2-byte key costs 8 + 3 + 2 = 13
// bytes; a key identical to a neighbour's costs only the slot.
int nodeaddcost(const CbtNode& n, const CbtItem& item, int p) {
    const int count = nodecount(n);
    const int slot = nodeslotsize(n);
    if ((p > 0 && entrysame(n, p - 1, item)) || (p < count && entrysame(n, p, item))) return slot;
    int cost = slot + item.keylen;
    // Between two entries sharing one copy, the right one needs its own copy again.
    if (p > 0 && p < count && entrykeyoff(n, p - 1) == entrykeyoff(n, p)) cost += entrykeylen(n, p);
    return cost;
}

int nodecompare(const CbtHandle* h, const CbtItem& item, const CbtNode& n, int i) {
    int c = h->compare(item.key, item.keylen, entrykey(n, i), entrykeylen(n, i));
    if (c != 0) return c < 0 ? -1 : 1;
    const int32_t r = entryrecptr(n, i);
    return item.recptr < r ? -1 : item.recptr > r ? 1 : 0;
}

int nodesearch(const CbtHandle* h, const CbtItem& item, const CbtNode& n, int* pos) {
    const int count = nodecount(n);
    // Entries before lo sort before the item and those after hi sort after it, so lo ends at the
    // insert position. With no entries the loop is skipped and the result is 1 at position 0.
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = nodecompare(h, item, n, mid);
        if (c == 0) {
            *pos = mid;
            return 0;
        }
        if (c < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    *pos = lo;
    return lo < count ? -1 : 1;
}

// Children are not ordered by block number, so each one is compared. The node must be internal,
// since leaf slots hold no child; *index is left alone when nothing matches.
bool nodechildindex(const CbtNode& n, int32_t child, int* index) {
    const int count = nodecount(n);
    if (count < 0) return false;
    for (int j = -1; j < count; ++j)
        if (nodechild(n, j) == child) {
            *index = j;
            return true;
        }
    return false;
}
