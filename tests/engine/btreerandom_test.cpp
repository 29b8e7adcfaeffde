// Random sequences of insertions, deletions, replacements and cursor moves on one
// tree through several handles, against an in-memory model: after every step the
// tree checker must pass, the leaf chain must hold exactly the model's entries
// with their exact key bytes, every cursor must be on the entry the model says,
// and no block may stay pinned. Keys come with many duplicates and case variants
// that compare equal but keep their own bytes.
//
// BTREE_SEED sets the seed (printed on every run); the disabled Soak test runs
// BTREE_OPS steps (scripts/soak-btree).
#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "btreefixture.h"

namespace {

uint64_t envnumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

struct Config {
    int16_t blocksize;
    int16_t buffers;
    int most;  // the model grows to about this many entries, then shrinks again
};

std::string describe(const Entry& e) {
    std::ostringstream s;
    s << '"';
    for (unsigned char c : e.key)
        if (c >= 0x20 && c < 0x7F)
            s << c;
        else
            s << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    s << "\"/" << e.key.size() << " #" << e.rec;
    return s.str();
}

// Where the model says a cursor is.
struct Cursor {
    int state = -2;
    Entry on;
};

class RandomTree : public BtreeTest {
   protected:
    using Model = std::set<Entry, EntryLess>;
    static constexpr int HANDLES = 3;

    void run(const Config& config, uint64_t seed, uint64_t steps) {
        std::cout << "btree random: block size " << config.blocksize << ", " << config.buffers << " buffers, seed "
                  << seed << ", " << steps << " steps" << std::endl;
        rng.seed(seed);
        maxkey = config.blocksize - 28;
        handles[0] = make(config.blocksize, config.buffers);
        ASSERT_NE(handles[0], nullptr);
        openrest();
        bool growing = true;
        for (step = 0; step < steps; ++step) {
            const size_t size = model.size();
            if (growing && size >= static_cast<size_t>(config.most)) growing = false;
            if (!growing && size <= static_cast<size_t>(config.most / 10)) growing = true;
            const int which = pick(HANDLES);
            const int roll = pick(1000);
            const int inserts = growing ? 560 : 260;
            if (roll < inserts)
                doinsert(which);
            else if (roll < 820)
                dodelete(which);
            else if (roll < 950)
                doreplace(which);
            else if (roll < 998)
                domove(which);
            else
                reopen();
            verify();
            if (HasFailure()) {
                ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << lastop;
                return;
            }
            if (steps >= 200000 && step % 100000 == 0)
                std::cout << "  step " << step << ": " << model.size() << " entries" << std::endl;
            tallest = std::max<int>(tallest, handles[0]->file->height);
            largest = std::max(largest, model.size());
        }
        std::cout << "  up to " << largest << " entries, height up to " << tallest << ", "
                  << handles[0]->file->lastblock << " blocks" << std::endl;
    }

    int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }

    void openrest() {
        for (int i = 1; i < HANDLES; ++i) handles[i] = another();
        scanner = another();
        for (auto& c : cursors) c = Cursor{};
        forward = true;
    }

    void reopen() {
        lastop = "close and reopen";
        for (auto* h : handles) ASSERT_EQ(cbtclose(h), 1);
        ASSERT_EQ(cbtclose(scanner), 1);
        handles[0] = another();
        ASSERT_NE(handles[0], nullptr);
        openrest();
    }

    static std::string casevariant(std::string s) {
        for (char& c : s) {
            const auto u = static_cast<unsigned char>(c);
            if (((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) && (u & 1)) c = static_cast<char>(u ^ 0x20);
        }
        return s;
    }

    std::string newkey() {
        const int q = pick(100);
        int length;
        if (q < 5)
            length = 0;
        else if (q < 70)
            length = 1 + pick(6);
        else if (q < 90)
            length = pick(std::min(40, maxkey) + 1);
        else
            length = pick(maxkey + 1);
        // Few letters, so that keys collide; and the bytes around the folded range.
        static const unsigned char odd[] = {0x00, 0x40, 0x41, 0x5A, 0x5B, 0x60, 0x61, 0x7A, 0x7B, 0x7F, 0xFE, 0xFF};
        std::string key;
        for (int i = 0; i < length; ++i) {
            const int c = pick(20);
            key += c < 17 ? "aAbBa"[c % 5] : static_cast<char>(odd[pick(sizeof odd)]);
        }
        return key;
    }

    std::string randomkey() {
        const int r = pick(100);
        std::string key;
        if (!pool.empty() && r < 35)
            key = pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))];
        else if (!pool.empty() && r < 65) {
            // A variant of a key, rerolled until it differs when it has letters to vary.
            key = pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))];
            for (char& c : key) {
                const auto u = static_cast<unsigned char>(c);
                if (((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) && pick(2)) c = static_cast<char>(u ^ 0x20);
            }
        } else {
            key = newkey();
            if (pool.size() < 300)
                pool.push_back(key);
            else
                pool[static_cast<size_t>(pick(300))] = key;
        }
        if (pick(500) == 0) key.append(static_cast<size_t>(maxkey + 1 - static_cast<int>(key.size()) + pick(3)), 'a');
        return key;
    }

    int32_t randomrec() { return pick(10) == 0 ? static_cast<int32_t>(rng()) : pick(16) - 3; }

    // An entry of the model (by position), or a random one.
    Entry someentry(bool existing) {
        if (existing && !model.empty()) {
            auto it = model.begin();
            std::advance(it, pick(static_cast<int>(model.size())));
            Entry e = *it;
            if (pick(4) == 0) e.key = casevariant(e.key);  // found by the comparison all the same
            return e;
        }
        return {randomkey(), randomrec()};
    }

    bool present(const Entry& e) const { return model.count(e) != 0; }
    bool equalkey(const std::string& key) const {
        auto it = model.lower_bound({key, INT32_MIN});
        return it != model.end() && cbtcompare(bytes(it->key), len(it->key), bytes(key), len(key)) == 0;
    }

    // Cursors on an entry that goes move to the entry after it.
    void leaving(const Entry& e) {
        auto after = model.upper_bound(e);
        for (auto& c : cursors)
            if (c.state == 1 && !EntryLess{}(c.on, e) && !EntryLess{}(e, c.on)) {
                if (after == model.end())
                    c = {-3, {}};
                else
                    c.on = *after;
            }
    }

    void expectcode(int r, int code) {
        EXPECT_EQ(r, -1);
        EXPECT_EQ(cbterrno, code);
    }

    void doinsert(int which) {
        const Entry e{randomkey(), randomrec()};
        const int16_t dups = pick(8) == 0 ? 0 : 1;
        lastop = "insert " + describe(e) + (dups ? "" : " without duplicates") + " by handle " + std::to_string(which);
        const int r = insert(handles[which], e.key, e.rec, dups);
        if (static_cast<int>(e.key.size()) > maxkey) {
            EXPECT_EQ(r, -1);
            return;
        }
        if (present(e))
            expectcode(r, CBT_EDUPENTRY);
        else if (!dups && equalkey(e.key)) {
            // Only the neighbours in the target leaf are looked at.
            if (r != 1) expectcode(r, CBT_EDUPKEY);
        } else
            EXPECT_EQ(r, 1) << "cbterrno " << cbterrno;
        if (r == 1) model.insert(e);
    }

    void dodelete(int which) {
        const Entry e = someentry(pick(10) != 0);
        lastop = "delete " + describe(e) + " by handle " + std::to_string(which);
        const int r = remove(handles[which], e.key, e.rec);
        if (model.empty())
            expectcode(r, CBT_EEMPTY);
        else if (!present(e))
            expectcode(r, CBT_ENOTFOUND);
        else {
            EXPECT_EQ(r, 1) << "cbterrno " << cbterrno;
            leaving(e);
            model.erase(e);
        }
    }

    void doreplace(int which) {
        const Entry old = someentry(pick(8) != 0);
        Entry nw;
        const int kind = pick(10);
        if (kind < 2)
            nw = {casevariant(old.key), old.rec};  // the same place, other bytes
        else if (kind < 3)
            nw = old;
        else if (kind < 4)
            nw = someentry(true);  // mostly present already
        else
            nw = {pick(3) ? randomkey() : old.key, pick(3) ? randomrec() : old.rec};
        const int16_t dups = pick(8) == 0 ? 0 : 1;
        lastop = "replace " + describe(old) + " by " + describe(nw) + (dups ? "" : " without duplicates") +
                 " by handle " + std::to_string(which);
        const int r =
            cbtreplace(handles[which], bytes(old.key), len(old.key), old.rec, bytes(nw.key), len(nw.key), nw.rec, dups);
        if (static_cast<int>(nw.key.size()) > maxkey) {
            EXPECT_EQ(r, -1);
            return;
        }
        if (old == nw) {
            EXPECT_EQ(r, 1);
            return;
        }
        const bool sameplace =
            old.rec == nw.rec && cbtcompare(bytes(old.key), len(old.key), bytes(nw.key), len(nw.key)) == 0;
        if (sameplace) {
            if (!present(old)) {
                expectcode(r, CBT_ENOTFOUND);
                return;
            }
        } else if (model.empty() || present(nw)) {
            expectcode(r, CBT_EDUPENTRY);
            return;
        } else if (!dups && equalkey(nw.key) && r == -1 && cbterrno == CBT_EDUPKEY) {
            return;  // refused for a neighbour in the leaf where the new entry belongs
        }
        if (!present(old)) {
            expectcode(r, CBT_ENOTFOUND);
            return;
        }
        EXPECT_EQ(r, 1) << "cbterrno " << cbterrno;
        if (r != 1) return;
        leaving(old);
        model.erase(old);
        model.insert(nw);
    }

    // A cursor operation, checked against the model.
    void domove(int which) {
        CbtHandle* h = handles[which];
        Cursor& c = cursors[which];
        int32_t rec = 12345;
        const int kind = pick(5);
        if (kind < 2) {
            const Entry probe = pick(2) ? someentry(true) : Entry{randomkey(), randomrec()};
            const bool withrec = kind == 1;
            lastop =
                std::string(withrec ? "findrec " : "find ") + describe(probe) + " by handle " + std::to_string(which);
            if (static_cast<int>(probe.key.size()) > maxkey) return;
            rec = probe.rec;
            const int r = withrec ? cbtfindrec(h, bytes(probe.key), len(probe.key), &rec)
                                  : cbtfind(h, bytes(probe.key), len(probe.key), &rec);
            auto it = model.lower_bound({probe.key, withrec ? probe.rec : 0});
            if (it == model.end()) {
                EXPECT_EQ(r, -3);
                c = {-3, {}};
                return;
            }
            const bool keyequal = cbtcompare(bytes(it->key), len(it->key), bytes(probe.key), len(probe.key)) == 0;
            EXPECT_EQ(r, keyequal && (!withrec || it->rec == probe.rec) ? 2 : 3);
            EXPECT_EQ(rec, it->rec);
            c = {1, *it};
            return;
        }
        if (kind == 2) {
            lastop = "next by handle " + std::to_string(which);
            const int r = cbtnext(h, &rec);
            Model::iterator it;
            if (c.state == -3)
                it = model.end();
            else if (c.state == -2)
                it = model.begin();
            else
                it = model.upper_bound(c.on);
            if (it == model.end()) {
                EXPECT_EQ(r, -3);
                c = {-3, {}};
            } else {
                EXPECT_EQ(r, 1);
                EXPECT_EQ(rec, it->rec);
                c = {1, *it};
            }
            return;
        }
        const bool last = kind == 4;
        lastop = std::string(last ? "last" : "prev") + " by handle " + std::to_string(which);
        const int r = last ? cbtlast(h, &rec) : cbtprev(h, &rec);
        if (!last && c.state == -2) {
            EXPECT_EQ(r, -2);
            return;
        }
        auto it = last || c.state == -3 ? model.end() : model.lower_bound(c.on);
        if (it == model.begin()) {
            EXPECT_EQ(r, -2);
            c = {-2, {}};
            return;
        }
        --it;
        EXPECT_EQ(r, 1);
        EXPECT_EQ(rec, it->rec);
        c = {1, *it};
    }

    void verify() {
        ASSERT_TRUE(nothingpinned());
        ASSERT_TRUE(treesound(handles[0]));
        // The whole tree, forward and backward in turn, with the exact key bytes.
        std::vector<Entry> seen;
        int32_t rec;
        for (;;) {
            const int r = forward ? cbtnext(scanner, &rec) : cbtprev(scanner, &rec);
            if (r != 1) {
                ASSERT_EQ(r, forward ? -3 : -2);
                break;
            }
            seen.push_back(current(scanner));
            ASSERT_LE(seen.size(), model.size()) << "more entries than the model holds";
        }
        if (!forward) std::reverse(seen.begin(), seen.end());
        forward = !forward;
        ASSERT_EQ(seen.size(), model.size());
        size_t i = 0;
        for (const Entry& e : model) {
            ASSERT_EQ(seen[i], e) << "entry " << i << ": " << describe(seen[i]) << " where the model has "
                                  << describe(e);
            ++i;
        }
        for (int k = 0; k < HANDLES; ++k) {
            const Entry at = current(handles[k]);
            const Cursor& c = cursors[k];
            if (c.state == 1)
                ASSERT_EQ(at, c.on) << "handle " << k << " is on " << describe(at) << ", not on " << describe(c.on);
            else
                ASSERT_EQ(at, (Entry{"<end>", c.state})) << "handle " << k << " is on " << describe(at);
        }
    }

    std::mt19937_64 rng;
    Model model;
    std::vector<std::string> pool;
    CbtHandle* handles[HANDLES] = {};
    CbtHandle* scanner = nullptr;
    Cursor cursors[HANDLES];
    bool forward = true;
    int maxkey = 0;
    uint64_t step = 0;
    std::string lastop;
    int tallest = 0;
    size_t largest = 0;
};

// Small blocks make nodes split, shift and merge all the time; 512 is the size of
// the engine's files, with keys up to 484 bytes.
const Config configs[] = {{64, 5, 250}, {128, 4, 400}, {512, 5, 900}};

TEST_F(RandomTree, Blocks64) { run(configs[0], envnumber("BTREE_SEED", 64), 4000); }
TEST_F(RandomTree, Blocks128) { run(configs[1], envnumber("BTREE_SEED", 128), 4000); }
TEST_F(RandomTree, Blocks512) { run(configs[2], envnumber("BTREE_SEED", 512), 3000); }

// Seed 18 once made a parent update put a separator at the end of the left
// neighbour and the following ones into that neighbour, which then shifted left
// itself and lost its own separator, left of the run the next level collected
// (at step 5973): nodes reachable only along their level's chain.
TEST_F(RandomTree, SeparatorsAfterOneInTheLeftNeighbour) { run(configs[0], 18, 6000); }

TEST_F(RandomTree, DISABLED_Soak) {
    const uint64_t seed = envnumber("BTREE_SEED", 1);
    const auto blocksize = static_cast<int16_t>(envnumber("BTREE_BLOCKSIZE", 64));
    Config config{blocksize, 5, blocksize >= 512 ? 900 : blocksize >= 128 ? 400 : 250};
    run(config, seed, envnumber("BTREE_OPS", 1000000));
}

}  // namespace
