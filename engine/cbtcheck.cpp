// The tree checker. It reads every block once into a copy of its own and trusts
// nothing in it: each fault found is put into words, and a block whose layout is
// broken is not followed further.
#include "cbtcheck.h"

#include <algorithm>
#include <string>

#include "cbtnode.h"
#include "osfile.h"

namespace {

// An entry as a bound of a key range; none = unbounded.
struct Bound {
    // compareitem does not look at this flag, so callers test it first; key and recptr mean
    // nothing while it is true.
    bool none = true;
    std::string key;
    int32_t recptr = 0;
};

// A node still to be looked at, with the half-open range [lo, hi) that the separators above it
// leave to its entries.
struct Visit {
    int32_t block;
    Bound lo;  // entries sort at or after it
    Bound hi;  // and before it
};

struct Checker {
    const CbtHandle* h;
    CbtFile* f;
    std::vector<std::string>* problems;
    // Counted even when problems is null, so the verdict does not depend on the caller wanting the
    // texts.
    int faults = 0;
    int32_t blocks = 0;              // blocks the file holds on disk
    int32_t known = 0;               // blocks looked at: 0 .. known - 1
    std::vector<uint8_t> state;      // per block: 0 unseen, 1 in the tree, 2 on the free chain
    std::vector<uint8_t> copy;       // the block being looked at
    std::vector<int32_t> leafcount;  // per block: entries of a leaf in the tree, else -1

    void fault(const std::string& text) {
        ++faults;
        if (problems) problems->push_back(text);
    }
};

std::string blk(int32_t b) { return "block " + std::to_string(b); }

// Reads the block into c.copy; false (with the fault noted) when it cannot be.
bool readblock(Checker& c, int32_t block) {
    // Both limits are needed: lastblock comes from the header and blocks from the file's size, and
    // in a damaged file the two can disagree. Block 0 is the header, so it is refused as a node.
    if (block < 1 || block > c.f->lastblock || block >= c.blocks) {
        c.fault(blk(block) + " lies outside the file");
        return false;
    }
    uint8_t* data = blkget(c.f->bf, block);
    if (!data) {
        c.fault(blk(block) + " could not be read");
        return false;
    }
    // The buffer is given back as soon as its bytes are copied, so none of the early exits further
    // on has to release anything.
    c.copy.assign(data, data + c.f->blocksize);
    blkrelease(c.f->bf, data);
    return true;
}

// The node points into c.copy, which the next readblock overwrites. Whatever must outlive that,
// such as a bound for a child, has to be copied out first.
CbtNode copynode(Checker& c, int32_t block) { return {c.copy.data(), block, c.f->blocksize}; }

// Entries are ordered by key and then by record number, so equal keys with records 5 and 9 compare
// as -1. The ordering is that of the handle being checked, so a handle opened with another compare
// function may report order faults in the same file.
int compareitem(const Checker& c, const uint8_t* key, int16_t len, int32_t rec, const Bound& b) {
    int r = c.h->compare(key, len, reinterpret_cast<const uint8_t*>(b.key.data()), static_cast<int16_t>(b.key.size()));
    if (r != 0) return r < 0 ? -1 : 1;
    return rec < b.recptr ? -1 : rec > b.recptr ? 1 : 0;
}

// The key bytes are copied because bounds are used after c.copy has been refilled. REQUIRES:
// layout has accepted the node, since the entry's offset and length are used as they stand.
Bound boundof(const CbtNode& n, int i) {
    return {false, std::string(reinterpret_cast<const char*>(entrykey(n, i)), static_cast<size_t>(entrykeylen(n, i))),
            entryrecptr(n, i)};
}

// 0 stands for no link and passes. A child of 0 therefore gets through layout and is caught in
// walktree by its range test.
bool linkok(const Checker& c, int32_t b) { return b == 0 || (b >= 1 && b <= c.f->lastblock); }

// The layout of one node; false when it cannot be looked into further.
bool layout(Checker& c, const CbtNode& n) {
    // The tests build on one another: count is bounded before slots are read, keystart before key
    // offsets, and an entry's offset and length before its bytes are compared. A fault that would
    // make later reads meaningless returns at once; others clear ok and let the rest of the node
    // be examined.
    const std::string at = blk(n.block);
    // firstchild also tells the kind of node: CBT_FREE and CBT_LEAF are markers, and other values
    // are taken as the block of the leftmost child.
    const int32_t first = nodefirstchild(n);
    const bool leaf = first == CBT_LEAF;
    bool ok = true;
    if (first == CBT_FREE) {
        c.fault(at + " is in the tree but marked free");
        return false;
    }
    if (!leaf && !linkok(c, first)) {
        c.fault(at + ": firstchild " + std::to_string(first) + " lies outside the file");
        ok = false;
    }
    if (!linkok(c, nodeprev(n)) || !linkok(c, nodenext(n))) {
        c.fault(at + ": prevnode or nextnode lies outside the file");
        ok = false;
    }
    const int size = n.size, slot = leaf ? CBT_LEAFSLOT : CBT_INNERSLOT;
    const int count = nodecount(n), keystart = nodekeystart(n);
    // An internal node may have no entries, as it still has its first child; a leaf in the tree
    // must have at least one. The upper limit keeps the slots inside the block.
    if (count < (leaf ? 1 : 0) || count > (size - CBT_NODEHEADER) / slot) {
        c.fault(at + ": count " + std::to_string(count) + " is impossible for a " + (leaf ? "leaf" : "internal node"));
        return false;
    }
    if (keystart < CBT_NODEHEADER + slot * count || keystart > size) {
        c.fault(at + ": keystart " + std::to_string(keystart) + " overlaps the slots or lies outside the block");
        return false;
    }
    // Leaving here also keeps the test of the last key, after the loop, from reading entry -1.
    if (count == 0) {
        if (keystart != size) c.fault(at + ": no entries but keystart is not the block size");
        return ok && keystart == size;
    }
    // Where the next key must start. With keystart 480 and size 512, a 10-byte key lies at 480, a
    // second entry with the same key shares offset 480, and the next key is expected at 490; if it
    // has 22 bytes it ends at 512, as the last key must.
    int expect = keystart;
    for (int i = 0; i < count; ++i) {
        const int off = entrykeyoff(n, i), len = entrykeylen(n, i);
        const std::string entry = at + " entry " + std::to_string(i);
        if (len < 0 || off < keystart || off + len > size) {
            c.fault(entry + ": key bytes lie outside the key area");
            return false;
        }
        if (i > 0) {
            const int poff = entrykeyoff(n, i - 1), plen = entrykeylen(n, i - 1);
            // Both keys can be read here: this entry has just passed the bounds test and the one
            // before passed it in the previous round.
            const bool identical =
                keysame(n.data + poff, static_cast<int16_t>(plen), n.data + off, static_cast<int16_t>(len));
            const bool shares = off == poff && len == plen;
            if (identical && !shares) {
                c.fault(entry + ": repeats the key of the entry before instead of sharing its copy");
                ok = false;
            } else if (!shares)
                expect = poff + plen;
            else
                expect = poff;
        }
        if (off != expect) {
            c.fault(entry + ": key at offset " + std::to_string(off) + " where " + std::to_string(expect) +
                    " was expected (keys must be packed in entry order)");
            return false;
        }
        if (!leaf && !linkok(c, entrychild(n, i))) {
            c.fault(entry + ": child lies outside the file");
            ok = false;
        }
    }
    // Together with the start at keystart and the packing checked above, this shows that the key
    // area has neither gaps nor leftover bytes.
    if (entrykeyoff(n, count - 1) + entrykeylen(n, count - 1) != size) {
        c.fault(at + ": the last key does not end at the end of the block");
        return false;
    }
    return ok;
}

// Order within the node and against the range the parent gives it.
void order(Checker& c, const CbtNode& n, const Visit& v) {
    const std::string at = blk(n.block);
    for (int i = 0; i < nodecount(n); ++i) {
        const uint8_t* key = entrykey(n, i);
        const int16_t len = entrykeylen(n, i);
        const int32_t rec = entryrecptr(n, i);
        if (i > 0) {
            const Bound before = boundof(n, i - 1);
            // Equality is a fault too: entries may share a key, but then their record numbers must
            // rise.
            if (compareitem(c, key, len, rec, before) <= 0)
                c.fault(at + " entry " + std::to_string(i) + " does not sort after the entry before it");
        }
        // An entry equal to the lower separator belongs to this node, one equal to the upper
        // separator to the next node on the right.
        if ((!v.lo.none && compareitem(c, key, len, rec, v.lo) < 0) ||
            (!v.hi.none && compareitem(c, key, len, rec, v.hi) >= 0))
            c.fault(at + " entry " + std::to_string(i) + " lies outside the range its parent's separators give it");
    }
}

// The tree level by level from the root, each node against the range its
// parent gives it, each level's chain against the order of its nodes.
void walktree(Checker& c) {
    CbtFile* f = c.f;
    if (f->root == 0) {
        if (f->height != 0 || f->firstleaf != 0 || f->lastleaf != 0)
            c.fault("the tree is empty but height, firstleaf or lastleaf is not 0");
        return;
    }
    if (f->height < 1) {
        c.fault("the tree has a root but height " + std::to_string(f->height));
        return;
    }
    // The root starts with both bounds unset, so nothing limits its entries but their own order.
    std::vector<Visit> level{{f->root, {}, {}}};
    int depth = 0;
    for (; !level.empty(); ++depth) {
        if (depth >= f->height) {
            c.fault("nodes below depth " + std::to_string(f->height - 1) + " (the height is " +
                    std::to_string(f->height) + ")");
            break;
        }
        const bool bottom = depth == f->height - 1;
        std::vector<Visit> below;
        // These three run in parallel and hold just the nodes whose layout was sound. A node
        // skipped above is missing from them, so its neighbours' links may be reported as well.
        std::vector<int32_t> blocks;
        std::vector<int32_t> prevs, nexts;
        Bound lastentry;  // the last entry of the leaf before, along the level
        for (const Visit& v : level) {
            const std::string at = blk(v.block);
            // This has to precede the look into c.state, which has entries for blocks 0 to known -
            // 1.
            if (v.block < 1 || v.block >= c.known) {
                c.fault(at + " is in the tree but lies outside the file");
                continue;
            }
            // Besides shared children this stops cycles: a child link leading back up meets a
            // block already marked and is not followed.
            if (c.state[static_cast<size_t>(v.block)] != 0) {
                c.fault(at + " is reached twice in the tree");
                continue;
            }
            // Marked before it is read, so that an unreadable or broken block is not also reported
            // by walkfreechain as belonging nowhere. The blocks below it are not reached, however,
            // and can be reported there.
            c.state[static_cast<size_t>(v.block)] = 1;
            if (!readblock(c, v.block)) continue;
            const CbtNode n = copynode(c, v.block);
            if (!layout(c, n)) continue;
            blocks.push_back(v.block);
            prevs.push_back(nodeprev(n));
            nexts.push_back(nodenext(n));
            const bool leaf = nodeisleaf(n);
            if (leaf != bottom) {
                c.fault(at + (leaf ? " is a leaf at depth " : " is an internal node at depth ") +
                        std::to_string(depth) + " but the leaves lie at depth " + std::to_string(f->height - 1));
                continue;
            }
            order(c, n, v);
            const int count = nodecount(n);
            if (leaf) {
                // Set for sound leaves at the right depth and nowhere else, so checkcursors can
                // take a value of 0 or more as proof of such a leaf.
                c.leafcount[static_cast<size_t>(v.block)] = count;
                if (!lastentry.none &&
                    compareitem(c, entrykey(n, 0), entrykeylen(n, 0), entryrecptr(n, 0), lastentry) <= 0)
                    c.fault(at +
                            ": its first entry does not sort after the last entry of the leaf "
                            "before it");
                lastentry = boundof(n, count - 1);
                continue;
            }
            // The separators cut the node's own range into one piece per child. A node with range
            // [10, 40) and entries 20 and 30 gives its first child [10, 20), the child of entry 0
            // [20, 30) and the child of entry 1 [30, 40). Without entries the first child inherits
            // the whole range.
            below.push_back({nodefirstchild(n), v.lo, count > 0 ? boundof(n, 0) : v.hi});
            for (int i = 0; i < count; ++i)
                below.push_back({entrychild(n, i), boundof(n, i), i + 1 < count ? boundof(n, i + 1) : v.hi});
        }
        // The level's chain runs through its nodes in tree order, both ways.
        for (size_t i = 0; i < blocks.size(); ++i) {
            // For a level of blocks 4, 7 and 9, block 7 must link back to 4 and on to 9, while 4
            // has prevnode 0 and 9 has nextnode 0.
            const int32_t wantprev = i > 0 ? blocks[i - 1] : 0, wantnext = i + 1 < blocks.size() ? blocks[i + 1] : 0;
            if (prevs[i] != wantprev)
                c.fault(blk(blocks[i]) + ": prevnode is " + std::to_string(prevs[i]) + ", not " +
                        std::to_string(wantprev));
            if (nexts[i] != wantnext)
                c.fault(blk(blocks[i]) + ": nextnode is " + std::to_string(nexts[i]) + ", not " +
                        std::to_string(wantnext));
        }
        if (bottom && !blocks.empty() && (f->firstleaf != blocks.front() || f->lastleaf != blocks.back()))
            c.fault("firstleaf " + std::to_string(f->firstleaf) + " and lastleaf " + std::to_string(f->lastleaf) +
                    " are not the ends of the leaf chain (" + std::to_string(blocks.front()) + ", " +
                    std::to_string(blocks.back()) + ")");
        level = std::move(below);
    }
    if (depth < f->height && c.faults == 0) c.fault("the tree ends above its height " + std::to_string(f->height));
}

// The free chain: free blocks only, none in the tree, no loop; then every block
// must have been met once.
void walkfreechain(Checker& c) {
    // REQUIRES: walktree has run, because the marks it left in c.state tell tree blocks from
    // blocks not yet met. Each step either stops or marks one more block below known, so the walk
    // ends even on a looping chain.
    CbtFile* f = c.f;
    int32_t b = f->freelist;
    while (b != 0) {
        if (b < 1 || b >= c.known) {
            c.fault("the free chain reaches " + blk(b) + ", outside the file");
            break;
        }
        if (c.state[static_cast<size_t>(b)] == 1) {
            c.fault(blk(b) + " is in the tree and on the free chain");
            break;
        }
        // A chain 5, 8, 5 is caught on the second visit to 5, which was marked 2 on the first.
        if (c.state[static_cast<size_t>(b)] == 2) {
            c.fault("the free chain loops at " + blk(b));
            break;
        }
        c.state[static_cast<size_t>(b)] = 2;
        if (!readblock(c, b)) break;
        const CbtNode n = copynode(c, b);
        // The walk goes on after this fault. The link read from such a block may be meaningless,
        // but the tests at the top of the loop hold it to blocks inside the file that were not met
        // before.
        if (!nodeisfree(n)) c.fault(blk(b) + " is on the free chain but not marked free");
        b = nodenextfree(n);
    }
    // Block 0, the header, is left out. When either walk was cut short, the blocks it did not
    // reach are listed here one by one, so a single broken link can produce many of these faults.
    for (int32_t i = 1; i < c.known; ++i)
        if (c.state[static_cast<size_t>(i)] == 0) c.fault(blk(i) + " is neither in the tree nor on the free chain");
}

// Cursors lie on entries of leaves in the tree, or at an end.
void checkcursors(Checker& c) {
    CbtFile* f = c.f;
    for (const CbtHandle* o = cbthandles; o; o = o->next) {
        if (o->file != f) continue;
        if (o->state == 1) {
            const bool inleaf = o->block >= 1 && o->block < c.known && c.leafcount[static_cast<size_t>(o->block)] >= 0;
            // inleaf is tested first because a cursor's block may lie outside leafcount; the last
            // comparison is reached just when the block is a valid index.
            if (!inleaf || o->index < 0 || o->index >= c.leafcount[static_cast<size_t>(o->block)])
                c.fault("a cursor is on " + blk(o->block) + " index " + std::to_string(o->index) +
                        ", not an entry of a leaf");
        } else if ((o->state != -2 && o->state != -3) || o->block != -1 || o->index != -1)
            c.fault("a cursor has state " + std::to_string(o->state) + " at " + std::to_string(o->block) + ", " +
                    std::to_string(o->index));
    }
}

}  // namespace

// Returns 1 when no fault was found. -1 means either faults or a handle that cbtvalid refused; in
// the latter case problems and freeblocks are left untouched. Texts are appended to problems,
// which is not cleared first.
int cbtcheck(CbtHandle* handle, std::vector<std::string>* problems, long* freeblocks) {
    cbterrno = CBT_OK;
    if (cbtvalid(handle) < 0) return -1;
    // The values follow the order of Checker's fields, so a field added or moved there must be
    // matched here.
    Checker c{handle, handle->file, problems, 0, 0, 0, {}, {}, {}};
    CbtFile* f = c.f;
    const int64_t bytes = ossize(f->bf->fd);
    // A partial block at the end does not count: 5000 bytes in blocks of 512 make 9 blocks. If the
    // size cannot be had, the file is taken to hold none, and any root is then reported as outside
    // it.
    c.blocks = bytes < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(bytes / f->blocksize, INT32_MAX));
    if (f->lastblock < 0) c.fault("lastblock is negative");
    if (f->lastblock >= c.blocks)
        c.fault("lastblock " + std::to_string(f->lastblock) + " lies beyond the end of the file (" +
                std::to_string(c.blocks) + " blocks)");
    // The blocks that both the header and the disk vouch for: lastblock 9 with 8 blocks on disk
    // gives 8, blocks 0 to 7. The sum is formed in 64 bits because lastblock may be INT32_MAX, and
    // a negative lastblock gives 0.
    c.known = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(int64_t{f->lastblock} + 1, c.blocks)));
    c.state.assign(static_cast<size_t>(c.known), 0);
    c.leafcount.assign(static_cast<size_t>(c.known), -1);

    // The order matters: the free chain is judged against the marks walktree leaves in state, and
    // the cursors against its leafcount.
    walktree(c);
    walkfreechain(c);
    checkcursors(c);
    // Counts the blocks actually reached along the chain, so the number is too low when the walk
    // broke off at a fault.
    if (freeblocks) *freeblocks = static_cast<long>(std::count(c.state.begin(), c.state.end(), 2));
    return c.faults == 0 ? 1 : -1;
}
