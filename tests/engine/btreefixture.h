// Fixture for tests of the B+-tree: an index file of a chosen block size in a
// fresh directory, views of its node blocks, and whole-tree checks.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "byteorder.h"
#include "cbtcheck.h"
#include "cbtnode.h"
#include "enginefixture.h"

// One entry with the exact bytes of its key.
struct Entry {
    std::string key;
    int32_t rec;
    bool operator==(const Entry&) const = default;
    friend void PrintTo(const Entry& e, std::ostream* os) { *os << '"' << e.key << "\" #" << e.rec; }
};

// Keys of four bytes that sort as their numbers: "k100", "k101", ...
inline std::string numbered(int i) { return "k" + std::to_string(100 + i); }

inline const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
inline int16_t len(const std::string& s) { return static_cast<int16_t>(s.size()); }

// Entry order: key by the standard comparison, then record pointer.
struct EntryLess {
    bool operator()(const Entry& a, const Entry& b) const {
        int c = cbtcompare(bytes(a.key), len(a.key), bytes(b.key), len(b.key));
        return c != 0 ? c < 0 : a.rec < b.rec;
    }
};

// A copy of one node block, read through the cache.
struct NodeView {
    std::vector<uint8_t> data;
    int32_t block = 0;

    int32_t firstchild() const { return getle32(data.data()); }
    int32_t prev() const { return getle32(data.data() + 4); }
    int32_t next() const { return getle32(data.data() + 8); }
    int16_t count() const { return getle16(data.data() + 12); }
    int16_t keystart() const { return getle16(data.data() + 14); }
    bool leaf() const { return firstchild() == -1; }
    int slot() const { return leaf() ? 8 : 12; }
    const uint8_t* slotat(int i) const { return data.data() + 16 + i * slot(); }
    int16_t keyoff(int i) const { return getle16(slotat(i)); }
    int16_t keylen(int i) const { return getle16(slotat(i) + 2); }
    int32_t rec(int i) const { return getle32(slotat(i) + 4); }
    int32_t child(int i) const { return getle32(slotat(i) + 8); }
    std::string key(int i) const {
        return std::string(reinterpret_cast<const char*>(data.data() + keyoff(i)), static_cast<size_t>(keylen(i)));
    }
    std::vector<Entry> entries() const {
        std::vector<Entry> e;
        for (int i = 0; i < count(); ++i) e.push_back({key(i), rec(i)});
        return e;
    }
};

inline NodeView nodeview(CbtHandle* h, int32_t block) {
    NodeView v;
    v.block = block;
    uint8_t* p = blkget(h->file->bf, block);
    if (!p) {
        ADD_FAILURE() << "block " << block << " could not be read";
        v.data.assign(static_cast<size_t>(h->file->blocksize), 0);
        return v;
    }
    v.data.assign(p, p + h->file->blocksize);
    blkrelease(h->file->bf, p);
    return v;
}

inline testing::AssertionResult treesound(CbtHandle* h) {
    std::vector<std::string> problems;
    if (cbtcheck(h, &problems) == 1) return testing::AssertionSuccess();
    auto r = testing::AssertionFailure() << "cbterrno " << cbterrno;
    for (size_t i = 0; i < problems.size() && i < 20; ++i) r << "\n  " << problems[i];
    return r;
}

inline testing::AssertionResult nothingpinned() {
    int i = 0;
    for (const CacheBuffer* b = cbtpool()->lru; b; b = b->tomru, ++i)
        if (b->pins != 0)
            return testing::AssertionFailure() << "block " << b->block << " is pinned " << b->pins << " times";
    return testing::AssertionSuccess();
}

class BtreeTest : public EngineTest {
   protected:
    // A new index file of this block size on a pool of `buffers` buffers.
    CbtHandle* make(int16_t blocksize, int16_t buffers = 5) {
        EXPECT_EQ(cbtinit(buffers, 512), 1);
        CbtHandle* h = cbtcreate(file().c_str(), nullptr, blocksize);
        EXPECT_NE(h, nullptr) << "cbterrno " << cbterrno;
        return h;
    }
    CbtHandle* another() { return cbtopen(file().c_str(), nullptr); }
    std::string file() const { return path("TREE.IDX"); }

    static int insert(CbtHandle* h, const std::string& key, int32_t rec, int16_t dups = 1) {
        return cbtinsert(h, bytes(key), len(key), rec, dups);
    }
    static int remove(CbtHandle* h, const std::string& key, int32_t rec) {
        return cbtdelete(h, bytes(key), len(key), rec);
    }

    // All entries along the leaf chain, read by a handle of its own.
    std::vector<Entry> scan() {
        CbtHandle* s = another();
        std::vector<Entry> out;
        int32_t rec;
        while (cbtnext(s, &rec) == 1) {
            int16_t n = 0;
            cbtkeylen(s, &n);
            std::string key(static_cast<size_t>(n), '\0');
            cbtgetkey(s, reinterpret_cast<uint8_t*>(key.data()), n);
            out.push_back({key, rec});
        }
        cbtclose(s);
        return out;
    }

    // Reads every block of a small pool's file, the root first and the leaf last,
    // so that the pool keeps the leaf and has lost the root: a descent then reads.
    static void keeponly(CbtHandle* h, int32_t leaf) {
        nodeview(h, h->file->root);
        for (int32_t b = 1; b <= h->file->lastblock; ++b)
            if (b != leaf && b != h->file->root) nodeview(h, b);
        nodeview(h, leaf);
    }

    // The entry under a cursor, or the cursor's end state as rec with key "<end>".
    static Entry current(CbtHandle* h) {
        int32_t rec = 0;
        int r = cbtcurrent(h, &rec);
        if (r != 1) return {"<end>", r};
        int16_t n = 0;
        cbtkeylen(h, &n);
        std::string key(static_cast<size_t>(n), '\0');
        cbtgetkey(h, reinterpret_cast<uint8_t*>(key.data()), n);
        return {key, rec};
    }
};

// The bytes a node block should hold: header, slots, keys at given offsets, and
// zero everywhere else.
struct BlockBytes {
    std::vector<uint8_t> data;

    BlockBytes(int16_t size, int32_t firstchild, int32_t prev, int32_t next, int16_t count, int16_t keystart)
        : data(static_cast<size_t>(size), 0) {
        putle32(data.data(), firstchild);
        putle32(data.data() + 4, prev);
        putle32(data.data() + 8, next);
        putle16(data.data() + 12, count);
        putle16(data.data() + 14, keystart);
    }
    // Slot i of a leaf (child < 0) or of an internal node.
    BlockBytes& slot(int i, int16_t keyoff, int16_t keylen, int32_t rec, int32_t child = -1) {
        uint8_t* s = data.data() + 16 + i * (child < 0 ? 8 : 12);
        putle16(s, keyoff);
        putle16(s + 2, keylen);
        putle32(s + 4, rec);
        if (child >= 0) putle32(s + 8, child);
        return *this;
    }
    BlockBytes& key(int16_t offset, const std::string& k) {
        std::memcpy(data.data() + offset, k.data(), k.size());
        return *this;
    }
};

inline testing::AssertionResult sameblock(const NodeView& v, const BlockBytes& want) {
    if (v.data == want.data) return testing::AssertionSuccess();
    auto r = testing::AssertionFailure() << "block " << v.block << " differs at";
    int shown = 0;
    for (size_t i = 0; i < v.data.size() && i < want.data.size() && shown < 12; ++i)
        if (v.data[i] != want.data[i]) {
            r << " [" << i << "] " << static_cast<int>(v.data[i]) << " not " << static_cast<int>(want.data[i]) << ";";
            ++shown;
        }
    return r;
}

// The tree level by level, as "[a b] [c d]" for leaves and "(a b)" for internal
// nodes (their separators' keys), one line per level.
inline std::string shape(CbtHandle* h) {
    std::string out;
    std::vector<int32_t> level;
    if (h->file->root != 0) level.push_back(h->file->root);
    while (!level.empty()) {
        std::vector<int32_t> below;
        for (size_t n = 0; n < level.size(); ++n) {
            const NodeView v = nodeview(h, level[n]);
            out += n ? " " : "";
            out += v.leaf() ? "[" : "(";
            for (int i = 0; i < v.count(); ++i) out += (i ? " " : "") + v.key(i);
            out += v.leaf() ? "]" : ")";
            if (!v.leaf()) {
                below.push_back(v.firstchild());
                for (int i = 0; i < v.count(); ++i) below.push_back(v.child(i));
            }
        }
        out += "\n";
        level = below;
    }
    return out;
}
