// The new-mail check of a user with many read links, beside SQLite doing the same count on the
// same rows, and the time from a logon's Continue to a main window that takes keys again.
//
// The user "bob" has N read links and --unread unread ones among the links of two other users;
// the SQLite table holds the same rows with the same indexes, text compared with NOCASE as the
// engine's keys fold letters. One check is one action on both sides: open, lock, look, close.
// The logon runs the real larkpost on the headless back end, from Continue until the program
// waits for input again; the logon of a user without links, printed first, is what the logon
// costs without the check (the password's hash is most of it). First with the optional index
// "AdrNew" an office may add, then on AdrMsgDB as the programs make it, without it, where the
// check reads every link in slices: the whole check, the longest slice (how long AdrMsgDB is
// held at a time) and the logon. Times are
// medians of --runs runs (a check with "AdrNew" is timed over 200 in a row).
//
//   bench_newmail [--links N,N,...] [--unread N] [--runs N]
//
// Defaults: --links 10000,100000, --unread 3, --runs 5.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchfigures.h"
#include "mailcontrols.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "unreadcheck.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "passwordvalue.h"
#include "resources.h"
#include "shell.h"
#include "testdriver/testdriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Link {
    std::string user, id, sender, date, time, mark;
};

// Bob's links, with al's before and carl's after them in "AdrMsg" order; the unread ones are
// spread over bob's.
std::vector<Link> makelinks(int n, int unread) {
    std::vector<Link> out;
    int step = unread > 0 ? std::max(1, (n + unread) / unread) : 0;
    auto add = [&](const char* user, int count, bool marks) {
        for (int i = 1; i <= count; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "%8d", i);
            bool isnew = marks && step && i % step == 0;
            out.push_back({user, id, "SENDER", "01/02/27", "10:11:12", isnew ? "*" : " "});
        }
    };
    add("al", 1000, true);
    add("bob", n + unread, true);
    add("carl", 1000, true);
    return out;
}

void winini(const std::string& dir) {
    std::ofstream(dir + "win.ini") << "[LARKPOST]\nDBPath=" << dir << "\nNewMailCheck=0\nSync=off\n";
    setenv("WININI", (dir + "win.ini").c_str(), 1);
}

// An AdrMsgDB with the named indexes, and with the optional "AdrNew" when asked.
bool adrmsgdb(const std::string& dir, bool adrnew) {
    const MailDbDef* def = maildbdef(DB_ADRMSG);
    IsamDb* db = isamcreate((dir + def->name).c_str(), 512, def->fields);
    if (!db) return false;
    isamhold(db);
    for (int i = 0; i < def->nindexes; ++i) isamaddindex(db, def->indexes[i].name, def->indexes[i].fields);
    for (int i = 0; i < def->noptional && adrnew; ++i) isamaddindex(db, def->optional[i].name, def->optional[i].fields);
    isamrelease(db);
    return isamclose(db) == 1;
}

bool engineload(const std::string& dir, const std::vector<Link>& links, bool adrnew) {
    MailCreate = TRUE;
    if (dbdirset(dir.c_str()) != 1 || !adrmsgdb(dir, adrnew)) return false;
    for (int n = DB_TOPIC; n <= DB_TOPMSG; n++) {
        if (maildbstart(n) != 1) return false;
        maildbclose(n);
    }
    char value[PASSWORDVALUESIZE];
    char pw[] = "pw";
    if (passwordvalue("bob", pw, value, sizeof value) != 1 || maildbopen(DB_ADDRESS) != 1) return false;
    maildbhold(dbAddress);
    const char* address[] = {"bob", "Bob", "", value, "", nullptr};
    bool ok = isamwrite(dbAddress, nullptr, address) == 1;
    maildbrelease(dbAddress);
    maildbclose(DB_ADDRESS);
    if (!ok || maildbopen(DB_ADRMSG) != 1) return false;
    maildbhold(dbAdrMsg);
    for (const Link& l : links) {
        const char* f[] = {l.user.c_str(), l.id.c_str(),   l.sender.c_str(), l.date.c_str(),
                           l.time.c_str(), l.mark.c_str(), nullptr};
        ok = ok && isamwrite(dbAdrMsg, nullptr, f) == 1;
    }
    maildbrelease(dbAdrMsg);
    maildbclose(DB_ADRMSG);
    return ok;
}

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, err);
        sqlite3_free(err);
    }
}

void sqliteload(const std::string& path, const std::vector<Link>& links, bool adrnew) {
    sqlite3* db;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db,
         "PRAGMA synchronous=OFF;"
         "CREATE TABLE adrmsg(userid TEXT COLLATE NOCASE, messageid TEXT COLLATE NOCASE, sentbyid TEXT COLLATE "
         "NOCASE, date TEXT COLLATE NOCASE, time TEXT COLLATE NOCASE, newmail TEXT COLLATE NOCASE);"
         "CREATE INDEX adrmsgx ON adrmsg(userid, messageid); CREATE INDEX msgadr ON adrmsg(messageid, userid);"
         "CREATE INDEX sntbymsg ON adrmsg(sentbyid, messageid);");
    if (adrnew) exec(db, "CREATE INDEX adrnew ON adrmsg(userid, newmail, messageid)");
    exec(db, "BEGIN");
    sqlite3_stmt* ins;
    sqlite3_prepare_v2(db, "INSERT INTO adrmsg VALUES(?,?,?,?,?,?)", -1, &ins, nullptr);
    for (const Link& l : links) {
        int i = 1;
        for (const std::string* s : {&l.user, &l.id, &l.sender, &l.date, &l.time, &l.mark})
            sqlite3_bind_text(ins, i++, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// The same check in SQLite: the user's unread links with their senders, one action.
int sqlitecheck(const std::string& path) {
    sqlite3* db;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    exec(db, "BEGIN");
    sqlite3_stmt* st;
    sqlite3_prepare_v2(db, "SELECT messageid, sentbyid FROM adrmsg WHERE userid = ? AND newmail = '*'", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, "bob", 3, SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        ++rows;
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return rows;
}

// The check as the watch makes it, slice by slice: the unread links found, and the longest
// slice in seconds.
int enginecheck(double* longest) {
    UnreadCheck c = unreadcheck("bob");
    *longest = 0;
    while (!c.done) {
        auto start = Clock::now();
        if (unreadslice(&c, UNREADSLICE) != MAILFIND_FOUND) return -1;
        *longest = std::max(*longest, since(start));
    }
    return static_cast<int>(c.unread.size());
}

const PROGRAMDEF program = {"larkpost", "LARKPOST", "KTV:Larkpost", &PostResources, FALSE, WindowTable};

// From Continue in the logon dialog until the main window waits for input; -1 when the logon
// did not end with a main window that takes a command.
double logontime() {
    drvbegin();
    isamerrno = ISAM_ENOERROR;
    drvstart([] {
        Program = &program;
        HINSTANCE inst = CreateProgramInstance(program.module, program.resources);
        return WinMain(inst, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    });
    double t = -1;
    HWND d = drvdialog("SC_LOGON");
    if (d && drvtypeinto(d, ID_USERID, "bob") && drvtypeinto(d, ID_PASSWORD, "pw")) {
        auto start = Clock::now();
        BOOL clicked = drvclick(drvcontrol(d, CMD_CONTINUE));
        t = since(start);
        // Usable: the main window opens a window when asked.
        if (!clicked || drvbox() || !drvmenu(drvmainwindow(), "File/Mail/New") || !drvdialog("SC_MAIL")) t = -1;
        while (drvbox()) drvanswer(IDOK);
    }
    if (drvrunning()) drvmenu(drvmainwindow(), "File/Exit");
    drvend();
    return t;
}

struct Figures {
    double check, sqlite, longest, logon;  // ms
};

// Each run times reps checks on each side, for times too short to take one by one.
Figures measure(const std::string& dir, int runs, int reps, int unread) {
    std::vector<double> e, s, l, g;
    for (int r = 0; r < runs; ++r) {
        double longest = 0;
        int found = 0, sfound = 0;
        auto start = Clock::now();
        for (int k = 0; k < reps; ++k) found = enginecheck(&longest);
        e.push_back(since(start) / reps);
        l.push_back(longest);
        start = Clock::now();
        for (int k = 0; k < reps; ++k) sfound = sqlitecheck(dir + "adrmsg.sqlite");
        s.push_back(since(start) / reps);
        if (found != unread || sfound != unread)
            std::fprintf(stderr, "bench_newmail: counted %d (SQLite %d), not %d\n", found, sfound, unread);
    }
    for (int r = 0; r < runs; ++r) g.push_back(logontime());
    return {median(e) * 1e3, median(s) * 1e3, median(l) * 1e3, median(g) * 1e3};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes{10000, 100000};
    int unread = 3, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--links")
            sizes = numbers(argv[i + 1]);
        else if (opt == "--unread")
            unread = std::max(0, std::atoi(argv[i + 1]));
        else if (opt == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "bench_newmail: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    char name[] = "/tmp/lark-newmail-XXXXXX";
    std::string top = mkdtemp(name);
    std::printf("median of %d runs; %d unread links among the read ones; times in ms\n", runs, unread);
    {
        std::string dir = top + "/empty/";
        std::filesystem::create_directories(dir);
        winini(dir);
        if (!engineload(dir, {}, true)) return 1;
        std::vector<double> g;
        for (int r = 0; r < runs; ++r) g.push_back(logontime());
        std::printf("logon without links: %.2f ms\n", median(g) * 1e3);
    }
    std::printf("%8s | %9s %9s %6s %9s %8s | %-22s\n", "", "with", "AdrNew", "", "", "", "without AdrNew");
    std::printf("%8s | %9s %9s %6s %9s %8s | %9s %8s %8s %9s\n", "links", "check", "sqlite", "ratio", "longest",
                "logon", "check", "longest", "logon", "sqlite");
    for (int n : sizes) {
        std::vector<Link> links = makelinks(n, unread);
        Figures with{}, without{};
        for (bool adrnew : {true, false}) {
            std::string dir = top + "/" + std::to_string(n) + (adrnew ? "new" : "old") + "/";
            std::filesystem::create_directories(dir);
            winini(dir);
            if (!engineload(dir, links, adrnew)) {
                std::fprintf(stderr, "bench_newmail: the databases could not be made in %s\n", dir.c_str());
                return 1;
            }
            sqliteload(dir + "adrmsg.sqlite", links, adrnew);
            (adrnew ? with : without) = measure(dir, runs, adrnew ? 200 : 1, unread);
        }
        std::printf("%8d | %9.3f %9.3f %6.2f %9.3f %8.2f | %9.3f %8.3f %8.2f %9.3f\n", n, with.check, with.sqlite,
                    with.check / with.sqlite, with.longest, with.logon, without.check, without.longest, without.logon,
                    without.sqlite);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(top);
    return 0;
}
