// Internals of the B+-tree shared by its sources: descents, separators, blocks of
// the free chain, changes to one node, and the rules that keep cursors on their
// entries. All of them report failures as -1 with a code in cbterrno and give
// back every block they pinned, unless said otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "cbtnode.h"

// Results of placing an item into a node: the parent must be brought up to date
// after the last three.
enum : int {
    PLACED = 1,       // put into the node; no other node changed
    SPLIT = 2,        // the node was split
    SHIFTED = 4,      // entries were shifted into a neighbour, then the item was put into the node
    SHIFTPLACED = 5,  // entries were shifted, and the item placed into the node or the neighbour
};
// Result of a deletion step: the parent lost children and must be cleaned up.
constexpr int LOSTCHILD = 3;

// One level of a descent: the node, its parent (0 for the root) and its position
// in the parent (-1 = firstchild; 0 for the root).
struct CbtStep {
    int32_t block;
    int32_t parent;
    int16_t index;
};

// The header fields a descent relies on: 1, or -1 with cbterrno 19 (empty tree)
// or 22 (root or height that cannot be right).
int treeusable(const CbtFile* f);

// Child of an internal node chosen by a node-search result: an equal separator
// routes to its own child. *index is the child's position (-1 = firstchild).
int32_t nodechoose(const CbtNode& n, int result, int pos, int* index);

// Descends from the root to the leaf where the item belongs, at most height levels,
// each block checked on the way. On success the leaf stays pinned in *leaf with the
// node-search result and position in it; path, when given, gets one step per level.
// REQUIRES: the tree is not empty.
int treedescend(const CbtHandle* h, const CbtItem& item, std::vector<CbtStep>* path, CbtNode* leaf, int* pos,
                int* result);

// The two halves of an insertion and a deletion after their descent, for callers
// that descended already. treeput places the item along path (a fresh descent's,
// nothing changed since). treeremove takes entry pos out of leaf, which it takes
// over, and cleans up along path; *reshaped tells whether any node but the leaf
// changed (merged, freed, or the root shrank): while not, other paths stay valid.
int treeput(const CbtHandle* h, const CbtItem& item, const std::vector<CbtStep>& path);
int treeremove(const CbtHandle* h, const std::vector<CbtStep>& path, CbtNode& leaf, int pos, bool* reshaped);

// The leftmost leaf under a block (the block itself when it is a leaf).
int leftmostleaf(CbtFile* f, int32_t block, int32_t* leaf);
// The separator item of a block: the first entry of its leftmost leaf, with the
// block as its child. The key bytes are copied into store.
int separatoritem(CbtFile* f, int32_t block, CbtItem* item, std::vector<uint8_t>* store);

// A block for a new node, pinned: the first of the free chain, else one past the
// last block, written at once so that the file grows.
int blockalloc(CbtFile* f, CbtNode* n);
// Puts a pinned node onto the free chain: unlinks it from its level's chain (and
// from firstleaf/lastleaf) and marks it free. The caller gives it back.
int blockfree(CbtFile* f, CbtNode& n);

// Changes to one pinned node. The fit test is 1 (fits), 0 or -1. At position -1 of
// an internal node the item becomes firstchild and the old firstchild gets its
// separator at position 0. In a leaf, cursors on the node are kept on their entries.
int nodefits(CbtFile* f, const CbtNode& n, const CbtItem& item, int p);
// REQUIRES: the item fits at p.
int nodeputitem(CbtFile* f, CbtNode& n, const CbtItem& item, int p);
// Removes entry p (-1: firstchild, whose place the child of entry 0 takes).
void nodetakeitem(CbtFile* f, CbtNode& n, int p);

// Whether the key at p or p - 1 of a leaf compares equal to the item's: only these
// two neighbours decide whether a duplicate key is refused.
bool equalneighbour(const CbtHandle* h, const CbtNode& n, const CbtItem& item, int p);
// The position for the item in a node, with the test an internal node needs at
// position 0: the item goes before firstchild (-1) when it sorts before the first
// entry under it. 1, or -1 with cbterrno 18 when an equal entry is there.
int insertposition(const CbtHandle* h, CbtFile* f, const CbtNode& n, const CbtItem& item, int* pos);

// Places the item into the node at block, which lies under parent (0: on the root's
// level, where nothing shifts). Result PLACED, SPLIT, SHIFTED or SHIFTPLACED, or -1;
// *where is the block that holds the item afterwards.
int nodeinsert(const CbtHandle* h, const CbtItem& item, int32_t block, int32_t parent, int32_t* where);
// Splits the pinned node n, whose overflow shifting did not cure, and places the
// item. Takes over n: it is given back on every path.
int nodesplit(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where);
// Shifting entries of the pinned node n into its right or left neighbour under the
// same parent: PLACED (nothing moved), SHIFTED, SHIFTPLACED or -1. n stays pinned.
int shiftright(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where);
int shiftleft(const CbtHandle* h, const CbtItem& item, CbtNode& n, int p, int32_t parent, int32_t* where);

// The cursors of every handle on the file follow the entries of a leaf:
// an entry inserted at p;
void cursorsinserted(const CbtFile* f, int32_t leaf, int p);
// the entry at p removed, count entries left; cursors on it go to the next entry;
void cursorsremoved(const CbtFile* f, int32_t leaf, int p, int count, int32_t next);
// the leaf freed: cursors on it go to the first entry of next (0: after the last);
void cursorsfreed(const CbtFile* f, int32_t leaf, int32_t next);
// entries from position from on moved to another leaf, each to its position + delta;
void cursorsmoved(const CbtFile* f, int32_t leaf, int from, int32_t to, int delta);
// one entry moved.
void cursormovedone(const CbtFile* f, int32_t leaf, int index, int32_t to, int toindex);
