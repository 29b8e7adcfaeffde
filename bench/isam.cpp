// The ISAM engine beside SQLite on mail-shaped records (sender, recipient, date,
// subject, a body of 200 to 2000 bytes; indexes on recipient and date, on sender
// and on subject). Bulk workloads run in one process on one open database: SQLite
// with statements prepared once and one transaction per workload. Actions are as
// the mail programs do them: open, lock, one look-up and read or one write with its
// indexes, close. Text columns compare with NOCASE, as the engine's keys fold
// letters. Beside each time per operation: file system calls, blocks (engine index
// blocks, SQLite pages) read and written per operation, and the tree height. The
// ratio is engine time over SQLite time; each time is the median of --runs runs.
//
//   bench_isam [--bulk N] [--actions N] [--sizes N,N,...] [--runs N] [--buffers N] [--dir DIR]
//
// Defaults: --bulk 100000, --sizes 1000,10000,100000, --actions 1000, --runs 3;
// --sizes 1000000 and --bulk 1000000 take minutes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchfigures.h"
#include "blk.h"
#include "isam.h"
#include "syscallcount.h"

namespace {

using Clock = std::chrono::steady_clock;

// Equal durability on both sides. The engine's normal leaves out the sync of the
// journal's removal, which SQLite's FULL does not make either.
struct Durability {
    const char* name;
    int engine;  // isamsync
    // Sent by sqlopen on every connection, because synchronous belongs to the connection and is
    // not kept in the database file.
    const char* pragma;
};
const Durability durabilities[] = {{"full", ISAM_SYNC_FULL, "PRAGMA synchronous=FULL"},
                                   {"normal", ISAM_SYNC_NORMAL, "PRAGMA synchronous=FULL"},
                                   {"off", ISAM_SYNC_OFF, "PRAGMA synchronous=OFF"}};

struct Mail {
    std::string sender, recipient, date, subject, body;
};

// The length is between lo and hi, both included: 10 and 60 give 10 + gen() % 51. Each sixth
// character is a space, which breaks the text into words of five letters.
std::string letters(std::mt19937& gen, int lo, int hi) {
    int len = lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1));
    std::string s;
    for (int i = 0; i < len; ++i) s += i % 6 == 5 ? ' ' : static_cast<char>('a' + gen() % 26);
    return s;
}

// With 500 names, 100000 mails give a recipient about 200 each, so a recipient alone does not pick
// out a record and the look-ups add the date.
std::string user(std::mt19937& gen) {
    char id[16];
    std::snprintf(id, sizeof id, "USER%03u", static_cast<unsigned>(gen() % 500));
    return id;
}

// Dates are unique, so that recipient and date name one mail.
std::vector<Mail> makemail(int n, unsigned seed, int firstdate = 0) {
    std::mt19937 gen(seed);
    std::vector<Mail> out;
    for (int i = 0; i < n; ++i) {
        char date[24];
        // Ten padded digits keep text order equal to number order: 42 becomes 20260000000042.
        // firstdate lets a second batch start where an earlier one stopped.
        std::snprintf(date, sizeof date, "2026%010d", firstdate + i);
        out.push_back({user(gen), user(gen), date, letters(gen, 10, 60), letters(gen, 200, 2000)});
    }
    // Without this the mails would arrive in date order, and each new key would go behind the
    // recipient's earlier ones.
    std::shuffle(out.begin(), out.end(), gen);
    return out;
}

struct Measure {
    // The whole workload's time; print divides it by the ops, while the counts below are already
    // divided.
    double seconds = 0;
    double calls = 0, reads = 0, writes = 0;  // per operation
};

struct Row {
    std::string workload;
    int records, ops;
    Measure engine, sqlite;
    int engineheight = 0, sqliteheight = 0;
};

// ---- the engine ----------------------------------------------------------

const char* const fields[] = {"SENDER", "RECIPIENT", "DATE", "SUBJECT", "BODY", nullptr};

// Being made starts it: the initializers note the time and the running totals, and done takes the
// differences. Assigning {} notes them afresh, which is how one clock serves several workloads in
// turn.
struct EngineClock {
    Clock::time_point start = Clock::now();
    uint64_t calls = enginecalls, reads = blktotalreads, writes = blktotalwrites;
    Measure done(int ops) const {
        return {std::chrono::duration<double>(Clock::now() - start).count(),
                static_cast<double>(enginecalls - calls) / ops, static_cast<double>(blktotalreads - reads) / ops,
                static_cast<double>(blktotalwrites - writes) / ops};
    }
};

// The pointers lead into m, so they hold while m lives and is unchanged. Their order is that of
// fields, and a null ends the list.
std::vector<const char*> values(const Mail& m) {
    return {m.sender.c_str(), m.recipient.c_str(), m.date.c_str(), m.subject.c_str(), m.body.c_str(), nullptr};
}

// Takes no key: it reads the record the index was last moved to, by engfind or by a scan step. The
// fields are dropped after reading. The longest record has 7 + 7 + 14 + 60 + 2000 = 2088
// characters, which the buffer can hold.
bool engread(IsamDb* db, IsamIndex* x) {
    static char buffer[4096];
    char* v[6];
    return isamread(db, x, v, buffer, sizeof buffer) == 1;
}

// Both parts of the ByRecipient key are given, in the index's order, so callers expect ISAM_EXACT
// and report anything else as a failure.
int engfind(IsamDb* db, IsamIndex* byrecipient, const Mail& m) {
    const char* key[] = {m.recipient.c_str(), m.date.c_str(), nullptr};
    return isamfind(db, byrecipient, key);
}

int engheight(IsamDb* db) { return db->dir ? db->dir->file->height : 0; }

IsamDb* engcreate(const std::string& base) {
    IsamDb* db = isamcreate(base.c_str(), 512, fields);
    if (!db) return nullptr;
    const char* byrecipient[] = {"RECIPIENT", "DATE", nullptr};
    const char* bysender[] = {"SENDER", nullptr};
    const char* bysubject[] = {"SUBJECT", nullptr};
    // The indexes are added while the database is empty, so loading pays for keeping them up
    // record by record, as it does after sqlcreate.
    isamaddindex(db, "ByRecipient", byrecipient);
    isamaddindex(db, "BySender", bysender);
    isamaddindex(db, "BySubject", bysubject);
    return db;
}

void engload(IsamDb* db, const std::vector<Mail>& mail) {
    isamhold(db);
    for (const Mail& m : mail)
        if (isamwrite(db, nullptr, values(m).data()) != 1)
            std::fprintf(stderr, "engine: write failed: %s\n", isamerrmsg(isamerrno));
    isamrelease(db);
}

// ---- SQLite --------------------------------------------------------------

struct EnvClock {
    sqlite3* db;
    Clock::time_point start = Clock::now();
    uint64_t calls = sqlitecalls;
    // The last argument of 1 sets the connection's counters back to zero, so done counts from
    // here. A second clock on the same connection would also clear the first one's counts, so they
    // must follow one another.
    explicit EnvClock(sqlite3* d) : db(d) {
        int cur, hi;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 1);
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &hi, 1);
    }
    // Adds to the totals instead of setting them, so that actions can sum over many connections.
    // The counters are not reset here; hi is needed by the call but not used.
    static void pages(sqlite3* db, double* reads, double* writes) {
        int cur, hi;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &cur, &hi, 0);
        *reads += cur;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_WRITE, &cur, &hi, 0);
        *writes += cur;
    }
    Measure done(int ops) const {
        Measure m{std::chrono::duration<double>(Clock::now() - start).count(),
                  static_cast<double>(sqlitecalls - calls) / ops, 0, 0};
        pages(db, &m.reads, &m.writes);
        m.reads /= ops;
        m.writes /= ops;
        return m;
    }
};

// Reports an error and goes on. The message is allocated by SQLite and has to go back through
// sqlite3_free.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err);
        sqlite3_free(err);
    }
}

sqlite3* sqlopen(const std::string& path, const Durability& d) {
    sqlite3* db;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, d.pragma);
    return db;
}

// A prepared statement, finalized when it goes.
struct Statement {
    sqlite3_stmt* st = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "sqlite: %s: %s\n", sql, sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Binds one text per ? and steps through the rows, touching every column.
    int run(std::initializer_list<const std::string*> args) {
        int i = 1;
        // SQLITE_STATIC lets SQLite use the caller's bytes without copying, so the strings must
        // stay put until the steps are done. Parameters count from 1.
        for (const std::string* a : args)
            sqlite3_bind_text(st, i++, a->data(), static_cast<int>(a->size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(st);
        return rows;
    }
};

const char* const sqlinsert = "INSERT INTO mail VALUES(?,?,?,?,?)";
const char* const sqlfind = "SELECT * FROM mail WHERE recipient = ? AND date = ?";

// The levels of the recipient index's b-tree.
int sqlheight(sqlite3* db) {
    Statement st(db,
                 "SELECT max(length(path) - length(replace(path, '/', ''))) FROM dbstat WHERE name = 'byrecipient'");
    // In dbstat a root page has the path / and a page two levels below it one like /1c2/000/, so
    // the slashes count the levels: one for the root, three there. No row gives 0.
    int h = sqlite3_step(st.st) == SQLITE_ROW ? sqlite3_column_int(st.st, 0) : 0;
    sqlite3_reset(st.st);
    return h;
}

sqlite3* sqlcreate(const std::string& path, const Durability& d) {
    std::filesystem::remove(path);
    sqlite3* db = sqlopen(path, d);
    // The same three indexes as in engcreate. Each takes over the NOCASE of its columns, so the
    // comparisons in WHERE and ORDER BY can use it.
    exec(db,
         "CREATE TABLE mail(sender TEXT COLLATE NOCASE, recipient TEXT COLLATE NOCASE, date TEXT COLLATE NOCASE,"
         " subject TEXT COLLATE NOCASE, body TEXT);"
         "CREATE INDEX byrecipient ON mail(recipient, date); CREATE INDEX bysender ON mail(sender);"
         " CREATE INDEX bysubject ON mail(subject);");
    return db;
}

void sqlload(sqlite3* db, const std::vector<Mail>& mail) {
    exec(db, "BEGIN");
    Statement ins(db, sqlinsert);
    for (const Mail& m : mail) ins.run({&m.sender, &m.recipient, &m.date, &m.subject, &m.body});
    exec(db, "COMMIT");
}

// ---- the workloads -------------------------------------------------------

// The same records in both, the same picks, the same changes.
std::vector<Row> bulk(const std::string& dir, int n, const Durability& d) {
    std::vector<Row> rows;
    // Fixed seeds here and for gen give every run and every durability the same mails and picks,
    // so their times can be compared.
    std::vector<Mail> mail = makemail(n, 1);
    const int ops = std::min(n, 10000);
    std::mt19937 gen(2);
    std::vector<size_t> pick;
    // A pick may repeat, so look-ups and rewrites can meet a record twice; the deletes drop the
    // repeats first.
    for (int i = 0; i < ops; ++i) pick.push_back(gen() % static_cast<unsigned>(n));
    const std::string base = dir + "/BULKDB";
    // The arguments are worked out before the body runs, so done has read its counters by the time
    // sqlheight queries the same connection. The heights are those after the workload.
    auto add = [&](const char* name, int count, const Measure& e, const Measure& s, IsamDb* edb, sqlite3* sdb) {
        rows.push_back({name, n, count, e, s, engheight(edb), sqlheight(sdb)});
    };

    IsamDb* db = engcreate(base);
    EngineClock et;
    engload(db, mail);
    Measure e = et.done(n);
    sqlite3* sq = sqlcreate(dir + "/bulk.sqlite", d);
    EnvClock st(sq);
    sqlload(sq, mail);
    add("bulk load", n, e, st.done(n), db, sq);

    IsamIndex* byrecipient = isamindex(db, "ByRecipient");
    // Held until the last delete, so the bulk times hold no locking per operation; actions
    // measures that.
    isamhold(db);
    et = {};
    for (size_t i : pick)
        if (engfind(db, byrecipient, mail[i]) != ISAM_EXACT || !engread(db, byrecipient))
            std::fprintf(stderr, "engine: look-up failed\n");
    e = et.done(ops);
    {
        EnvClock s(sq);
        exec(sq, "BEGIN");
        Statement find(sq, sqlfind);
        for (size_t i : pick) find.run({&mail[i].recipient, &mail[i].date});
        exec(sq, "COMMIT");
        add("bulk look-up and read", ops, e, s.done(ops), db, sq);
    }

    et = {};
    int seen = 0;
    for (int r = isamfirst(db, byrecipient); r == 1; r = isamnext(db, byrecipient)) seen += engread(db, byrecipient);
    e = et.done(n);
    if (seen != n) std::fprintf(stderr, "engine: scan saw %d of %d records\n", seen, n);
    {
        EnvClock s(sq);
        exec(sq, "BEGIN");
        Statement scan(sq, "SELECT * FROM mail ORDER BY recipient, date");
        scan.run({});
        exec(sq, "COMMIT");
        add("bulk scan in index order", n, e, s.done(n), db, sq);
    }

    // In place: the body keeps its length. To a new size: a body of another length.
    for (bool newsize : {false, true}) {
        // The bodies are made ahead of the clocks, so making them is not timed and both sides
        // store the same bytes.
        std::vector<std::string> bodies;
        for (size_t i : pick) {
            // mail itself stays as loaded; its recipients and dates therefore still find the
            // records after the rewrites. A body has at least 200 characters, so the remainder
            // below never divides by zero.
            std::string b = mail[i].body;
            if (newsize)
                b = letters(gen, 200, 2000);
            else
                b[gen() % b.size()] = 'X';
            bodies.push_back(b);
        }
        et = {};
        for (size_t k = 0; k < pick.size(); ++k) {
            Mail m = mail[pick[k]];
            m.body = bodies[k];
            if (engfind(db, byrecipient, m) != ISAM_EXACT || isamrewrite(db, byrecipient, values(m).data()) != 1)
                std::fprintf(stderr, "engine: rewrite failed\n");
        }
        e = et.done(ops);
        EnvClock s(sq);
        exec(sq, "BEGIN");
        Statement update(sq, "UPDATE mail SET body = ? WHERE recipient = ? AND date = ?");
        for (size_t k = 0; k < pick.size(); ++k)
            update.run({&bodies[k], &mail[pick[k]].recipient, &mail[pick[k]].date});
        exec(sq, "COMMIT");
        add(newsize ? "bulk rewrite, new size" : "bulk rewrite in place", ops, e, s.done(ops), db, sq);
    }

    // A record can be deleted once, so repeated picks go: 7, 3, 7 becomes 3, 7 and dels is 2. mail
    // is shuffled, so ascending picks are still in no key order.
    std::sort(pick.begin(), pick.end());
    pick.erase(std::unique(pick.begin(), pick.end()), pick.end());
    const int dels = static_cast<int>(pick.size());
    et = {};
    for (size_t i : pick)
        if (engfind(db, byrecipient, mail[i]) != ISAM_EXACT || isamdelete(db, byrecipient) != 1)
            std::fprintf(stderr, "engine: delete failed\n");
    e = et.done(dels);
    {
        EnvClock s(sq);
        exec(sq, "BEGIN");
        Statement del(sq, "DELETE FROM mail WHERE recipient = ? AND date = ?");
        for (size_t i : pick) del.run({&mail[i].recipient, &mail[i].date});
        exec(sq, "COMMIT");
        add("bulk delete", dels, e, s.done(dels), db, sq);
    }
    isamrelease(db);
    isamclose(db);
    sqlite3_close(sq);
    return rows;
}

// One action per open, as the mail programs work.
std::vector<Row> actions(const std::string& dir, int n, int count, const Durability& d) {
    std::vector<Row> rows;
    std::vector<Mail> mail = makemail(n, 3);
    const std::string base = dir + "/ACTDB", sqpath = dir + "/act.sqlite";
    IsamDb* made = engcreate(base);
    engload(made, mail);
    // Taken once after the load, so both rows show the heights before the extra writes.
    const int eh = engheight(made);
    isamclose(made);
    sqlite3* sq = sqlcreate(sqpath, d);
    sqlload(sq, mail);
    const int sh = sqlheight(sq);
    sqlite3_close(sq);
    std::mt19937 gen(4);
    std::vector<size_t> pick;
    for (int i = 0; i < count; ++i) pick.push_back(gen() % static_cast<unsigned>(n));

    EngineClock et;
    for (size_t i : pick) {
        IsamDb* db = isamopen(base.c_str());
        isamhold(db);
        IsamIndex* byrecipient = isamindex(db, "ByRecipient");
        if (engfind(db, byrecipient, mail[i]) != ISAM_EXACT || !engread(db, byrecipient))
            std::fprintf(stderr, "engine: look-up failed\n");
        isamrelease(db);
        isamclose(db);
    }
    Measure e = et.done(count);
    Measure s{};
    uint64_t calls = sqlitecalls;
    auto start = Clock::now();
    for (size_t i : pick) {
        sqlite3* db = sqlopen(sqpath, d);
        exec(db, "BEGIN");
        {
            // The inner block finalizes the statement before sqlite3_close, which refuses to close
            // a connection that still has one.
            Statement find(db, sqlfind);
            find.run({&mail[i].recipient, &mail[i].date});
        }
        exec(db, "COMMIT");
        // The counters belong to the connection and are lost when it closes, so they are added up
        // before that; an EnvClock could watch just one connection.
        EnvClock::pages(db, &s.reads, &s.writes);
        sqlite3_close(db);
    }
    // start and calls are captured by reference, so setting them again below restarts the
    // measurement for the writes. It divides in place, so it must run once per measurement.
    auto finish = [&](Measure* m) {
        m->seconds = std::chrono::duration<double>(Clock::now() - start).count();
        m->calls = static_cast<double>(sqlitecalls - calls) / count;
        m->reads /= count;
        m->writes /= count;
    };
    finish(&s);
    rows.push_back({"action: look-up", n, count, e, s, eh, sh});

    // Dates start at n, after the last one loaded, so they stay unique.
    std::vector<Mail> extra = makemail(count, 5, n);
    et = {};
    for (const Mail& m : extra) {
        IsamDb* db = isamopen(base.c_str());
        isamhold(db);
        isamwrite(db, nullptr, values(m).data());
        isamrelease(db);
        isamclose(db);
    }
    e = et.done(count);
    s = {};
    calls = sqlitecalls;
    start = Clock::now();
    for (const Mail& m : extra) {
        sqlite3* db = sqlopen(sqpath, d);
        // IMMEDIATE takes the write lock at the start, as isamhold comes before isamwrite on the
        // engine's side.
        exec(db, "BEGIN IMMEDIATE");
        {
            Statement ins(db, sqlinsert);
            ins.run({&m.sender, &m.recipient, &m.date, &m.subject, &m.body});
        }
        exec(db, "COMMIT");
        // Read after COMMIT, because that is when SQLite writes out the changed pages it still
        // holds.
        EnvClock::pages(db, &s.reads, &s.writes);
        sqlite3_close(db);
    }
    finish(&s);
    rows.push_back({"action: write", n, count, e, s, eh, sh});
    return rows;
}

// ---- the table -----------------------------------------------------------

// Times are the medians over the runs; calls and blocks are the first run's (they
// do not change from run to run).
void print(const std::vector<std::vector<Row>>& runs) {
    // Runs list the same workloads in the same order, so i names the same one in each. runs[0]
    // exists because main keeps --runs at 1 or more.
    for (size_t i = 0; i < runs[0].size(); ++i) {
        const Row& r = runs[0][i];
        std::vector<double> es, ss;
        for (const auto& run : runs) {
            es.push_back(run[i].engine.seconds);
            ss.push_back(run[i].sqlite.seconds);
        }
        // Seconds to microseconds per operation: 0.5 s over 10000 ops is 50. A ratio below 1 means
        // the engine was faster.
        const double eus = median(es) * 1e6 / r.ops, sus = median(ss) * 1e6 / r.ops;
        std::printf("%-26s %8d %6d %10.2f %10.2f %6.2f %7.1f/%-7.1f %6.2f/%-6.2f %6.2f/%-6.2f %3d/%-3d\n",
                    r.workload.c_str(), r.records, r.ops, eus, sus, eus / sus, r.engine.calls, r.sqlite.calls,
                    r.engine.reads, r.engine.writes, r.sqlite.reads, r.sqlite.writes, r.engineheight, r.sqliteheight);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int bulkn = 100000, count = 1000, runs = 3;
    std::vector<int> sizes{1000, 10000, 100000};
    std::string dir;
    // Options are read in pairs, so a last one without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--bulk")
            bulkn = std::atoi(argv[i + 1]);
        else if (opt == "--actions")
            count = std::atoi(argv[i + 1]);
        else if (opt == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--dir")
            dir = argv[i + 1];
        else if (opt == "--buffers")
            isambuffers = static_cast<int16_t>(std::atoi(argv[i + 1]));
        else if (opt == "--sizes")
            sizes = numbers(argv[i + 1]);
        else {
            std::fprintf(stderr, "bench_isam: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    countsqlitecalls();
    bool own = dir.empty();
    if (own) {
        char name[] = "/tmp/lark-bench-XXXXXX";
        dir = mkdtemp(name);
    }
    std::printf("engine: %d buffers of 512 bytes; median of %d runs; calls = file system calls per operation\n",
                isambuffers, runs);
    for (const Durability& d : durabilities) {
        // Set before bulk and actions make or open their databases, so the whole round runs under
        // one setting.
        isamsync = d.engine;
        std::printf("\nthe engine with Sync=%s; SQLite with %s\n", d.name, d.pragma);
        std::printf("%-26s %8s %6s %10s %10s %6s %15s %13s %13s %7s\n", "workload", "records", "ops", "engine us",
                    "sqlite us", "ratio", "calls e/s", "engine blk r/w", "sqlite pg r/w", "height");
        if (bulkn > 0) {
            std::vector<std::vector<Row>> all;
            for (int r = 0; r < runs; ++r) all.push_back(bulk(dir, bulkn, d));
            print(all);
        }
        for (int n : sizes) {
            std::vector<std::vector<Row>> all;
            for (int r = 0; r < runs; ++r) all.push_back(actions(dir, n, count, d));
            print(all);
        }
    }
    isamexit();
    if (own) std::filesystem::remove_all(dir);
    return 0;
}
