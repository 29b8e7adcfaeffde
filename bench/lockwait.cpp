// Waits for a busy database: PROCS processes each open the same database again and again for
// SECONDS, holding it HOLD microseconds each time, as workstations do one action after another.
// Prints how long the longest single wait took, the median, and how many opens each process got
// (a waiter passed over by late-comers shows as a long longest wait and a small count).
//
//   bench_lockwait [PROCS] [SECONDS] [HOLD]     (defaults 32, 5, 2000)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "isam.h"

namespace {

using Clock = std::chrono::steady_clock;

// One process: opens until the time is up; writes its count, longest and median wait (us).
void worker(const std::string& base, double seconds, int hold, int out) {
    isamlockwait = 600000;
    std::vector<long> waits;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        auto asked = Clock::now();
        IsamDb* db = isamopen(base.c_str());
        if (!db) _exit(1);
        waits.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count());
        usleep(static_cast<useconds_t>(hold));
        isamclose(db);
    }
    std::sort(waits.begin(), waits.end());
    long figures[3] = {static_cast<long>(waits.size()), waits.empty() ? 0 : waits.back(),
                       waits.empty() ? 0 : waits[waits.size() / 2]};
    if (write(out, figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) _exit(2);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    int procs = argc > 1 ? std::atoi(argv[1]) : 32;
    double seconds = argc > 2 ? std::atof(argv[2]) : 5;
    int hold = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (procs < 1 || procs > 256 || seconds <= 0 || seconds > 120 || hold < 0) {
        std::fprintf(stderr, "usage: bench_lockwait [PROCS 1-256] [SECONDS up to 120] [HOLD us]\n");
        return 2;
    }
    char tmpl[] = "/tmp/lark-lockwait-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string base = dir + "/BusyDB";
    const char* fields[] = {"ID", nullptr};
    IsamDb* db = isamcreate(base.c_str(), 512, fields);
    if (!db || isamclose(db) != 1) return 1;
    isamexit();
    int pipefd[2];
    if (pipe(pipefd) != 0) return 1;
    std::vector<pid_t> pids;
    for (int i = 0; i < procs; ++i) {
        pid_t pid = fork();
        if (pid == 0) worker(base, seconds, hold, pipefd[1]);
        pids.push_back(pid);
    }
    close(pipefd[1]);
    long most = 0, opens = 0, fewest = -1, mostopens = 0;
    std::vector<long> medians;
    long figures[3];
    while (read(pipefd[0], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures)) {
        opens += figures[0];
        most = std::max(most, figures[1]);
        medians.push_back(figures[2]);
        fewest = fewest < 0 ? figures[0] : std::min(fewest, figures[0]);
        mostopens = std::max(mostopens, figures[0]);
    }
    int failed = 0;
    for (pid_t pid : pids) {
        int status;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    std::filesystem::remove_all(dir);
    std::sort(medians.begin(), medians.end());
    std::printf("processes %d, %.1f s, hold %d us: %ld opens, per process %ld to %ld\n", procs, seconds, hold, opens,
                fewest, mostopens);
    std::printf("longest wait %.3f s, median wait %.3f ms, failed processes %d\n", most / 1e6,
                medians.empty() ? 0.0 : medians[medians.size() / 2] / 1e3, failed);
    return failed ? 1 : 0;
}
