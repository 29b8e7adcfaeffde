// The walk of a data file under repair: every span from the first record to the
// end, each taken as it is when it is sound, mended when it is not.
//
// A break of the chain (a length word of 0 or -32768, or a span running past the
// end) comes from a write torn or lost part-way. The chain starts again no
// further than one span after the break, since one write covers at most one span
// and the length word after it; the walk looks there for a start that a sound
// run of spans follows: first the starts the old index file names, and else a
// record whose values fill its span. Free spans alone are weak evidence (two
// bytes of text can read as one) and are trusted only where the old index names
// them. Beyond that reach only named starts are tried, and where nothing starts
// again the file is cut at the break.
#include <cstring>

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
        p += 2 + (f.length < 0 ? -f.length : f.length);
    }
    return 1;
}

// Where the chain starts again after a break at off: the offset, -1 nowhere, -2
// on a read failure.
int64_t resume(RepairData* d, int64_t off, const std::set<int32_t>& starts) {
    // A free span needs 3 bytes at least, so the gap cannot be shorter.
    int64_t from = off + 3, to = std::min(d->size, off + reach);
    for (int64_t p = from; p < to; ++p) {
        bool named = p <= INT32_MAX && starts.count(static_cast<int32_t>(p));
        int r = soundfrom(d, p, !named);
        if (r < 0) return -2;
        if (r == 1) return p;
    }
    if (to > INT32_MAX) return -1;
    for (auto it = starts.lower_bound(static_cast<int32_t>(to)); it != starts.end() && *it < d->size; ++it) {
        int r = soundfrom(d, *it, false);
        if (r < 0) return -2;
        if (r == 1) return *it;
    }
    return -1;
}

void save(RepairPlan* plan, int64_t offset, int64_t count) { plan->saved.push_back({offset, count}); }

void makefree(RepairPlan* plan, int64_t offset, int16_t size) {
    plan->words[offset] = static_cast<int16_t>(-size);
    plan->spans.push_back({static_cast<int32_t>(offset), static_cast<int16_t>(-size)});
}

// Turns [from, to) into free spans, as few as their length limit allows.
// REQUIRES: to - from >= 3.
void freegap(RepairPlan* plan, int64_t from, int64_t to) {
    constexpr int64_t most = 2 + isammaxspan;
    while (from < to) {
        int64_t n = to - from;
        int64_t take = n <= most ? n : (n - most >= 3 ? most : n - 3);
        makefree(plan, from, static_cast<int16_t>(take - 2));
        from += take;
    }
}

std::string at(int64_t offset) { return std::to_string(offset); }
std::string bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Adjacent free spans become one, as far as the length limit allows.
void merge(RepairPlan* plan) {
    std::vector<RepairSpan> out;
    long merged = 0;
    for (const RepairSpan& s : plan->spans) {
        if (s.length < 0 && !out.empty() && out.back().length < 0 &&
            -out.back().length - s.length + 2 <= isammaxspan) {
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

int repairwalk(RepairData* d, const std::set<int32_t>& starts, RepairPlan* plan) {
    plan->end = d->size;
    const std::string fields = std::to_string(d->fieldnames.size());
    int64_t nextreport = 0;
    for (int64_t off = d->firstrecord; off < d->size;) {
        if (d->progress && off >= nextreport) {
            d->progress("data file", off, d->size, d->context);
            nextreport = off + (1 << 20);
        }
        Found f = spanat(d, off);
        auto o = static_cast<int32_t>(off);
        int n = f.length < 0 ? -f.length : f.length;
        switch (f.kind) {
        case READFAIL:
            return -1;
        case FREE:
        case RECORD:
            plan->spans.push_back({o, f.length});
            off += 2 + n;
            break;
        case LOOSE:
            save(plan, off + 2 + f.used, n - f.used);
            plan->words[off] = static_cast<int16_t>(f.used);
            plan->spans.push_back({o, static_cast<int16_t>(f.used)});
            makefree(plan, off + 2 + f.used, static_cast<int16_t>(n - f.used - 2));
            plan->lines.push_back("data file: the record at " + at(off) + " has " + bytes(n - f.used) +
                                  " after its values, more than a record ever leaves unused; they are saved "
                                  "to the side file and made free space");
            off += 2 + n;
            break;
        case SHORT:
            save(plan, off, 2 + n);
            makefree(plan, off, static_cast<int16_t>(n));
            plan->lines.push_back("data file: the record at " + at(off) + " holds fewer than " + fields +
                                  " values (a record written only in part); its " + bytes(2 + n) +
                                  " are saved to the side file and made free space");
            off += 2 + n;
            break;
        case BROKEN: {
            int64_t q = resume(d, off, starts);
            if (q == -2) return -1;
            if (q < 0) {
                save(plan, off, d->size - off);
                plan->end = off;
                plan->lines.push_back("data file: the chain of spans breaks at offset " + at(off) +
                                      " and does not start again (a write torn off at the end of the file): "
                                      "the file is cut there and its last " + bytes(d->size - off) +
                                      " are saved to the side file");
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
