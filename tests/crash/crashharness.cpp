// The crash test: the mail workload runs in a child process that is killed at a
// random moment, again and again on the same five databases. After each kill
// (and, with --power, after the writes not yet synced are lost in any subset or
// torn as in a power failure) the next open must find every database clean,
// without repair; every action that finished must be there exactly once, and
// the one that was cut must be there whole or not at all.
//
// With --faults the workload runs in this process instead, once for every N,
// with the Nth read, write, open or sync failing (or the Nth write short):
// after each run every database must check clean without repair, every action
// that reported success must be there and every one that reported failure not.
//
//   crash_harness [--kills N] [--seed S] [--power] [--timer MICROSECONDS] [--faults ACTIONS]
//                 [--sync full|normal|off] [--dir DIR] [--verbose]
//
// Each kill comes just before a write through the file layer chosen at random,
// or with --timer after a random time up to MICROSECONDS. The seed is --seed,
// else CRASH_SEED, else random; with it a run without --timer is the same run
// again. Prints the seed first and the figures last; exit status 0 when every
// round was survived.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "crashschema.h"
#include "crashworkload.h"
#include "isam.h"
#include "isamcheck.h"
#include "osfile.h"
#include "powerloss.h"

namespace {

using Records = std::map<std::string, int>;  // values joined by tabs → how often
using Contents = std::vector<Records>;       // by database
using Effect = std::pair<int, std::string>;  // database, record

enum Outcome { UNFINISHED, COMMITTING, DONE, FAILED };

struct Action {
    std::vector<Effect> added, removed;
    Outcome outcome = UNFINISHED;
};

struct Figures {
    long rounds = 0, survived = 0, damaged = 0, actions = 0, failedactions = 0, cutwhole = 0, cutundone = 0;
    long lost = 0, twice = 0, returned = 0, torn = 0, half = 0, lockheld = 0;
    long failuresassuccess = 0, successasfailure = 0, fired = 0;
    long unsynced = 0, lostwrites = 0, tornwrites = 0, undone = 0;  // of the power cuts
};

std::vector<IsamRepairDb> schema;
bool verbose = false;

std::string joined(const std::vector<std::string>& v) {
    std::string k;
    for (size_t f = 0; f < v.size(); ++f) k += (f ? "\t" : "") + v[f];
    return k;
}

// Every record of every database; false when one cannot be opened or read.
bool readall(Contents* out) {
    out->assign(NDBS, {});
    std::vector<std::vector<std::string>> records;
    for (int d = 0; d < NDBS; ++d) {
        if (!crashrecords(schema[static_cast<size_t>(d)], &records)) return false;
        for (const auto& v : records) ++(*out)[static_cast<size_t>(d)][joined(v)];
    }
    return true;
}

std::vector<Action> readlog(const std::string& path) {
    std::vector<Action> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "B") out.emplace_back();
        if (out.empty()) continue;
        Action& a = out.back();
        if (line == "C") a.outcome = COMMITTING;
        if (line == "D") a.outcome = DONE;
        if (line == "F") a.outcome = FAILED;
        if (line.size() > 4 && (line[0] == '+' || line[0] == '-'))
            (line[0] == '+' ? a.added : a.removed).push_back({line[2] - '0', line.substr(4)});
    }
    return out;
}

// The check of every database as the next open finds it: 1 all clean, 0 damage
// found, -1 a database that cannot be opened (or a lock still held).
int checkall(Figures* fig, std::string* why) {
    int result = 1;
    for (int d = 0; d < NDBS; ++d) {
        const std::string& base = schema[static_cast<size_t>(d)].base;
        IsamDb* db = isamopen(base.c_str());
        if (!db) {
            if (isamerrno == ISAM_EBUSY) ++fig->lockheld;
            *why += base + ": cannot be opened: " + isamerrmsg(isamerrno) + "\n";
            return -1;
        }
        std::vector<std::string> problems;
        if (isamcheck(db, &problems, nullptr) != 1) {
            *why += base + ": the check could not run: " + isamerrmsg(isamerrno) + "\n";
            result = -1;
        } else if (!problems.empty() && result == 1) {
            result = 0;
        }
        for (const std::string& p : problems) *why += base + ": " + p + "\n";
        isamclose(db);
    }
    return result;
}

void apply(Contents* c, const Action& a) {
    for (const auto& [d, k] : a.removed)
        if (--(*c)[static_cast<size_t>(d)][k] == 0) (*c)[static_cast<size_t>(d)].erase(k);
    for (const auto& [d, k] : a.added) ++(*c)[static_cast<size_t>(d)][k];
}

// Compares the databases with the start and the actions: finished ones there,
// failed ones not, the one cut (at most one) whole or not at all. Adds to the
// figures; false when anything is wrong.
bool verify(const Contents& start, const std::vector<Action>& actions, const Contents& now, Figures* fig,
            std::string* why) {
    Contents model = start;
    std::set<Effect> removedbefore, known, cut;
    const Action* open = nullptr;
    for (const Action& a : actions) {
        for (const auto& r : a.added) known.insert(r);
        if (a.outcome == DONE) {
            ++fig->actions;
            apply(&model, a);
            for (const auto& r : a.removed) removedbefore.insert(r);
        } else if (a.outcome == FAILED) {
            ++fig->failedactions;
        } else {
            open = &a;
        }
    }
    if (now == model) {
        fig->cutundone += open != nullptr;
        return true;
    }
    if (open && open->outcome == COMMITTING) {
        Contents whole = model;
        apply(&whole, *open);
        if (now == whole) {
            ++fig->cutwhole;
            return true;
        }
    }
    if (open)
        for (const auto& r : open->added) cut.insert(r);
    if (open)
        for (const auto& r : open->removed) cut.insert(r);
    bool half = false;
    for (int d = 0; d < NDBS; ++d) {
        std::set<std::string> keys;
        for (const auto& [k, n] : model[static_cast<size_t>(d)]) keys.insert(k);
        for (const auto& [k, n] : now[static_cast<size_t>(d)]) keys.insert(k);
        for (const std::string& k : keys) {
            auto count = [&](const Records& r) { return r.count(k) ? r.at(k) : 0; };
            int want = count(model[static_cast<size_t>(d)]), have = count(now[static_cast<size_t>(d)]);
            if (want == have) continue;
            std::string what = schema[static_cast<size_t>(d)].base + ": " + k.substr(0, 60);
            if (cut.count({d, k})) {
                half = true;
                *why += "of the action cut, only in part: " + what + "\n";
            } else if (have < want) {
                fig->lost += want - have;
                *why += "lost: " + what + "\n";
            } else if (removedbefore.count({d, k}) && want == 0) {
                fig->returned += have;
                *why += "deleted, but back: " + what + "\n";
            } else if (want > 0 || known.count({d, k}) || start[static_cast<size_t>(d)].count(k)) {
                fig->twice += have - want;
                *why += "there too often: " + what + "\n";
            } else {
                fig->torn += have;
                *why += "made of torn writes or from nowhere: " + what + "\n";
            }
        }
    }
    fig->half += half;
    return false;
}

void makedatabases() {
    for (const IsamRepairDb& d : schema) {
        std::vector<const char*> fields;
        for (const std::string& f : d.fields) fields.push_back(f.c_str());
        fields.push_back(nullptr);
        IsamDb* db = isamcreate(d.base.c_str(), 512, fields.data());
        if (!db) {
            std::fprintf(stderr, "crash: cannot create %s: %s\n", d.base.c_str(), isamerrmsg(isamerrno));
            std::exit(2);
        }
        for (const IsamRepairIndex& x : d.indexes) {
            std::vector<const char*> keys;
            for (const std::string& f : x.fields) keys.push_back(f.c_str());
            keys.push_back(nullptr);
            isamaddindex(db, x.name.c_str(), keys.data());
        }
        isamclose(db);
    }
}

int readyfd = -1;
void signalready() {
    char c = 1;
    if (::write(readyfd, &c, 1) != 1) _exit(4);
}

// After a round that was not survived: the databases back in a known state.
void mend() {
    std::vector<IsamRepairReport> reports;
    isamrepairall(schema, nullptr, nullptr, &reports);
}

// One kill: false when it was not survived (why says what went wrong).
bool round(const std::string& dir, long n, unsigned seed, bool power, bool timer, long delay, std::mt19937& gen,
           Figures* fig, std::string* why) {
    Contents start;
    if (!readall(&start)) {
        *why = "the databases cannot be read before the run\n";
        return false;
    }
    const std::string logpath = dir + "/action.log", oplog = dir + "/operations.log";
    int logfd = ::open(logpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    int opfd = ::open(oplog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    int ready[2];
    if (logfd < 0 || opfd < 0 || pipe(ready) != 0) std::exit(2);
    // A kill at a random write is the same kill again under the same seed; one
    // by the clock also lands between writes and inside one.
    long killat = timer ? 0 : 1 + static_cast<long>(gen() % 2000);
    pid_t pid = fork();
    if (pid == 0) {
        readyfd = ready[1];
        writewatch(power ? opfd : -1, killat);
        _exit(crashworkload(dir, seed * 7919u + static_cast<unsigned>(n), "r" + std::to_string(n) + "-", logfd,
                            signalready, 0, true));
    }
    ::close(ready[1]);
    char c;
    bool started = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (started && timer) {
        std::this_thread::sleep_for(std::chrono::microseconds(gen() % static_cast<unsigned>(delay + 1)));
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ::close(logfd);
    ::close(opfd);
    ++fig->rounds;
    if (!WIFSIGNALED(status)) {
        *why = "the workload stopped by itself with status " + std::to_string(WEXITSTATUS(status)) + "\n";
        return false;
    }
    PowerCut cut{};
    if (power && powercut(oplog, gen, &cut) != 1) {
        *why = "the power loss could not be made\n";
        return false;
    }
    fig->unsynced += cut.unsynced;
    fig->lostwrites += cut.lost;
    fig->tornwrites += cut.torn;
    fig->undone += cut.undone;
    if (verbose && power)
        std::printf("crash: round %ld: %ld writes unsynced, %ld lost, %ld torn; %ld creations or removals undone\n", n,
                    cut.unsynced, cut.lost, cut.torn, cut.undone);
    isamlockwait = 0;  // a lock left behind shows at once
    int checked = checkall(fig, why);
    if (checked < 0) return false;
    if (checked == 0) {
        ++fig->damaged;
        return false;
    }
    Contents now;
    if (!readall(&now)) {
        *why = "the databases cannot be read after the run\n";
        return false;
    }
    return verify(start, readlog(logpath), now, fig, why);
}

// The fault plan of one run: the Nth operation of a kind fails, or a write is cut short.
struct Fault {
    OsOp kind;
    long result;  // -1 fail, k: transfer k bytes
    long nth, seen, fired;
    static long hook(OsOp op, int, size_t, void* context) {
        auto* f = static_cast<Fault*>(context);
        if ((op == OS_CREATE ? OS_OPEN : op) != f->kind || ++f->seen != f->nth) return 0;
        ++f->fired;
        return f->result;
    }
};

Fault* armed;
void arm() { ossetfaulthook(Fault::hook, armed); }

// Runs of the workload with each N in turn; false when one was not survived.
bool faultruns(const std::string& dir, unsigned seed, long actions, Figures* fig) {
    const std::string keep = dir + "/start", logpath = dir + "/action.log";
    std::filesystem::create_directory(keep);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file())
            std::filesystem::copy(e.path(), keep, std::filesystem::copy_options::overwrite_existing);
    Contents start;
    if (!readall(&start)) return false;
    struct Kind {
        OsOp op;
        long result;
        const char* name;
    };
    long failed = 0;
    for (Kind k : {Kind{OS_READ, -1, "read"}, Kind{OS_WRITE, -1, "write"}, Kind{OS_WRITE, 7, "short write"},
                   Kind{OS_OPEN, -1, "open"}, Kind{OS_SYNC, -1, "sync"}}) {
        long runs = 0;
        for (long n = 1;; ++n) {
            // Journals a run left go too: they belong to the files of that run.
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.is_regular_file()) std::filesystem::remove(e.path());
            for (const auto& e : std::filesystem::directory_iterator(keep))
                std::filesystem::copy(e.path(), dir, std::filesystem::copy_options::overwrite_existing);
            int logfd = ::open(logpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
            Fault fault{k.op, k.result, n, 0, 0};
            armed = &fault;
            int r = crashworkload(dir, seed, "f" + std::to_string(n) + "-", logfd, arm, actions, false);
            ossetfaulthook(nullptr, nullptr);
            isamexit();
            ::close(logfd);
            ++fig->rounds;
            ++runs;
            fig->fired += fault.fired;
            std::string why;
            Contents now;
            Figures scratch;
            int checked = r == 0 ? checkall(fig, &why) : -1;
            bool ok = checked == 1 && readall(&now);
            if (checked == 0) ++fig->damaged;
            std::vector<Action> log = readlog(logpath);
            if (ok && !verify(start, log, now, &scratch, &why)) {
                ok = false;
                // Which of the two: a failed action that is there, or a finished one that is not.
                Contents model = start;
                for (const Action& a : log)
                    if (a.outcome == DONE) apply(&model, a);
                bool there = false;
                for (const Action& a : log) {
                    if (a.outcome != FAILED) continue;
                    Contents with = model;
                    apply(&with, a);
                    there = there || with == now;
                }
                ++(there ? fig->successasfailure : fig->failuresassuccess);
            }
            fig->actions += scratch.actions;
            fig->failedactions += scratch.failedactions;
            if (ok) {
                ++fig->survived;
            } else {
                ++failed;
                std::printf(
                    "crash: %s %ld (seed %u) not survived:\n%s", k.name, n, seed,
                    r != 0 ? ("the workload could not start: " + std::to_string(r) + "\n").c_str() : why.c_str());
                if (failed >= 5) return false;
            }
            if (fault.fired == 0) break;
        }
        std::printf("crash: %s failing at each of %ld operations\n", k.name, runs - 1);
        std::fflush(stdout);
    }
    return failed == 0;
}

}  // namespace

int main(int argc, char** argv) {
    long kills = 30, delay = 0, faults = 0;
    const char* env = std::getenv("CRASH_SEED");
    unsigned seed = env ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) : std::random_device{}();
    bool power = false, timer = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--kills" && more)
            kills = std::atol(argv[++i]);
        else if (a == "--seed" && more)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--timer" && more) {
            timer = true;
            delay = std::atol(argv[++i]);
        } else if (a == "--faults" && more)
            faults = std::atol(argv[++i]);
        else if (a == "--sync" && more && isamsynclevel(argv[i + 1]) >= 0)
            isamsync = isamsynclevel(argv[++i]);
        else if (a == "--dir" && more)
            dir = argv[++i];
        else if (a == "--power")
            power = true;
        else if (a == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr,
                         "usage: crash_harness [--kills N] [--seed S] [--power] [--timer US] [--faults ACTIONS] "
                         "[--sync full|normal|off] [--dir DIR] [--verbose]\n");
            return 2;
        }
    }
    bool temporary = dir.empty();
    if (temporary) {
        char name[] = "/tmp/lark-crash-XXXXXX";
        dir = mkdtemp(name);
    }
    static const char* const levels[] = {"off", "normal", "full"};
    if (faults > 0)
        std::printf("crash: seed %u, faults over %ld actions, Sync=%s, in %s\n", seed, faults, levels[isamsync],
                    dir.c_str());
    else
        std::printf("crash: seed %u, %ld kills%s%s, Sync=%s, in %s\n", seed, kills, timer ? " by the clock" : "",
                    power ? " with power loss" : "", levels[isamsync], dir.c_str());
    std::fflush(stdout);
    schema = crashschema(dir);
    makedatabases();
    std::mt19937 gen(seed);
    Figures fig;
    long failed = 0;
    auto began = std::chrono::steady_clock::now();
    if (faults > 0) {
        // Something to work on first: the same databases in every run.
        isamsync = ISAM_SYNC_OFF;
        int logfd = ::open((dir + "/action.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (crashworkload(
                dir, seed + 1, "s-", logfd, [] {}, 60, true) != 0)
            return 2;
        ::close(logfd);
        isamexit();
        isamsync = ISAM_SYNC_FULL;
        failed = faultruns(dir, seed, faults, &fig) ? 0 : 1;
    }
    for (long n = 0; faults == 0 && n < kills; ++n) {
        std::string why;
        if (round(dir, n, seed, power, timer, delay, gen, &fig, &why)) {
            ++fig.survived;
        } else {
            ++failed;
            std::printf("crash: round %ld (seed %u) not survived:\n%s", n, seed, why.c_str());
            std::string keep = dir + "/failed-" + std::to_string(n);
            std::filesystem::create_directory(keep);
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.is_regular_file()) std::filesystem::copy(e.path(), keep);
            if (failed >= 5) break;
            mend();
        }
        if ((n + 1) % 100 == 0) {
            std::printf("crash: %ld rounds, %ld survived\n", n + 1, fig.survived);
            std::fflush(stdout);
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("crash: survived %ld of %ld rounds in %.1f s (seed %u)\n", fig.survived, fig.rounds, seconds, seed);
    std::printf(
        "crash: damaged after the next open %ld; actions finished %ld, failed %ld; the action cut: whole %ld, "
        "not there %ld, half there %ld\n",
        fig.damaged, fig.actions, fig.failedactions, fig.cutwhole, fig.cutundone, fig.half);
    std::printf(
        "crash: records of finished actions lost %ld, there twice %ld; deleted records back %ld; "
        "made of torn writes %ld; locks left held %ld\n",
        fig.lost, fig.twice, fig.returned, fig.torn, fig.lockheld);
    if (power)
        std::printf(
            "crash: power cuts: %ld writes unsynced, %ld of them lost, %ld torn; %ld creations or removals "
            "undone\n",
            fig.unsynced, fig.lostwrites, fig.tornwrites, fig.undone);
    if (faults > 0)
        std::printf("crash: faults fired %ld; failures reported as success %ld, successes reported as failure %ld\n",
                    fig.fired, fig.failuresassuccess, fig.successasfailure);
    if (temporary && failed == 0) std::filesystem::remove_all(dir);
    return failed == 0 ? 0 : 1;
}
