// The ISAM engine beside SQLite on the same workloads: a bulk run (insert,
// point look-ups, an index scan, rewrites, deletes) and single actions as the
// mail programs do them (open, lock, one look-up and read or one write, close).
// Prints one table; the ratio is engine time over SQLite time. SQLite runs with
// synchronous=OFF, as the engine does not force its writes to disk either.
//
//   bench_isam [--bulk N] [--actions N] [--sizes N,N,...] [--dir DIR]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "blk.h"
#include "isam.h"
#include "osfile.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Record {
    std::string id, name, city, body;
};

std::vector<Record> makerecords(int n, unsigned seed) {
    std::mt19937 gen(seed);
    auto word = [&](int lo, int hi) {
        int len = lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1));
        std::string s;
        for (int i = 0; i < len; ++i) s += static_cast<char>('a' + gen() % 26);
        return s;
    };
    std::vector<Record> out;
    for (int i = 0; i < n; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%8d", i);
        out.push_back({id, word(8, 20), word(5, 10), word(20, 200)});
    }
    std::shuffle(out.begin(), out.end(), gen);
    return out;
}

struct Result {
    double seconds;
    double reads, writes;  // blocks (engine) or pages (SQLite) per operation
};

// ---- the engine ----------------------------------------------------------

const char* const fields[] = {"ID", "NAME", "CITY", "BODY", nullptr};

struct Engine {
    std::string base;
    uint64_t r0 = 0, w0 = 0;
    void mark() {
        r0 = blktotalreads;
        w0 = blktotalwrites;
    }
    Result since(Clock::time_point start, int ops) const {
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        return {s, static_cast<double>(blktotalreads - r0) / ops, static_cast<double>(blktotalwrites - w0) / ops};
    }
};

bool engwrite(IsamDb* db, const Record& r) {
    const char* v[] = {r.id.c_str(), r.name.c_str(), r.city.c_str(), r.body.c_str(), nullptr};
    return isamwrite(db, nullptr, v) == 1;
}

bool engread(IsamDb* db, IsamIndex* x) {
    char buffer[512];
    char* values[5];
    return isamread(db, x, values, buffer, sizeof buffer) == 1;
}

IsamDb* engcreate(const std::string& base, const std::vector<Record>& recs) {
    IsamDb* db = isamcreate(base.c_str(), 512, fields);
    if (!db) return nullptr;
    const char* byid[] = {"ID", nullptr};
    const char* byname[] = {"NAME", nullptr};
    const char* bycity[] = {"CITY", "ID", nullptr};
    isamaddindex(db, "ById", byid);
    isamaddindex(db, "ByName", byname);
    isamaddindex(db, "ByCity", bycity);
    isamhold(db);
    for (const Record& r : recs)
        if (!engwrite(db, r)) std::fprintf(stderr, "engine: write failed: %s\n", isamerrmsg(isamerrno));
    isamrelease(db);
    return db;
}

// ---- SQLite --------------------------------------------------------------

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err);
        sqlite3_free(err);
    }
}

sqlite3* sqlopen(const std::string& path) {
    sqlite3* db;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "PRAGMA synchronous=OFF");
    return db;
}

struct Pages {
    int reads = 0, writes = 0;
    void add(sqlite3* db) {
        int cur, hi;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 0);
        reads += cur;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &hi, 0);
        writes += cur;
    }
    Result at(Clock::time_point start, int ops) const {
        double s = std::chrono::duration<double>(Clock::now() - start).count();
        return {s, static_cast<double>(reads) / ops, static_cast<double>(writes) / ops};
    }
};

void sqlreset(sqlite3* db) {
    int cur, hi;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &hi, 1);
}

void bind(sqlite3_stmt* st, int i, const std::string& s) { sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC); }

sqlite3* sqlcreate(const std::string& path, const std::vector<Record>& recs) {
    std::filesystem::remove(path);
    sqlite3* db = sqlopen(path);
    exec(db,
         "CREATE TABLE t(id TEXT COLLATE NOCASE, name TEXT COLLATE NOCASE, city TEXT COLLATE NOCASE, body TEXT);"
         "CREATE INDEX byid ON t(id); CREATE INDEX byname ON t(name); CREATE INDEX bycity ON t(city, id);");
    exec(db, "BEGIN");
    sqlite3_stmt* st;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?)", -1, &st, nullptr);
    for (const Record& r : recs) {
        bind(st, 1, r.id);
        bind(st, 2, r.name);
        bind(st, 3, r.city);
        bind(st, 4, r.body);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    return db;
}

// Runs one statement with one bound text per ? and steps through its rows.
void run(sqlite3* db, const char* sql, std::initializer_list<const std::string*> args) {
    sqlite3_stmt* st;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int i = 1;
    for (const std::string* a : args) bind(st, i++, *a);
    while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
    sqlite3_finalize(st);
}

// ---- the table -----------------------------------------------------------

void row(const char* workload, int records, int ops, const Result& e, const Result& s) {
    double eus = e.seconds * 1e6 / ops, sus = s.seconds * 1e6 / ops;
    std::printf("%-22s %8d %8d %12.2f %12.2f %7.2f %9.2f/%-6.2f %9.2f/%-6.2f\n", workload, records, ops, eus, sus,
                eus / sus, e.reads, e.writes, s.reads, s.writes);
    std::fflush(stdout);
}

void bulk(const std::string& dir, int n) {
    std::vector<Record> recs = makerecords(n, 1);
    Engine e{dir + "/BULKDB"};
    int ops = std::min(n, 10000);
    std::mt19937 gen(2);
    std::vector<int> pick;
    for (int i = 0; i < ops; ++i) pick.push_back(static_cast<int>(gen() % static_cast<unsigned>(n)));

    e.mark();
    auto t = Clock::now();
    IsamDb* db = engcreate(e.base, recs);
    Result ei = e.since(t, n);
    Pages p;
    t = Clock::now();
    sqlite3* sq = sqlcreate(dir + "/bulk.sqlite", recs);
    p.add(sq);
    row("bulk insert", n, n, ei, p.at(t, n));

    IsamIndex* byid = isamindex(db, "ById");
    isamhold(db);
    e.mark();
    t = Clock::now();
    for (int i : pick) {
        const char* key[] = {recs[static_cast<size_t>(i)].id.c_str(), nullptr};
        if (isamfind(db, byid, key) == 2) engread(db, byid);
    }
    Result el = e.since(t, ops);
    sqlreset(sq);
    p = {};
    t = Clock::now();
    for (int i : pick) run(sq, "SELECT * FROM t WHERE id = ?", {&recs[static_cast<size_t>(i)].id});
    p.add(sq);
    row("bulk point look-up", n, ops, el, p.at(t, ops));

    IsamIndex* byname = isamindex(db, "ByName");
    e.mark();
    t = Clock::now();
    int seen = 0;
    for (int r = isamfirst(db, byname); r == 1; r = isamnext(db, byname)) seen += engread(db, byname);
    Result es = e.since(t, n);
    sqlreset(sq);
    p = {};
    t = Clock::now();
    run(sq, "SELECT * FROM t ORDER BY name", {});
    p.add(sq);
    row("bulk index scan", n, n, es, p.at(t, n));
    if (seen != n) std::fprintf(stderr, "engine: scan saw %d of %d records\n", seen, n);

    e.mark();
    t = Clock::now();
    for (size_t k = 0; k < pick.size(); ++k) {
        Record r = recs[static_cast<size_t>(pick[k])];
        const char* key[] = {r.id.c_str(), nullptr};
        r.body = std::string(k % 2 ? 10 : 300, 'r');
        const char* v[] = {r.id.c_str(), r.name.c_str(), r.city.c_str(), r.body.c_str(), nullptr};
        if (isamfind(db, byid, key) == 2) isamrewrite(db, byid, v);
    }
    Result er = e.since(t, ops);
    sqlreset(sq);
    p = {};
    t = Clock::now();
    exec(sq, "BEGIN");
    for (size_t k = 0; k < pick.size(); ++k) {
        std::string body(k % 2 ? 10 : 300, 'r');
        run(sq, "UPDATE t SET body = ? WHERE id = ?", {&body, &recs[static_cast<size_t>(pick[k])].id});
    }
    exec(sq, "COMMIT");
    p.add(sq);
    row("bulk rewrite", n, ops, er, p.at(t, ops));

    e.mark();
    t = Clock::now();
    for (int i : pick) {
        const char* key[] = {recs[static_cast<size_t>(i)].id.c_str(), nullptr};
        if (isamfind(db, byid, key) == 2) isamdelete(db, byid);
    }
    Result ed = e.since(t, ops);
    sqlreset(sq);
    p = {};
    t = Clock::now();
    exec(sq, "BEGIN");
    for (int i : pick) run(sq, "DELETE FROM t WHERE id = ?", {&recs[static_cast<size_t>(i)].id});
    exec(sq, "COMMIT");
    p.add(sq);
    row("bulk delete", n, ops, ed, p.at(t, ops));
    isamrelease(db);
    isamclose(db);
    sqlite3_close(sq);
}

// One action per open, as the mail programs work.
void actions(const std::string& dir, int n, int count) {
    std::vector<Record> recs = makerecords(n, 3);
    std::string base = dir + "/ACTDB", sqpath = dir + "/act.sqlite";
    isamclose(engcreate(base, recs));
    sqlite3_close(sqlcreate(sqpath, recs));
    std::mt19937 gen(4);
    std::vector<int> pick;
    for (int i = 0; i < count; ++i) pick.push_back(static_cast<int>(gen() % static_cast<unsigned>(n)));
    Engine e{base};

    e.mark();
    auto t = Clock::now();
    for (int i : pick) {
        IsamDb* db = isamopen(base.c_str());
        isamhold(db);
        const char* key[] = {recs[static_cast<size_t>(i)].id.c_str(), nullptr};
        IsamIndex* byid = isamindex(db, "ById");
        if (isamfind(db, byid, key) == 2) engread(db, byid);
        isamrelease(db);
        isamclose(db);
    }
    Result el = e.since(t, count);
    Pages p;
    t = Clock::now();
    for (int i : pick) {
        sqlite3* sq = sqlopen(sqpath);
        exec(sq, "BEGIN");
        run(sq, "SELECT * FROM t WHERE id = ?", {&recs[static_cast<size_t>(i)].id});
        exec(sq, "COMMIT");
        p.add(sq);
        sqlite3_close(sq);
    }
    row("action: look-up", n, count, el, p.at(t, count));

    std::vector<Record> extra = makerecords(count, 5);
    for (size_t k = 0; k < extra.size(); ++k) extra[k].id = "n" + std::to_string(k);
    e.mark();
    t = Clock::now();
    for (const Record& r : extra) {
        IsamDb* db = isamopen(base.c_str());
        isamhold(db);
        engwrite(db, r);
        isamrelease(db);
        isamclose(db);
    }
    Result ew = e.since(t, count);
    p = {};
    t = Clock::now();
    for (const Record& r : extra) {
        sqlite3* sq = sqlopen(sqpath);
        exec(sq, "BEGIN IMMEDIATE");
        run(sq, "INSERT INTO t VALUES(?,?,?,?)", {&r.id, &r.name, &r.city, &r.body});
        exec(sq, "COMMIT");
        p.add(sq);
        sqlite3_close(sq);
    }
    row("action: write", n, count, ew, p.at(t, count));
}

}  // namespace

int main(int argc, char** argv) {
    int bulkn = 100000, count = 1000;
    std::vector<int> sizes{1000, 10000, 100000};
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--bulk") bulkn = std::atoi(argv[i + 1]);
        else if (opt == "--actions") count = std::atoi(argv[i + 1]);
        else if (opt == "--dir") dir = argv[i + 1];
        else if (opt == "--buffers") isambuffers = static_cast<int16_t>(std::atoi(argv[i + 1]));
        else if (opt == "--sizes") {
            sizes.clear();
            for (const char* p = argv[i + 1]; *p;) {
                sizes.push_back(std::atoi(p));
                p = std::strchr(p, ',');
                if (!p) break;
                ++p;
            }
        }
    }
    bool own = dir.empty();
    if (own) {
        char name[] = "/tmp/lark-bench-XXXXXX";
        dir = mkdtemp(name);
    }
    std::printf("%-22s %8s %8s %12s %12s %7s %16s %16s\n", "workload", "records", "ops", "engine us/op",
                "sqlite us/op", "ratio", "engine blk r/w", "sqlite pg r/w");
    if (bulkn > 0) bulk(dir, bulkn);
    for (int n : sizes) actions(dir, n, count);
    isamexit();
    if (own) std::filesystem::remove_all(dir);
    return 0;
}
