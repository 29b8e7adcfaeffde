// "larkadmin --reindex PID": a re-index request to a running program of this user, delivered as
// SIGUSR1. The target is checked before the signal goes (it must be larkadmin or larkpost and
// run as this user); the process is held by a pidfd meanwhile, so that a number reused by
// another process in between cannot receive it. The program checks the sender again.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "programs.h"

static std::string readfile(const std::string& path) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return "";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// The real user of a process, from the "Uid:" line of its status; -1 when unknown.
static long processuid(const std::string& status) {
    size_t at = status.find("\nUid:");
    if (at == std::string::npos) return -1;
    return strtol(status.c_str() + at + 5, nullptr, 10);
}

int reindexsend(LPCSTR name, LPCSTR pidtext) {
    char* end = nullptr;
    errno = 0;
    long pid = strtol(pidtext, &end, 10);
    if (!*pidtext || *end || errno || pid <= 0 || pid > 0x3FFFFFFF) {
        fprintf(stderr, "%s: --reindex wants a process number, not '%s'\n", name, pidtext);
        return 1;
    }
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0 && errno != ENOSYS) {
        fprintf(stderr, "%s: no process %ld\n", name, pid);
        return 1;
    }
    std::string proc = "/proc/" + std::to_string(pid);
    std::string comm = readfile(proc + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    long uid = processuid(readfile(proc + "/status"));
    int result = 1;
    if (comm != "larkadmin" && comm != "larkpost") {
        fprintf(stderr, "%s: process %ld is not larkadmin or larkpost\n", name, pid);
    } else if (uid != static_cast<long>(getuid())) {
        fprintf(stderr, "%s: process %ld belongs to another user\n", name, pid);
    } else {
        int sent = pidfd >= 0 ? static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, SIGUSR1, nullptr, 0))
                              : kill(static_cast<pid_t>(pid), SIGUSR1);
        if (sent == 0) {
            printf("%s: re-index requested of process %ld\n", name, pid);
            result = 0;
        } else {
            fprintf(stderr, "%s: process %ld: %s\n", name, pid, strerror(errno));
        }
    }
    if (pidfd >= 0) close(pidfd);
    return result;
}
