// The walk of a data file under repair: every span from the first record to the
// end, each taken as it is when it is sound, mended when it is not.
//
// A break of the chain (a length word of 0 or -32768, or a span running past the
// end) comes from a write torn or lost part-way. The chain starts again no
// further than one span after the break, since one write covers at most one span
// and the length word after it. There the walk looks for a start that a sound
// run of spans follows: first a span the old index file claims and the data file
// bears out (a record with the very key of the entry, a free span of the size
// recorded), else a record whose values fill its span. Free spans alone are weak
// evidence (two bytes of text can read as one) and count only where the old
// index claims them. Beyond that reach only claimed starts are tried; where
// nothing starts again the file is cut at the break.
//
// A length word that passes for sound but runs over a start the old index
// claims is damaged too (a span must not swallow records): a record keeps its
// values, anything else is treated as a break. Not so a free span that a sound
// run follows: that is how deleting or merging leaves it, and an index file
// older than the data file still claims the records it covers. Its length word
// is believed, so that a deleted record never comes back; its bytes are saved,
// since a damaged word that happens to end where a span starts looks the same.
#include <cstring>
#include <string_view>

#include "byteorder.h"
#include "isamint.h"
#include "isamrepairint.h"

namespace {

enum Kind { BROKEN, FREE, RECORD, SHORT, LOOSE, READFAIL };

// A span as found: SHORT a record whose values do not fill its span, LOOSE one
// with more than 2 bytes after its values (used: the bytes its values take).
struct Found {
    Kind kind;
    int16_t length;
    int used;
};

Found spanat(RepairData* d, int64_t off) {
    if (off > INT32_MAX || off + 2 > d->size) return {BROKEN, 0, 0};
    const uint8_t* p = repairbytes(d, off, 2);
    if (!p) return {READFAIL, 0, 0};
    int16_t length = getle16(p);
    if (length == 0 || length == INT16_MIN) return {BROKEN, 0, 0};
    int n = length < 0 ? -length : length;
    if (off + 2 + n > d->size) return {BROKEN, 0, 0};
    if (length < 0) return {FREE, length, 0};
    const uint8_t* body = repairbytes(d, off + 2, n);
    if (!body) return {READFAIL, 0, 0};
    int at = 0;
    for (size_t f = 0; f < d->fieldnames.size(); ++f) {
        const void* nul = std::memchr(body + at, 0, static_cast<size_t>(n - at));
        if (!nul) return {SHORT, length, 0};
        at = static_cast<int>(static_cast<const uint8_t*>(nul) - body) + 1;
    }
    return {n - at > 2 ? LOOSE : RECORD, length, at};
}

int spanbytes(const Found& f) { return 2 + (f.length < 0 ? -f.length : f.length); }

// The values of the record found at off, its first used bytes; null on a read failure.
bool recordvalues(RepairData* d, int64_t off, const Found& f, std::vector<std::string_view>* values) {
    const uint8_t* body = repairbytes(d, off + 2, f.length);
    if (!body) return false;
    values->clear();
    for (int at = 0; at < f.used; at += static_cast<int>(values->back().size()) + 1)
        values->emplace_back(reinterpret_cast<const char*>(body + at));
    return true;
}

// Spans that must follow a start for it to be believed.
constexpr int runneeded = 4;
// How far after a break the chain must start again: one span and the length word after it.
constexpr int64_t reach = 2 * (2 + isammaxspan);

// Whether a sound run of spans starts at p: runneeded records or free spans, or
// fewer ending exactly at the end of the file. 1, 0, or -1 on a read failure.
int soundfrom(RepairData* d, int64_t p, bool recordfirst) {
    for (int i = 0; i < runneeded; ++i) {
        if (p == d->size) return 1;
        Found f = spanat(d, p);
        if (f.kind == READFAIL) return -1;
        if ((f.kind != FREE && f.kind != RECORD) || (i == 0 && recordfirst && f.kind != RECORD)) return 0;
        p += spanbytes(f);
    }
    return 1;
}

// Whether the data file bears out what the old index claims at p: 1, 0, -1.
int claimholds(RepairData* d, const RepairOld& old, int64_t p, const RepairClaim& claim) {
    Found f = spanat(d, p);
    if (f.kind == READFAIL) return -1;
    if (claim.id == 0) return f.kind == FREE && -f.length == claim.size;
    if (f.kind != RECORD) return 0;
    const RepairDef* def = nullptr;
    for (const RepairDef& x : old.defs)
        if (x.id == claim.id) def = &x;
    std::vector<std::string_view> values;
    if (!def) return 0;
    if (!recordvalues(d, p, f, &values)) return -1;
    return repairkey(*def, values) == claim.key;
}

// The first claimed start in [from, to) that the data file bears out and a sound
// run follows: its offset, -1 none, -2 on a read failure.
int64_t claimedfrom(RepairData* d, const RepairOld& old, int64_t from, int64_t to) {
    if (from > INT32_MAX) return -1;
    for (auto it = old.claims.lower_bound(static_cast<int32_t>(from)); it != old.claims.end() && it->first < to; ++it) {
        int r = claimholds(d, old, it->first, it->second);
        if (r == 1) r = soundfrom(d, it->first, false);
        if (r != 0) return r < 0 ? -2 : it->first;
    }
    return -1;
}

// The first start in [from, q) that the old index claims, holding a free span
// over q that a sound run follows: where a record at q was deleted after the
// index file was written. q itself when there is none, -2 on a read failure.
int64_t freeover(RepairData* d, const RepairOld& old, int64_t from, int64_t q) {
    from = std::max(from, q - 2 - isammaxspan);
    if (from > INT32_MAX) return q;
    for (auto it = old.claims.lower_bound(static_cast<int32_t>(from)); it != old.claims.end() && it->first < q; ++it) {
        Found f = spanat(d, it->first);
        if (f.kind == READFAIL) return -2;
        const int64_t end = int64_t{it->first} + spanbytes(f);
        if (f.kind != FREE || end <= q) continue;
        int r = soundfrom(d, end, false);
        if (r != 0) return r < 0 ? -2 : it->first;
    }
    return q;
}

// Where the chain starts again after a break at off: the offset, -1 nowhere, -2
// on a read failure.
int64_t resume(RepairData* d, const RepairOld& old, int64_t off) {
    // A free span needs 3 bytes at least, so the gap cannot be shorter.
    int64_t from = off + 3, to = std::min(d->size, off + reach);
    int64_t q = claimedfrom(d, old, from, to);
    for (int64_t p = from; q == -1 && p < to; ++p) {
        int r = soundfrom(d, p, true);
        if (r != 0) q = r < 0 ? -2 : p;
    }
    if (q == -1) q = claimedfrom(d, old, to, d->size);
    return q < 0 ? q : freeover(d, old, from, q);
}

std::string at(int64_t offset) { return std::to_string(offset); }
std::string bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

void save(RepairPlan* plan, int64_t offset, int64_t count) { plan->saved.push_back({offset, count}); }

void makespan(RepairPlan* plan, int64_t offset, int16_t length) {
    plan->words[offset] = length;
    plan->spans.push_back({static_cast<int32_t>(offset), length});
}

// Turns [from, to) into free spans, as few as their length limit allows.
// REQUIRES: to - from >= 3.
void freegap(RepairPlan* plan, int64_t from, int64_t to) {
    constexpr int64_t most = 2 + isammaxspan;
    while (from < to) {
        int64_t n = to - from;
        int64_t take = n <= most ? n : (n - most >= 3 ? most : n - 3);
        makespan(plan, from, static_cast<int16_t>(2 - take));
        from += take;
    }
}

// A record whose length word runs over the claimed start q keeps its values
// (used bytes) and up to 2 unused bytes after them; more become free space.
void keepvalues(RepairPlan* plan, int64_t off, int used, int64_t q) {
    int64_t rest = q - (off + 2 + used);
    makespan(plan, off, static_cast<int16_t>(rest <= 2 ? q - off - 2 : used));
    std::string line = "data file: the length word of the record at " + at(off) + " runs over the span at " + at(q) +
                       ", which the index file names; the record is cut back to its values";
    if (rest > 2) {
        save(plan, off + 2 + used, rest);
        freegap(plan, off + 2 + used, q);
        line += ", and the " + bytes(rest) + " after them are saved to the side file and made free space";
    }
    plan->lines.push_back(line);
}

// A record taken out whole: saved to the side file, its span made free.
void takeout(RepairPlan* plan, int64_t off, int n, const std::string& why) {
    save(plan, off, 2 + n);
    makespan(plan, off, static_cast<int16_t>(-n));
    plan->lines.push_back("data file: the record at " + at(off) + " " + why + "; its " + bytes(2 + n) +
                          " are saved to the side file and made free space");
}

// Adjacent free spans become one, as far as the length limit allows.
void merge(RepairPlan* plan) {
    std::vector<RepairSpan> out;
    long merged = 0;
    for (const RepairSpan& s : plan->spans) {
        if (s.length < 0 && !out.empty() && out.back().length < 0 && -out.back().length - s.length + 2 <= isammaxspan) {
            out.back().length = static_cast<int16_t>(out.back().length + s.length - 2);
            plan->words[out.back().offset] = out.back().length;
            ++merged;
        } else {
            out.push_back(s);
        }
    }
    plan->spans = std::move(out);
    if (merged > 0)
        plan->lines.push_back("data file: " + std::to_string(merged) + " free span" + (merged == 1 ? "" : "s") +
                              " merged with the free span before " + (merged == 1 ? "it" : "them"));
}

}  // namespace

int repairwalk(RepairData* d, const RepairOld& old, RepairPlan* plan) {
    plan->end = d->size;
    const std::string fields = std::to_string(d->fieldnames.size());
    int64_t nextreport = 0;
    for (int64_t off = d->firstrecord; off < d->size;) {
        if (d->progress && off >= nextreport) {
            d->progress("data file", off, d->size, d->context);
            nextreport = off + (1 << 20);
        }
        Found f = spanat(d, off);
        if (f.kind == READFAIL) return -1;
        const int n = spanbytes(f) - 2;
        if (f.kind != BROKEN) {
            int64_t q = claimedfrom(d, old, off + 1, off + 2 + n);
            if (q == -2) return -1;
            if (q >= 0 && f.kind == FREE) {
                int after = soundfrom(d, off + 2 + n, false);
                if (after < 0) return -1;
                if (after == 1) {
                    save(plan, off, 2 + n);
                    plan->lines.push_back("data file: the free span at " + at(off) + " covers the span at " + at(q) +
                                          ", which the index file still names (it was deleted after the index "
                                          "file was last written); the span stays free, and its " +
                                          bytes(2 + n) + " are saved to the side file");
                    q = -1;
                }
            }
            if (q >= 0 && (f.kind == RECORD || f.kind == LOOSE) && off + 2 + f.used <= q) {
                keepvalues(plan, off, f.used, q);
                off = q;
                continue;
            }
            if (q >= 0) f.kind = BROKEN;
        }
        switch (f.kind) {
        case READFAIL: return -1;
        case FREE:
        case RECORD:
            plan->spans.push_back({static_cast<int32_t>(off), f.length});  // as it is
            off += 2 + n;
            break;
        case LOOSE:
            save(plan, off + 2 + f.used, n - f.used);
            makespan(plan, off, static_cast<int16_t>(f.used));
            makespan(plan, off + 2 + f.used, static_cast<int16_t>(f.used + 2 - n));
            plan->lines.push_back("data file: the record at " + at(off) + " has " + bytes(n - f.used) +
                                  " after its values, more than a record ever leaves unused; they are saved "
                                  "to the side file and made free space");
            off += 2 + n;
            break;
        case SHORT:
            takeout(plan, off, n, "holds fewer than " + fields + " values (a record written only in part)");
            off += 2 + n;
            break;
        case BROKEN: {
            int64_t q = resume(d, old, off);
            if (q == -2) return -1;
            if (q < 0) {
                save(plan, off, d->size - off);
                plan->end = off;
                plan->lines.push_back("data file: the chain of spans breaks at offset " + at(off) +
                                      " and does not start again (a write torn off at the end of the file): "
                                      "the file is cut there and its last " +
                                      bytes(d->size - off) + " are saved to the side file");
                off = d->size;
            } else {
                save(plan, off, q - off);
                freegap(plan, off, q);
                plan->lines.push_back("data file: the chain of spans breaks at offset " + at(off) +
                                      " and starts again at " + at(q) + ": the " + bytes(q - off) +
                                      " between are saved to the side file and made free space");
                off = q;
            }
            break;
        }
        }
    }
    if (d->progress) d->progress("data file", d->size, d->size, d->context);
    merge(plan);
    return 1;
}
