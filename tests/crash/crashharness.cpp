// The crash test: the mail workload runs in a child process that is killed at a
// random moment, again and again on the same five databases. After each kill
// (and, with --power, after the last writes are lost or torn as in a power
// failure) the lock must be free, the check must end and say clean or damaged,
// the repair must leave every database clean, and every record of every action
// that had finished must be there exactly once.
//
//   crash_harness [--kills N] [--seed S] [--power] [--timer MICROSECONDS] [--dir DIR] [--verbose]
//
// Each kill comes just before a write through the file layer chosen at random,
// or with --timer after a random time up to MICROSECONDS. The seed is --seed,
// else CRASH_SEED, else random; with it a run without --timer is the same run
// again. Prints the seed first and the figures last; exit status 0 when every
// kill was survived.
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
#include "powerloss.h"

namespace {

using Records = std::map<std::string, int>;  // values joined by tabs → how often
using Contents = std::vector<Records>;       // by database

struct Action {
    std::vector<std::pair<int, std::string>> added, removed;
    bool done = false;
    long writes = 0;
};

struct Figures {
    long kills = 0, survived = 0, clean = 0, damaged = 0, repaired = 0, mended = 0, cut = 0;
    long lost = 0, twice = 0, unexpected = 0, torn = 0, unfinished = 0, lockheld = 0, actions = 0;
};

std::vector<IsamRepairDb> schema;
bool verbose = false;  // prints what the repairs did to the data files

// Every record of every database; false when one cannot be opened or read.
bool readall(Contents* out) {
    out->assign(NDBS, {});
    std::vector<std::vector<std::string>> records;
    for (int d = 0; d < NDBS; ++d) {
        if (!crashrecords(schema[static_cast<size_t>(d)], &records)) return false;
        for (const auto& v : records) {
            std::string k;
            for (size_t f = 0; f < v.size(); ++f) k += (f ? "\t" : "") + v[f];
            ++(*out)[static_cast<size_t>(d)][k];
        }
    }
    return true;
}

std::vector<Action> readlog(const std::string& path) {
    std::vector<Action> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "B") out.emplace_back();
        if (out.empty() || line.size() < 2) continue;
        if (line[0] == 'D') {
            out.back().done = true;
            out.back().writes = std::atol(line.c_str() + 2);
        } else if (line[0] == '+' || line[0] == '-') {
            auto& list = line[0] == '+' ? out.back().added : out.back().removed;
            list.push_back({line[2] - '0', line.substr(4)});
        }
    }
    return out;
}

// The check of every database: 1 all clean, 0 damage found, -1 a check that
// could not run (or a lock still held).
int checkall(Figures* fig, std::string* why) {
    int result = 1;
    for (int d = 0; d < NDBS; ++d) {
        const std::string& base = schema[static_cast<size_t>(d)].base;
        IsamDb* db = isamopen(base.c_str());
        if (!db) {
            if (isamerrno == 3) ++fig->lockheld;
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

// Compares the databases with what the finished actions left; the records of
// unfinished ones may be there or not. Adds to the figures; false when a record
// of a finished action is missing or there twice.
bool verify(const Contents& start, const std::vector<Action>& actions, long kept, bool power, const Contents& now,
            Figures* fig, std::string* why) {
    Contents model = start;
    std::set<std::pair<int, std::string>> uncertain, known;
    std::set<int> touched;
    for (const Action& a : actions) {
        bool finished = a.done && (!power || a.writes <= kept);
        for (const auto& r : a.added) known.insert(r);
        for (const auto& r : a.removed) known.insert(r);
        if (!finished) {
            ++fig->unfinished;
            for (const auto& r : a.added) uncertain.insert(r), touched.insert(r.first);
            for (const auto& r : a.removed) uncertain.insert(r), touched.insert(r.first);
            continue;
        }
        ++fig->actions;
        for (const auto& [d, k] : a.removed)
            if (--model[static_cast<size_t>(d)][k] == 0) model[static_cast<size_t>(d)].erase(k);
        for (const auto& [d, k] : a.added) ++model[static_cast<size_t>(d)][k];
    }
    bool ok = true;
    for (int d = 0; d < NDBS; ++d) {
        std::set<std::string> keys;
        for (const auto& [k, n] : model[static_cast<size_t>(d)]) keys.insert(k);
        for (const auto& [k, n] : now[static_cast<size_t>(d)]) keys.insert(k);
        for (const std::string& k : keys) {
            auto count = [&](const Records& r) { return r.count(k) ? r.at(k) : 0; };
            int want = count(model[static_cast<size_t>(d)]), have = count(now[static_cast<size_t>(d)]);
            if (want == have || uncertain.count({d, k})) continue;
            std::string what = schema[static_cast<size_t>(d)].base + ": " + k.substr(0, 60);
            if (have < want) {
                fig->lost += want - have;
                *why += "lost: " + what + "\n";
                ok = false;
            } else if (want > 0 || known.count({d, k}) || start[static_cast<size_t>(d)].count(k)) {
                fig->twice += have - want;
                *why += "there too often: " + what + "\n";
                ok = false;
            } else if (touched.count(d)) {
                ++fig->torn;  // made of the bytes of an unfinished write
                if (verbose) std::printf("crash: a record made of an unfinished write: %s\n", what.c_str());
            } else {
                ++fig->unexpected;
                *why += "from nowhere: " + what + "\n";
                ok = false;
            }
        }
    }
    return ok;
}

void makedatabases(const std::string& dir) {
    for (const IsamRepairDb& d : crashschema(dir)) {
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

// One kill: false when it was not survived (why says what went wrong).
bool round(const std::string& dir, long n, unsigned seed, bool power, bool timer, long delay, std::mt19937& gen,
           Figures* fig, std::string* why) {
    Contents start;
    if (!readall(&start)) {
        *why = "the databases cannot be read before the run\n";
        return false;
    }
    const std::string logpath = dir + "/action.log", undopath = dir + "/undo.log";
    int logfd = ::open(logpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    int undofd = ::open(undopath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    int ready[2];
    if (logfd < 0 || undofd < 0 || pipe(ready) != 0) std::exit(2);
    // A kill at a random write is the same kill again under the same seed; one
    // by the clock also lands between writes and inside one.
    long killat = timer ? 0 : 1 + static_cast<long>(gen() % 2000);
    pid_t pid = fork();
    if (pid == 0) {
        writewatch(power ? undofd : -1, killat);
        _exit(crashworkload(dir, seed * 7919u + static_cast<unsigned>(n), "r" + std::to_string(n) + "-", logfd,
                            ready[1]));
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
    ::close(undofd);
    ++fig->kills;
    // Killed even before it was ready: its start-up writes (closes write the
    // index file's header) are writes like any other.
    if (!WIFSIGNALED(status)) {
        *why = "the workload stopped by itself with status " + std::to_string(WEXITSTATUS(status)) + "\n";
        return false;
    }
    PowerCut cut{0, 0, false};
    if (power && powerundo(undopath, gen, &cut) != 1) {
        *why = "the power loss could not be made\n";
        return false;
    }
    std::vector<Action> actions = readlog(logpath);

    isamlockwait = 0;  // a lock left behind shows at once
    std::string found;
    int before = checkall(fig, &found);
    if (before < 0) {
        *why = "before the repair: " + found;
        return false;
    }
    ++(before == 1 ? fig->clean : fig->damaged);
    Contents now;
    Figures scratch;  // counted once, after the repair
    if (before == 1 && (!readall(&now) || !verify(start, actions, cut.kept, power, now, &scratch, why))) {
        *why = "clean before the repair, but: " + *why;
        return false;
    }
    std::vector<IsamRepairReport> reports;
    int r = isamrepairall(schema, nullptr, nullptr, &reports);
    for (const IsamRepairReport& rep : reports) {
        fig->mended += rep.savedbytes > 0;
        fig->cut += rep.cut;
        if (verbose && rep.savedbytes > 0)
            for (const std::string& l : rep.lines)
                if (l.rfind("data file", 0) == 0) std::printf("crash: kill %ld: %s\n", n, l.c_str());
    }
    std::string after;
    if (r != 1 || checkall(fig, &after) != 1) {
        *why = "the repair failed: " + std::string(isamerrmsg(isamerrno)) + "\n" + after;
        for (const IsamRepairReport& rep : reports)
            for (const std::string& l : rep.lines) *why += "  " + l + "\n";
        return false;
    }
    ++fig->repaired;
    if (!readall(&now)) {
        *why = "the repaired databases cannot be read\n";
        return false;
    }
    return verify(start, actions, cut.kept, power, now, fig, why);
}

}  // namespace

int main(int argc, char** argv) {
    long kills = 30, delay = 0;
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
        } else if (a == "--dir" && more)
            dir = argv[++i];
        else if (a == "--power")
            power = true;
        else if (a == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "usage: crash_harness [--kills N] [--seed S] [--power] [--timer US] [--dir DIR] [--verbose]\n");
            return 2;
        }
    }
    bool temporary = dir.empty();
    if (temporary) {
        char name[] = "/tmp/lark-crash-XXXXXX";
        dir = mkdtemp(name);
    }
    std::printf("crash: seed %u, %ld kills%s%s, in %s\n", seed, kills, timer ? " by the clock" : "",
                power ? " with power loss" : "", dir.c_str());
    std::fflush(stdout);
    schema = crashschema(dir);
    makedatabases(dir);
    std::mt19937 gen(seed);
    Figures fig;
    long failed = 0;
    auto began = std::chrono::steady_clock::now();
    for (long n = 0; n < kills; ++n) {
        std::string why;
        if (round(dir, n, seed, power, timer, delay, gen, &fig, &why)) {
            ++fig.survived;
        } else {
            ++failed;
            std::printf("crash: kill %ld (seed %u) not survived:\n%s", n, seed, why.c_str());
            std::string keep = dir + "/failed-" + std::to_string(n);
            std::filesystem::create_directory(keep);
            for (const auto& e : std::filesystem::directory_iterator(dir))
                if (e.is_regular_file()) std::filesystem::copy(e.path(), keep);
            if (failed >= 5) break;
            // Go on from databases in a known state.
            std::vector<IsamRepairReport> reports;
            isamrepairall(schema, nullptr, nullptr, &reports);
        }
        if ((n + 1) % 100 == 0) {
            std::printf("crash: %ld kills, %ld survived\n", n + 1, fig.survived);
            std::fflush(stdout);
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("crash: survived %ld of %ld kills in %.1f s (seed %u%s)\n", fig.survived, fig.kills, seconds, seed,
                power ? ", power loss" : "");
    std::printf("crash: finished actions checked %ld, unfinished %ld; records lost %ld, there twice %ld, "
                "from nowhere %ld, made of torn writes %ld\n",
                fig.actions, fig.unfinished, fig.lost, fig.twice, fig.unexpected, fig.torn);
    std::printf("crash: before repair %ld clean, %ld damaged; repaired clean %ld; data files mended %ld (cut %ld); "
                "locks left held %ld\n",
                fig.clean, fig.damaged, fig.repaired, fig.mended, fig.cut, fig.lockheld);
    if (temporary && failed == 0) std::filesystem::remove_all(dir);
    return failed == 0 && fig.lost == 0 ? 0 : 1;
}
