// The B+-tree of an index file with the engine's own cache (5 buffers of 512
// bytes): inserting, finding and scanning 10^3, 10^4 and 10^5 entries whose keys
// look like the mail system's: record IDs ("%8ld"), user IDs with message IDs,
// and short titles, each behind its index id byte. Besides the time per
// operation it reports the blocks read and written per operation, and the tree's
// height and leaf fill once built.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cbt.h"
#include "cbtnode.h"

namespace {

std::string keyfor(long i) {
    char buf[64];
    static const char* words[] = {"Meeting", "Lunch", "Budget", "Party", "Report", "Notice", "Holiday", "Staff"};
    switch (i % 3) {
    case 0:  // the message ID index
        std::snprintf(buf, sizeof buf, "\x01%8ld", i);
        return std::string(buf, 9) + '\0';
    case 1: {  // a user's mail: user ID, then message ID
        int n = std::snprintf(buf, sizeof buf, "\x02USER%02ld%c%8ld", i % 47, 0, i);
        return std::string(buf, static_cast<size_t>(n)) + '\0';
    }
    default: {  // bulletin titles
        int n = std::snprintf(buf, sizeof buf, "\x03%s %s %ld", words[i % 8], words[(i / 8) % 8], i % 1000);
        return std::string(buf, static_cast<size_t>(n)) + '\0';
    }
    }
}

const uint8_t* raw(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int16_t len(const std::string& s) { return static_cast<int16_t>(s.size()); }

// The keys of n entries, in the order they are inserted (shuffled, fixed seed).
const std::vector<std::string>& keys(long n) {
    static std::map<long, std::vector<std::string>> made;
    auto& k = made[n];
    if (k.empty()) {
        for (long i = 0; i < n; ++i) k.push_back(keyfor(i));
        std::shuffle(k.begin(), k.end(), std::mt19937(12345));
    }
    return k;
}

std::string benchdir;

void removedir() {
    cbtexit();
    std::filesystem::remove_all(benchdir);
}

std::string filename() {
    if (benchdir.empty()) {
        char name[] = "/tmp/lark-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        benchdir = name;
        std::atexit(removedir);
    }
    return benchdir + "/BENCH.IDX";
}

void ensureinit() {
    if (cbtblocksize() == 0 && cbtinit(5, 512) < 0) std::abort();
}

CbtHandle* build(long n) {
    ensureinit();
    CbtHandle* h = cbtcreate(filename().c_str(), nullptr, 512);
    if (!h) std::abort();
    int32_t rec = 0;
    for (const std::string& k : keys(n))
        if (cbtinsert(h, raw(k), len(k), rec++, 1) < 0) std::abort();
    return h;
}

// Height and the average share of a leaf's bytes in use, walking the leaf chain.
void shape(benchmark::State& state, CbtHandle* h) {
    CbtFile* f = h->file;
    double used = 0;
    long leaves = 0;
    for (int32_t b = f->firstleaf; b != 0; ++leaves) {
        CbtNode n;
        if (nodeget(f, b, &n) < 0) std::abort();
        used += nodeused(n);
        b = nodenext(n);
        noderelease(f, n);
    }
    state.counters["height"] = f->height;
    state.counters["fill"] = leaves ? used / (static_cast<double>(leaves) * f->blocksize) : 0;
}

void perop(benchmark::State& state, uint64_t reads, uint64_t writes, double ops) {
    state.counters["reads/op"] = static_cast<double>(blktotalreads - reads) / ops;
    state.counters["writes/op"] = static_cast<double>(blktotalwrites - writes) / ops;
    state.counters["time/op"] = benchmark::Counter(ops, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Inserting n entries into a new file, the final flush and close included.
void BM_Insert(benchmark::State& state) {
    const long n = state.range(0);
    keys(n);
    uint64_t reads = blktotalreads, writes = blktotalwrites;
    double ops = 0;
    for (auto _ : state) {
        CbtHandle* h = build(n);
        state.PauseTiming();
        shape(state, h);
        state.ResumeTiming();
        cbtclose(h);
        ops += static_cast<double>(n);
    }
    perop(state, reads, writes, ops);
}

// Finding entries by key in random order, each one a descent from the root.
void BM_Find(benchmark::State& state) {
    const long n = state.range(0);
    CbtHandle* h = build(n);
    shape(state, h);
    std::vector<std::string> probe = keys(n);
    std::shuffle(probe.begin(), probe.end(), std::mt19937(99));
    size_t i = 0;
    int32_t rec;
    uint64_t reads = blktotalreads, writes = blktotalwrites;
    double ops = 0;
    for (auto _ : state) {
        const std::string& k = probe[i++ % probe.size()];
        if (cbtfind(h, raw(k), len(k), &rec) != 2) std::abort();
        ops += 1;
    }
    perop(state, reads, writes, ops);
    cbtclose(h);
}

// Walking every entry from the first to the last.
void BM_Scan(benchmark::State& state) {
    const long n = state.range(0);
    CbtHandle* h = build(n);
    shape(state, h);
    int32_t rec;
    uint64_t reads = blktotalreads, writes = blktotalwrites;
    double ops = 0;
    for (auto _ : state) {
        CbtHandle* s = cbtopen(filename().c_str(), nullptr);
        long seen = 0;
        while (cbtnext(s, &rec) == 1) ++seen;
        if (seen != n) std::abort();
        state.PauseTiming();
        // Closing writes the header block back, which is no part of the walk.
        const uint64_t r0 = blktotalreads, w0 = blktotalwrites;
        cbtclose(s);
        reads += blktotalreads - r0;
        writes += blktotalwrites - w0;
        state.ResumeTiming();
        ops += static_cast<double>(n);
    }
    perop(state, reads, writes, ops);
    cbtclose(h);
}

BENCHMARK(BM_Insert)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Find)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Scan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
