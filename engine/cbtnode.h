// The node blocks of an index file's B+-tree, and the operations on one pinned node.
// Their layout: docs/file-format.md.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "cbtint.h"
#include "fileformat.h"

// Room for the node header and one internal slot beside the longest key (cbtmaxkey).
constexpr int16_t CBT_KEYRESERVE = CBT_NODEHEADER + CBT_INNERSLOT;

// An entry carried by an operation, or read out of a node. The key bytes belong to
// the caller or lie in a pinned block. child is meaningful only for separators.
struct CbtItem {
    const uint8_t* key;
    int16_t keylen;
    int32_t recptr;
    int16_t dups;  // non-zero: may be added beside an entry with an equal key
    int32_t child;
};

// A pinned node.
struct CbtNode {
    uint8_t* data;
    int32_t block;
    int16_t size;  // the file's block size
};

// clang-format off
inline int32_t nodefirstchild(const CbtNode& n) { return getle32(n.data + NODE_FIRSTCHILD); }
inline bool nodeisleaf(const CbtNode& n) { return nodefirstchild(n) == CBT_LEAF; }
inline bool nodeisfree(const CbtNode& n) { return nodefirstchild(n) == CBT_FREE; }
inline int32_t nodeprev(const CbtNode& n) { return getle32(n.data + NODE_PREV); }
inline int32_t nodenext(const CbtNode& n) { return getle32(n.data + NODE_NEXT); }
inline int32_t nodenextfree(const CbtNode& n) { return getle32(n.data + FREE_NEXTFREE); }
inline int16_t nodecount(const CbtNode& n) { return getle16(n.data + NODE_COUNT); }
inline int16_t nodekeystart(const CbtNode& n) { return getle16(n.data + NODE_KEYSTART); }
inline int16_t nodeslotsize(const CbtNode& n) { return nodeisleaf(n) ? CBT_LEAFSLOT : CBT_INNERSLOT; }

inline void nodesetfirstchild(CbtNode& n, int32_t v) { putle32(n.data + NODE_FIRSTCHILD, v); }
inline void nodesetprev(CbtNode& n, int32_t v) { putle32(n.data + NODE_PREV, v); }
inline void nodesetnext(CbtNode& n, int32_t v) { putle32(n.data + NODE_NEXT, v); }
inline void nodesetcount(CbtNode& n, int16_t v) { putle16(n.data + NODE_COUNT, v); }

inline const uint8_t* nodeslot(const CbtNode& n, int i) { return n.data + CBT_NODEHEADER + i * nodeslotsize(n); }
inline int16_t entrykeyoff(const CbtNode& n, int i) { return getle16(nodeslot(n, i) + SLOT_KEYOFF); }
inline int16_t entrykeylen(const CbtNode& n, int i) { return getle16(nodeslot(n, i) + SLOT_KEYLEN); }
inline int32_t entryrecptr(const CbtNode& n, int i) { return getle32(nodeslot(n, i) + SLOT_RECPTR); }
inline int32_t entrychild(const CbtNode& n, int i) { return getle32(nodeslot(n, i) + SLOT_CHILD); }
inline const uint8_t* entrykey(const CbtNode& n, int i) { return n.data + entrykeyoff(n, i); }
// The child at position j of an internal node: -1 is firstchild.
inline int32_t nodechild(const CbtNode& n, int j) { return j < 0 ? nodefirstchild(n) : entrychild(n, j); }
// clang-format on

// Entry i as an item (dups 1; child 0 in a leaf).
CbtItem nodeitem(const CbtNode& n, int i);

inline bool blockinfile(const CbtFile* f, int32_t block) { return block >= 1 && block <= f->lastblock; }

// Pins a node block and checks what the tree code relies on: a known kind, links and
// children inside the file, count and slots inside the block, and keys packed as
// the layout says. 1; or -1 with cbterrno 6 (not read) or 22 (not a sound block,
// or a block number outside the file); nothing stays pinned on failure.
int nodeget(CbtFile* f, int32_t block, CbtNode* n);
// As nodeget, and the block must be a node: a free block gives cbterrno 20.
int nodegetlive(CbtFile* f, int32_t block, CbtNode* n);
// Unpins a changed node (cbterrno 8 on failure) or an unchanged one (9).
int nodeput(CbtFile* f, const CbtNode& n);
int noderelease(CbtFile* f, const CbtNode& n);
// Gives a node back on a path that fails already, keeping the first failure's code:
// a changed node is put (so that its buffer is written), an unchanged one released.
void nodedrop(CbtFile* f, const CbtNode& n, bool changed);

// The header of an empty node: count 0, no keys; slots and key area are left as
// they are (a reused free block keeps its old bytes there).
void nodeinit(CbtNode& n, int32_t firstchild, int32_t prev, int32_t next);

// Rewrites slots and key area to hold exactly these entries in this order, keys
// packed as the layout requires; bytes given up are zeroed, other free bytes are
// left alone. Keys may point into this block. count becomes entries.size().
// REQUIRES: the entries fit (the used size with them is at most the block size).
void nodestore(CbtNode& n, const std::vector<CbtItem>& entries);
// Appends entries from..to-1 of the node to out.
void nodeentries(const CbtNode& n, int from, int to, std::vector<CbtItem>& out);

inline bool keysame(const uint8_t* a, int16_t alen, const uint8_t* b, int16_t blen) {
    return alen == blen && (alen == 0 || a == b || std::memcmp(a, b, static_cast<size_t>(alen)) == 0);
}
inline bool itemsame(const CbtItem& a, const CbtItem& b) { return keysame(a.key, a.keylen, b.key, b.keylen); }
inline bool entrysame(const CbtNode& n, int i, const CbtItem& item) {
    return keysame(entrykey(n, i), entrykeylen(n, i), item.key, item.keylen);
}

// Size of entries i..j: their slots and the key bytes they occupy; 0 when j < i.
int nodesize(const CbtNode& n, int i, int j);
// Slots, keys and header.
int nodeused(const CbtNode& n);
// Bytes that putting the item at position p (0..count) adds: a slot, and the key
// unless it can share a neighbour's copy; when it goes between two entries that
// share one copy, that copy has to be duplicated as well.
int nodeaddcost(const CbtNode& n, const CbtItem& item, int p);

// The item against entry i: key by the handle's comparison, then record pointer.
int nodecompare(const CbtHandle* h, const CbtItem& item, const CbtNode& n, int i);
// Binary search: 0 and the position of the equal entry; -1 and the position of
// the first entry after the item; 1 and position count when it sorts after all.
int nodesearch(const CbtHandle* h, const CbtItem& item, const CbtNode& n, int* pos);
// The position of a child in an internal node (-1 = firstchild); false when the
// node does not point to it.
bool nodechildindex(const CbtNode& n, int32_t child, int* index);
