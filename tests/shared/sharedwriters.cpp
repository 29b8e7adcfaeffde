// Writers through several mounts of one shared directory: each writer is a
// process of its own working through one of the directories given (one per
// workstation, in turn), action after action as the programs do them: open
// (waiting for the lock), add, rewrite or delete one record of its own, close.
// An action counts as acknowledged when its close succeeded. At the end every
// record is read back through every directory and compared with what the
// acknowledged actions left, and the database is checked through every one.
//
//   shared_writers --dirs DIR[,DIR...] [--writers N] [--actions M] [--seed S] [--wait SECONDS]
//
// Prints the seed, then the figures: records expected and present, lost, there
// too often or from nowhere, problems of each check, failed actions, the
// longest open (its lock wait with it) and the mean action. Exit status 0 when
// nothing was lost or found wrong and no action failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "isam.h"
#include "isamcheck.h"

namespace {

using Clock = std::chrono::steady_clock;
using Key = std::pair<int, int>;  // writer, serial

const char* const fields[] = {"WRITER", "SERIAL", "VALUE", nullptr};

std::string base(const std::string& dir) { return dir + "/WRITERDB"; }

double since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::vector<std::string> splitdirs(const std::string& s) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, ',')) out.push_back(part);
    return out;
}

// What a writer leaves for the parent: each record it expects with its value,
// the keys of actions that failed (their outcome unknown), and its figures.
struct Result {
    std::map<Key, std::string> expected;
    std::set<Key> uncertain;
    long actions = 0, failed = 0;
    double longestopen = 0, total = 0;
};

void save(const Result& r, const std::string& path) {
    std::ofstream out(path);
    for (const auto& [k, v] : r.expected) out << "E " << k.first << " " << k.second << " " << v << "\n";
    for (const Key& k : r.uncertain) out << "U " << k.first << " " << k.second << "\n";
    out << "S " << r.actions << " " << r.failed << " " << r.longestopen << " " << r.total << "\n";
}

bool load(const std::string& path, Result* r) {
    std::ifstream in(path);
    std::string tag;
    bool figures = false;
    while (in >> tag) {
        Key k;
        if (tag == "E") {
            in >> k.first >> k.second >> r->expected[k];
        } else if (tag == "U") {
            in >> k.first >> k.second;
            r->uncertain.insert(k);
        } else if (tag == "S") {
            Result s;
            in >> s.actions >> s.failed >> s.longestopen >> s.total;
            r->actions += s.actions, r->failed += s.failed, r->total += s.total;
            r->longestopen = std::max(r->longestopen, s.longestopen);
            figures = true;
        }
    }
    return figures;
}

// One action; true when it was acknowledged.
bool action(const std::string& dir, int writer, int serial, int kind, Result* r, std::mt19937& gen) {
    auto start = Clock::now();
    IsamDb* db = isamopen(base(dir).c_str());
    r->longestopen = std::max(r->longestopen, since(start));
    if (!db) {
        ++r->actions, ++r->failed;  // nothing changed
        return false;
    }
    std::string w = std::to_string(writer), s = std::to_string(serial);
    std::string value = "v" + std::to_string(gen() % 100000) + std::string(gen() % 60, 'x');
    bool ok;
    if (kind == 0) {
        const char* v[] = {w.c_str(), s.c_str(), value.c_str(), nullptr};
        ok = isamwrite(db, nullptr, v) == 1;
    } else {
        IsamIndex* key = isamindex(db, "KEY");
        const char* k[] = {w.c_str(), s.c_str(), nullptr};
        ok = key && isamfind(db, key, k) == ISAM_EXACT;
        if (ok && kind == 1) {
            const char* v[] = {w.c_str(), s.c_str(), value.c_str(), nullptr};
            ok = isamrewrite(db, key, v) == 1;
        } else if (ok) {
            ok = isamdelete(db, key) == 1;
        }
    }
    ok = isamclose(db) == 1 && ok;
    r->total += since(start);
    ++r->actions;
    Key k{writer, serial};
    if (!ok) {
        ++r->failed;
        r->uncertain.insert(k);
    } else if (kind == 2) {
        r->expected.erase(k);
    } else {
        r->expected[k] = value;
    }
    return ok;
}

int writer(const std::string& dir, int n, int actions, unsigned seed, const std::string& out) {
    std::mt19937 gen(seed * 31u + static_cast<unsigned>(n));
    Result r;
    int next = 0;
    for (int a = 0; a < actions; ++a) {
        int kind = r.expected.empty() ? 0 : static_cast<int>(gen() % 10);
        kind = kind < 6 ? 0 : kind < 9 ? 1 : 2;  // add, rewrite, delete
        int serial = next;
        if (kind) {
            auto it = r.expected.begin();
            std::advance(it, static_cast<long>(gen() % r.expected.size()));
            serial = it->first.second;
        } else {
            ++next;
        }
        if (!action(dir, n, serial, kind, &r, gen) && r.failed <= 3)
            std::fprintf(stderr, "shared_writers: writer %d through %s: %s\n", n, dir.c_str(), isamerrmsg(isamerrno));
    }
    save(r, out);
    return 0;
}

// Every record as read through dir; false when it cannot be read.
bool present(const std::string& dir, std::map<Key, std::vector<std::string>>* out) {
    IsamDb* db = isamopen(base(dir).c_str());
    if (!db) return false;
    IsamIndex* phys = isamindex(db, "Physical Index");
    std::vector<char> buffer(1 << 15);
    char* v[4];
    bool ok = true;
    for (int r = isamfirst(db, phys); r == 1 && ok; r = isamnext(db, phys)) {
        ok = isamread(db, phys, v, buffer.data(), static_cast<int>(buffer.size())) == 1;
        if (ok) (*out)[{std::atoi(v[0]), std::atoi(v[1])}].push_back(v[2]);
    }
    return isamclose(db) == 1 && ok;
}

long problems(const std::string& dir) {
    IsamDb* db = isamopen(base(dir).c_str());
    if (!db) return -1;
    std::vector<std::string> p;
    long n = isamcheck(db, &p, nullptr) == 1 ? static_cast<long>(p.size()) : -1;
    for (size_t i = 0; i < p.size() && i < 3; ++i) std::printf("shared_writers: %s: %s\n", dir.c_str(), p[i].c_str());
    isamclose(db);
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dirs;
    int nwriters = 16, actions = 30;
    unsigned seed = std::random_device{}();
    double wait = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--dirs")
            dirs = splitdirs(argv[i + 1]);
        else if (a == "--writers")
            nwriters = std::atoi(argv[i + 1]);
        else if (a == "--actions")
            actions = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--wait")
            wait = std::atof(argv[i + 1]);
        else
            dirs.clear(), i = argc;
    }
    if (dirs.empty() || argc % 2 == 0 || nwriters < 1 || actions < 1) {
        std::fprintf(stderr,
                     "usage: shared_writers --dirs DIR[,DIR...] [--writers N] [--actions M] [--seed S] "
                     "[--wait SECONDS]\n");
        return 2;
    }
    isamlockwait = static_cast<int>(wait * 1000);
    std::printf("shared_writers: seed %u, %d writers x %d actions through %zu directories\n", seed, nwriters, actions,
                dirs.size());
    std::fflush(stdout);
    IsamDb* db = isamcreate(base(dirs[0]).c_str(), 512, fields);
    const char* key[] = {"WRITER", "SERIAL", nullptr};
    if (!db || isamaddindex(db, "KEY", key) != 1 || isamclose(db) != 1) {
        std::fprintf(stderr, "shared_writers: cannot create the database: %s\n", isamerrmsg(isamerrno));
        return 2;
    }
    char tmpl[] = "/tmp/lark-writers-XXXXXX";
    std::string scratch = mkdtemp(tmpl);
    auto began = Clock::now();
    std::vector<pid_t> pids;
    for (int n = 0; n < nwriters; ++n) {
        pid_t pid = fork();
        if (pid == 0)
            _exit(writer(dirs[static_cast<size_t>(n) % dirs.size()], n, actions, seed,
                         scratch + "/" + std::to_string(n)));
        pids.push_back(pid);
    }
    for (pid_t p : pids) waitpid(p, nullptr, 0);
    double seconds = since(began) / 1000;

    Result all;
    long missingwriters = 0;
    for (int n = 0; n < nwriters; ++n) missingwriters += !load(scratch + "/" + std::to_string(n), &all);
    for (int n = 0; n < nwriters; ++n) std::remove((scratch + "/" + std::to_string(n)).c_str());
    rmdir(scratch.c_str());

    bool ok = missingwriters == 0 && all.failed == 0;
    for (const std::string& dir : dirs) {
        std::map<Key, std::vector<std::string>> now;
        if (!present(dir, &now)) {
            std::printf("shared_writers: %s: the records cannot be read: %s\n", dir.c_str(), isamerrmsg(isamerrno));
            ok = false;
            continue;
        }
        long lost = 0, twice = 0, nowhere = 0, count = 0;
        for (const auto& [k, v] : now) count += static_cast<long>(v.size());
        for (const auto& [k, v] : all.expected) {
            if (all.uncertain.count(k)) continue;
            auto it = now.find(k);
            if (it == now.end() || std::find(it->second.begin(), it->second.end(), v) == it->second.end()) ++lost;
        }
        for (const auto& [k, v] : now) {
            if (all.uncertain.count(k)) continue;
            if (!all.expected.count(k))
                nowhere += static_cast<long>(v.size());
            else
                twice += static_cast<long>(v.size()) - 1;
        }
        long p = problems(dir);
        std::printf(
            "shared_writers: through %s: %zu expected, %ld present; lost %ld, too often %ld, from nowhere "
            "%ld; check: %ld problems\n",
            dir.c_str(), all.expected.size(), count, lost, twice, nowhere, p);
        ok = ok && lost == 0 && twice == 0 && nowhere == 0 && p == 0;
    }
    std::printf(
        "shared_writers: %ld actions in %.1f s, %ld failed%s; longest open (lock wait included) %.0f ms, "
        "mean action %.1f ms\n",
        all.actions, seconds, all.failed, missingwriters ? " (some writers left no figures)" : "", all.longestopen,
        all.actions ? all.total / static_cast<double>(all.actions) : 0.0);
    std::printf("shared_writers: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
