// Free space of the data file. Free spans are recorded in the index file's tree,
// one entry by place and one by size per span (docs/file-format.md).
//
// The by-size entries sort last (prefix 0xFF), so the last entry of the tree is
// that of the span greatest in key order; a new record tries that span only.
//
// The key comparison folds the bytes 0x41 to 0x5A onto 0x61 to 0x7A, binary
// bytes included. So two spans of equal length whose offsets differ only by
// folded bytes have by-place entries that the tree takes for one entry: the
// second cannot be inserted. Such a span is left out of the record altogether
// (neither entry): it stays free in the data file but unused, and later merges
// may take it in. Lookups by place therefore search the whole run of entries
// that compare equal to the offset, and every number used is the one stored in
// the entry's own bytes, checked against the span's length word in the file.
#include <cstring>

#include "isamint.h"

namespace {

struct Key {
    uint8_t bytes[5];
    int16_t len;
};

Key placekey(int32_t offset) {
    auto o = static_cast<uint32_t>(offset);
    return {{KEY_BYPLACE, static_cast<uint8_t>(o >> 24), static_cast<uint8_t>(o >> 16), static_cast<uint8_t>(o >> 8),
             static_cast<uint8_t>(o)},
            KEY_BYPLACELENGTH};
}

Key sizekey(int16_t size) {
    auto s = static_cast<uint16_t>(size);
    return {{KEY_BYSIZE, static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s), 0, 0}, KEY_BYSIZELENGTH};
}

// A free span as its entries and its length word describe it.
struct Span {
    int32_t offset;
    int16_t size;
    bool recorded;  // has its pair of entries
};

int treefail() {
    isamerrno = ISAM_ECBT;
    return -1;
}

// The key at the cursor (up to 5 bytes) and its length; false when the cursor is
// on no entry or the tree failed (r says which: -1 failure).
bool keyat(CbtHandle* h, Key* k, int* r) {
    int16_t len;
    *r = cbtkeylen(h, &len);
    if (*r != 1) return false;
    *r = cbtgetkey(h, k->bytes, 5);
    if (*r != 1) return false;
    k->len = len;
    return true;
}

int32_t placeoffset(const Key& k) {
    return static_cast<int32_t>(static_cast<uint32_t>(k.bytes[1]) << 24 | static_cast<uint32_t>(k.bytes[2]) << 16 |
                                static_cast<uint32_t>(k.bytes[3]) << 8 | k.bytes[4]);
}

bool isplace(const Key& k) { return k.len == KEY_BYPLACELENGTH && k.bytes[0] == KEY_BYPLACE; }

// A span's length word must say it is free with the length its entries give.
int isfree(IsamDb* db, int32_t offset, int16_t size, bool* ok) {
    int16_t word;
    int r = isamdatlength(db, offset, &word);
    if (r < 0) return -1;
    *ok = r == 1 && size > 0 && word == -size;
    return 1;
}

// Looks for the by-place entry with exactly this offset among the entries that
// compare equal to its key: 1 found (size set), 0 none, -1.
int findplace(IsamDb* db, int32_t offset, int16_t* size) {
    Key want = placekey(offset);
    int32_t rec;
    int r = cbtfind(db->dir, want.bytes, want.len, &rec);
    if (r == -1) return treefail();
    while (r == 2 || r == 1 || r == 3) {
        Key k;
        if (!keyat(db->dir, &k, &r)) return r == -1 ? treefail() : 0;
        if (cbtcompare(k.bytes, k.len, want.bytes, want.len) != 0) return 0;
        if (k.len == 5 && std::memcmp(k.bytes, want.bytes, 5) == 0) {
            if (cbtcurrent(db->dir, &rec) != 1) return treefail();
            if (rec <= 0 || rec > isammaxspan) return 0;
            *size = static_cast<int16_t>(rec);
            return 1;
        }
        r = cbtnext(db->dir, &rec);
        if (r == -1) return treefail();
    }
    return 0;
}

// Adds an entry: 1; 0 when an entry the tree takes for it exists (a collision:
// the tree refuses it before it changes anything); -1.
int enter(IsamDb* db, const Key& k, int32_t rec) {
    if (cbtinsert(db->dir, k.bytes, k.len, rec, 1) == 1) return 1;
    return cbterrno == CBT_EDUPENTRY ? 0 : treefail();
}

// Exchanges one entry for another, with enter's results. Entries the tree takes
// for equal (folded keys, same recptr) are exchanged by deleting and inserting,
// so the stored bytes are always the new ones.
int replace(IsamDb* db, const Key& old, int32_t oldrec, const Key& neu, int32_t newrec) {
    if (cbtcompare(old.bytes, old.len, neu.bytes, neu.len) == 0 && oldrec == newrec) {
        if (old.len == neu.len && std::memcmp(old.bytes, neu.bytes, static_cast<size_t>(old.len)) == 0) return 1;
        if (cbtdelete(db->dir, old.bytes, old.len, oldrec) != 1) return treefail();
        return enter(db, neu, newrec) == 1 ? 1 : treefail();
    }
    if (cbtreplace(db->dir, old.bytes, old.len, oldrec, neu.bytes, neu.len, newrec, 1) == 1) return 1;
    return cbterrno == CBT_EDUPENTRY ? 0 : treefail();
}

int writefree(IsamDb* db, int32_t offset, int16_t size) {
    int16_t word = static_cast<int16_t>(-size);
    uint8_t b[2] = {static_cast<uint8_t>(word), static_cast<uint8_t>(static_cast<uint16_t>(word) >> 8)};
    return isamdatwrite(db, offset, b, 2);
}

// Records a new span (its length word already written), unless its by-place
// entry would collide: then it stays unused.
int record(IsamDb* db, int32_t offset, int16_t size) {
    int r = enter(db, placekey(offset), size);
    if (r != 1) return r < 0 ? -1 : 1;
    return enter(db, sizekey(size), offset) == 1 ? 1 : treefail();
}

int unrecord(IsamDb* db, const Span& span) {
    if (!span.recorded) return 1;
    Key s = sizekey(span.size), p = placekey(span.offset);
    if (cbtdelete(db->dir, s.bytes, s.len, span.offset) != 1 || cbtdelete(db->dir, p.bytes, p.len, span.size) != 1)
        return treefail();
    return 1;
}

// Turns the span old into (offset, size), the entries of the span it takes in
// (when given) gone: 1; 0 when the new span cannot be recorded (too long, or its
// by-place entry would collide), with nothing changed; -1. The collision shows
// when the by-place entry goes in, before anything else changes, so no lookup
// of its own is needed.
int rerecord(IsamDb* db, const Span& old, int64_t size, int32_t offset, const Span* absorbed = nullptr) {
    if (size > isammaxspan) return 0;
    const auto n = static_cast<int16_t>(size);
    int r = old.recorded ? replace(db, placekey(old.offset), old.size, placekey(offset), n)
                         : enter(db, placekey(offset), n);
    if (r != 1) return r;
    if (absorbed && unrecord(db, *absorbed) != 1) return -1;
    r = old.recorded ? replace(db, sizekey(old.size), old.offset, sizekey(n), offset) : enter(db, sizekey(n), offset);
    if (r != 1) return treefail();
    return writefree(db, offset, n);
}

// The free span that ends where offset begins, among the entry before the run
// of entries equal to offset's key and that run itself: 1 found, 0 none, -1.
int findprevious(IsamDb* db, int32_t offset, Span* prev) {
    Key want = placekey(offset);
    int32_t rec;
    auto candidate = [&](bool* found) -> int {
        Key k;
        int r;
        *found = false;
        if (!keyat(db->dir, &k, &r)) return r == -1 ? treefail() : 0;
        if (!isplace(k)) return 1;
        if (cbtcurrent(db->dir, &rec) != 1) return treefail();
        int32_t x = placeoffset(k);
        if (rec <= 0 || rec > isammaxspan || x < db->firstrecord || static_cast<int64_t>(x) + rec + 2 != offset)
            return 1;
        bool ok;
        if (isfree(db, x, static_cast<int16_t>(rec), &ok) != 1) return -1;
        if (ok) *prev = {x, static_cast<int16_t>(rec), true};
        *found = ok;
        return 1;
    };
    int found0 = cbtfind(db->dir, want.bytes, want.len, &rec);
    if (found0 == -1) return treefail();
    int r = cbtprev(db->dir, &rec);
    if (r == -1) return treefail();
    bool found = false;
    if (r == 1 && candidate(&found) != 1) return -1;
    if (found) return 1;
    if (found0 != 2) return 0;  // no entry compares equal to offset's key
    // Back to the run of entries that compare equal to offset's key.
    r = cbtnext(db->dir, &rec);
    if (r == -1) return treefail();
    while (r == 1) {
        Key k;
        if (!keyat(db->dir, &k, &r)) return r == -1 ? treefail() : 0;
        if (cbtcompare(k.bytes, k.len, want.bytes, want.len) != 0) return 0;
        if (candidate(&found) != 1) return -1;
        if (found) return 1;
        r = cbtnext(db->dir, &rec);
        if (r == -1) return treefail();
    }
    return 0;
}

// The free span that begins where (offset, size) ends: recorded, or free in the
// file without entries. 1 found, 0 none, -1.
int findnext(IsamDb* db, int32_t offset, int16_t size, Span* next) {
    int64_t y = static_cast<int64_t>(offset) + size + 2;
    if (y > INT32_MAX) return 0;
    int16_t word;
    int r = isamdatlength(db, static_cast<int32_t>(y), &word);
    if (r <= 0 || word >= 0 || word == INT16_MIN) return r < 0 ? -1 : 0;
    int16_t m;
    r = findplace(db, static_cast<int32_t>(y), &m);
    if (r < 0) return -1;
    if (r == 1 && m != -word) return 0;  // entries and file disagree: leave it alone
    *next = {static_cast<int32_t>(y), static_cast<int16_t>(-word), r == 1};
    return 1;
}

int freeheld(IsamDb* db, int32_t a, int16_t n) {
    Span prev{}, next{};
    // The previous span last: its by-place entry, under the cursor then, changes
    // without a descent.
    int hn = findnext(db, a, n, &next);
    if (hn < 0) return -1;
    int hp = findprevious(db, a, &prev);
    if (hp < 0) return -1;
    int r = 0;
    if (hp == 1 && hn == 1)
        r = rerecord(db, prev, static_cast<int64_t>(prev.size) + n + next.size + 4, prev.offset, &next);
    if (r == 0 && hp == 1) r = rerecord(db, prev, static_cast<int64_t>(prev.size) + n + 2, prev.offset);
    if (r == 0 && hn == 1) r = rerecord(db, next, static_cast<int64_t>(n) + next.size + 2, a);
    if (r != 0) return r;
    if (writefree(db, a, n) != 1) return -1;
    return record(db, a, n);
}

}  // namespace

int isamfreespan(IsamDb* db, int32_t offset, int16_t length) {
    if (!db->dir) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    return isamheld(db, [&] { return freeheld(db, offset, length); });
}

static int append(IsamDb* db, int need, int32_t* offset, int16_t* length) {
    int64_t size;
    if (isamdatsize(db, &size) != 1) return -1;
    if (size < db->firstrecord || size + 2 + need > INT32_MAX) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    *offset = static_cast<int32_t>(size);
    *length = static_cast<int16_t>(need);
    return 1;
}

int isamallocate(IsamDb* db, int need, int32_t* offset, int16_t* length) {
    if (!db->dir) return append(db, need, offset, length);
    int32_t rec;
    int r = cbtlast(db->dir, &rec);
    if (r == -1) return treefail();
    if (r != 1) return append(db, need, offset, length);
    Key k;
    if (!keyat(db->dir, &k, &r)) return r == -1 ? treefail() : append(db, need, offset, length);
    if (k.len != KEY_BYSIZELENGTH || k.bytes[0] != KEY_BYSIZE) return append(db, need, offset, length);
    Span span{rec, static_cast<int16_t>(k.bytes[1] << 8 | k.bytes[2]), true};
    if (span.size < need || span.offset < db->firstrecord) return append(db, need, offset, length);
    bool ok;
    if (isfree(db, span.offset, span.size, &ok) != 1) return -1;
    if (!ok) return append(db, need, offset, length);  // the entry does not describe the file
    if (span.size > need + 2) {
        r = rerecord(db, span, span.size - need - 2, span.offset + need + 2);
        if (r < 0) return -1;
        if (r == 0) return append(db, need, offset, length);
        *length = static_cast<int16_t>(need);
    } else {
        if (unrecord(db, span) != 1) return -1;
        *length = span.size;
    }
    *offset = span.offset;
    return 1;
}
