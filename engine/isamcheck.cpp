/*
 * Checks an open database in two passes and weighs the results against each other. The data file
 * is walked first and its records and free spans are noted by offset; the index tree is walked
 * second, and its entries are compared with those notes, so the order cannot be swapped. The
 * entries found for free spans are counted on the way and judged once both passes are done. Damage
 * becomes a line in the caller's problem list and the check goes on as far as it can, while -1 is
 * kept for a check that could not run.
 */
#include "isamcheck.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "cbtcheck.h"
#include "isamint.h"

namespace {

// Filled by scandata, except for the two counters, which scantree raises and isamcheck reads at
// the end. The maps are keyed by the offset of a span's length word, the number by which index
// entries name a record.
struct Scan {
    std::map<int32_t, std::vector<std::string>> records;
    std::map<int32_t, int16_t> spans;        // free spans: offset → size
    std::map<int32_t, int> byplace, bysize;  // entries seen per free span
};

std::string at(int64_t offset) { return std::to_string(offset); }

// Walks the data file span by span.
int scandata(IsamDb* db, Scan* s, std::vector<std::string>* problems, IsamStats* st) {
    int64_t size;
    if (isamdatsize(db, &size) != 1) return -1;
    if (size < db->firstrecord) {
        problems->push_back("data file: shorter than its header");
        return 1;
    }
    std::vector<char> body;
    // Spans lie end to end, so a span's start is known only from the length before it. A bad
    // length therefore ends the walk, with 1, because the damage is a finding and not a failure to
    // check.
    for (int64_t off = db->firstrecord; off < size;) {
        int16_t len;
        if (off > INT32_MAX) {
            problems->push_back("data file: span at " + at(off) + " lies beyond the offsets a record can have");
            return 1;
        }
        int r = isamdatlength(db, static_cast<int32_t>(off), &len);
        if (r < 0) return -1;
        // INT16_MIN is refused with zero because its positive value, 32768, does not fit the
        // int16_t in which span sizes are kept.
        if (r == 0 || len == 0 || len == INT16_MIN) {
            problems->push_back("data file: span at " + at(off) + " has no valid length word");
            return 1;
        }
        int n = len < 0 ? -len : len;
        // The length word's 2 bytes are not counted in n: in a file of 120 bytes a span at 100 may
        // have n = 18, ending exactly at 120, but not 19.
        if (off + 2 + n > size) {
            problems->push_back("data file: span at " + at(off) + " of " + std::to_string(n) +
                                " bytes runs past the end of the file");
            return 1;
        }
        auto o = static_cast<int32_t>(off);
        // The sign tells the kind of span: -40 is a free span of 40 bytes, 40 a record of 40
        // bytes.
        if (len < 0) {
            s->spans[o] = static_cast<int16_t>(n);
        } else {
            // The extra zero byte stops the last string inside the buffer when the record lacks
            // its final NUL. With n = 3 and the bytes "abc", p becomes 4, and p > n below reports
            // the record.
            body.assign(static_cast<size_t>(n) + 1, 0);
            if (isamdatread(db, off + 2, body.data(), n) != 1) return -1;
            std::vector<std::string> values;
            size_t p = 0;
            while (values.size() < static_cast<size_t>(db->nfields) && p < static_cast<size_t>(n)) {
                values.emplace_back(&body[p]);
                p += values.back().size() + 1;
            }
            if (values.size() < static_cast<size_t>(db->nfields) || p > static_cast<size_t>(n))
                problems->push_back("data file: record at " + at(off) + " holds fewer than " +
                                    std::to_string(db->nfields) + " values");
            else if (static_cast<size_t>(n) > p + 2)
                problems->push_back("data file: record at " + at(off) + " has " + std::to_string(n - p) +
                                    " unused bytes (at most 2 expected)");
            // A record found short is kept too, padded with empty values, so that its index
            // entries are not also reported as pointing nowhere and every key field can be looked
            // up.
            values.resize(static_cast<size_t>(db->nfields));
            s->records[o] = std::move(values);
            ++st->records;
            st->recordbytes += n + 2;
        }
        off += n + 2;
    }
    return 1;
}

// Takes the first byte as the highest: 01 2C gives 1, then 1 * 256 + 44 = 300. A count above 4
// would push the first bytes out of the result.
uint32_t bigendian(const std::vector<uint8_t>& k, size_t from, size_t count) {
    uint32_t v = 0;
    for (size_t i = 0; i < count; ++i) v = v << 8 | k[from + i];
    return v;
}

// The length of a record's key under an index: the id byte, each key value with its NUL.
long keylength(const IsamIndex* x, const std::vector<std::string>& values) {
    // Only adds up sizes, so it also answers for keys too long to be built. The values "ab" and
    // "c" give 1 + 3 + 2 = 6.
    long n = 1;
    for (int16_t f : x->keyfields) n += static_cast<long>(values[static_cast<size_t>(f)].size()) + 1;
    return n;
}

IsamIndex* byid(IsamDb* db, int id) {
    for (IsamIndex* x = db->indexes; x; x = x->next)
        if (x->id == id) return x;
    return nullptr;
}

// Walks every entry of the tree once, in order.
int scantree(IsamDb* db, Scan* s, std::vector<std::string>* problems, IsamStats* st) {
    // A handle of its own keeps the walk from moving the position held in db->dir.
    CbtHandle* h = cbtopen(db->idxname.c_str(), nullptr);
    if (!h) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    std::vector<std::string> treeproblems;
    long freeblocks = -1;
    if (cbtcheck(h, &treeproblems, &freeblocks) != 1 && treeproblems.empty())
        treeproblems.push_back("cannot be checked");
    for (const std::string& p : treeproblems) problems->push_back("index tree: " + p);
    st->height = h->file->height;
    st->blocks = h->file->lastblock;
    st->freeblocks = freeblocks;
    // Keys are built in the key buffer before the tree takes them.
    st->longestkey = std::min<long>(cbtmaxkey(h->file->blocksize), static_cast<long>(isamkey.size()));
    std::set<std::pair<int, int32_t>> keyed;  // (index id, record) pairs seen
    std::vector<uint8_t> key, prev, built(isamkey.size());
    int32_t prevrec = 0;
    bool first = true;
    int result = 1;
    std::set<int> defined;
    for (;;) {
        int32_t rec;
        int r = cbtnext(h, &rec);
        // -3 is the normal end of the entries. The other exits from this loop add a problem first
        // and leave result at 1.
        if (r == -3) break;
        int16_t len;
        if (r == -1 && cbterrno == CBT_ECHAIN) {
            problems->push_back("index file: the leaf chain does not end");
            break;
        }
        if (r != 1 || cbtkeylen(h, &len) != 1 || len < 0) {
            problems->push_back("index file: the entries cannot be read to the end");
            break;
        }
        key.assign(static_cast<size_t>(len) + 1, 0);
        if (cbtgetkey(h, key.data(), static_cast<int16_t>(len + 1)) != 1) {
            problems->push_back("index file: the entries cannot be read to the end");
            break;
        }
        key.resize(static_cast<size_t>(len));
        if (!first) {
            int c = cbtcompare(prev.data(), static_cast<int16_t>(prev.size()), key.data(), len);
            // Equal keys are allowed if their record numbers rise: 100 then 180 is in order, while
            // 180 then 100, or 100 twice, is reported.
            if (c > 0 || (c == 0 && prevrec >= rec)) problems->push_back("index file: entries out of order");
        }
        first = false;
        // Remembered before the entry is judged, since the branches below may continue with the
        // next one.
        prev = key;
        prevrec = rec;
        if (len == 0) {
            problems->push_back("index file: entry with an empty key");
            continue;
        }
        uint8_t kind = key[0];
        if (kind == KEY_DEFINITION) {
            const char* name = reinterpret_cast<const char*>(key.data() + 1);
            IsamIndex* x = byid(db, rec);
            // A definition carries the index id as its record number. The NUL is looked for before
            // the name is compared, as the comparison would otherwise read past the key.
            if (!x || std::memchr(key.data() + 1, 0, key.size() - 1) == nullptr || x->name != name)
                problems->push_back("index file: definition of index " + std::to_string(rec) +
                                    " does not match the open database");
            // Noted even when it does not match, so that the same definition is not reported as
            // missing as well.
            defined.insert(rec);
        } else if (kind <= KEY_LASTINDEX) {
            IsamIndex* x = byid(db, kind);
            auto record = s->records.find(rec);
            if (!x || x->id == 0) {
                problems->push_back("index file: entry of index id " + std::to_string(kind) + ", which is not defined");
            } else if (record == s->records.end()) {
                problems->push_back("index \"" + x->name + "\": entry points at " + at(rec) +
                                    ", where no record starts");
            } else {
                std::vector<const char*> values;
                for (const std::string& v : record->second) values.push_back(v.c_str());
                values.push_back(nullptr);
                // The key is built again from the values in the data file and must agree byte for
                // byte. The lengths are compared first, so a key that could not be built never
                // reaches memcmp.
                int n = isamrecordkey(x, values.data(), built.data());
                if (n != len || std::memcmp(built.data(), key.data(), static_cast<size_t>(len)) != 0)
                    problems->push_back("index \"" + x->name + "\": entry for the record at " + at(rec) +
                                        " does not hold its key");
                // The pair is noted even if the key was wrong; otherwise the record would also be
                // reported as having no entry.
                if (!keyed.insert({kind, rec}).second)
                    problems->push_back("index \"" + x->name + "\": two entries for the record at " + at(rec));
            }
        } else if (kind == KEY_BYPLACE || kind == KEY_BYSIZE) {
            bool place = kind == KEY_BYPLACE;
            if (len != (place ? KEY_BYPLACELENGTH : KEY_BYSIZELENGTH)) {
                problems->push_back("index file: free-space entry with a key of " + std::to_string(len) + " bytes");
                continue;
            }
            // The two kinds of entry hold the same facts the other way round. For 40 free bytes at
            // offset 300, the one by place has 300 in its key and 40 as record number; the one by
            // size has 40 in its key and 300 as record number.
            auto offset = static_cast<int32_t>(place ? bigendian(key, 1, 4) : static_cast<uint32_t>(rec));
            long size = place ? rec : static_cast<long>(bigendian(key, 1, 2));
            auto span = s->spans.find(offset);
            if (span == s->spans.end() || span->second != size) {
                problems->push_back(std::string("free space: entry by ") + (place ? "place" : "size") + " names " +
                                    std::to_string(size) + " bytes at " + at(offset) + ", which is not a free span");
                continue;
            }
            ++(place ? s->byplace : s->bysize)[offset];
        } else {
            problems->push_back("index file: entry with unknown first key byte " + std::to_string(kind));
        }
    }
    if (!byid(db, 0)) problems->push_back("index file: the Physical Index is not defined");
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        long count = 0;
        for (const auto& k : keyed) count += k.first == x->id;
        if (x->id != 0) {
            for (const auto& record : s->records) {
                if (keyed.count({x->id, record.first})) continue;
                long n = keylength(x, record.second);
                // A key over the limit explains the missing entry, so the record goes to the
                // statistics; only a key that would have fitted makes it a problem.
                if (n > st->longestkey)
                    st->unkeyed.push_back({x->name, record.first, n});
                else
                    problems->push_back("index \"" + x->name + "\": no entry for the record at " + at(record.first));
            }
        } else {
            // Records have no entries under the Physical Index, id 0, so its count comes from the
            // data file walk.
            count = st->records;
        }
        if (!defined.count(x->id)) problems->push_back("index \"" + x->name + "\": its definition is missing");
        st->indexes.push_back({x->name, x->id, count});
    }
    if (cbtclose(h) != 1) {
        isamerrno = ISAM_ECBT;
        result = -1;
    }
    return result;
}

}  // namespace

int isamcheck(IsamDb* db, std::vector<std::string>* problems, IsamStats* stats) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return -1;
    IsamStats st{};
    Scan s;
    // The data file can be read and its size asked for only while a hold is in force, hence the
    // walk inside isamheld.
    if (isamheld(db, [&] { return scandata(db, &s, problems, &st); }) != 1) return -1;
    if (!db->dir) {
        problems->push_back("index file: not usable; only the Physical Index is open");
    } else if (scantree(db, &s, problems, &st) != 1) {
        return -1;
    }
    for (const auto& [offset, size] : s.spans) {
        // An offset never counted reads as 0 here. Without a usable index file that is true of
        // every free span, and all of them are listed as unused.
        int p = s.byplace[offset], z = s.bysize[offset];
        // A recorded span has exactly one entry of each kind. None at all is accepted as
        // unrecorded, but 1 and 0, or 2 and 1, mean the entries disagree.
        if (p == 1 && z == 1) {
            ++st.freespans;
            st.freebytes += size + 2;
        } else if (p == 0 && z == 0) {
            ++st.unusedspans;  // could not be recorded; not damage
            st.unusedbytes += size + 2;
            st.unused.push_back({offset, size});
        } else {
            problems->push_back("free space: span of " + std::to_string(size) + " bytes at " + at(offset) + " has " +
                                std::to_string(p) + " entries by place and " + std::to_string(z) + " by size");
        }
    }
    // Copied only at the end, so a check that returns -1 leaves the caller's statistics untouched,
    // though problems may already have gained lines.
    if (stats) *stats = st;
    return 1;
}
