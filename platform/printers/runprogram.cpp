// Child processes for the CUPS commands. Input is /dev/null and errors are dropped: the
// commands' messages mean nothing inside a full-screen program, their exit status does.
#include "runprogram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

// Starts a child with its output on a pipe, reads until the pipe closes or the deadline passes,
// then reaps the child and returns its status. One deadline covers all the reading, however often
// data arrives.
extern char** environ;

// Callers match English text such as lpstat's, so the inherited LC_ALL and LANGUAGE are dropped
// before LC_ALL=C is added.
static std::vector<std::string> clocale(void) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++)
        if (strncmp(*e, "LC_ALL=", 7) != 0 && strncmp(*e, "LANGUAGE=", 9) != 0) env.push_back(*e);
    env.push_back("LC_ALL=C");
    return env;
}

// The pointers lead into v's strings, so v must stay alive and unchanged while they are used. The
// null at the end is required by posix_spawnp.
static std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

int runprogram(const std::vector<std::string>& argv, std::string* out, int timeoutms) {
    if (argv.empty()) return -1;
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 is not close-on-exec, so standard output survives the exec while both
    // original pipe ends close.
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = argv, env = clocale();
    std::vector<char*> argp = pointers(args), envp = pointers(env);
    pid_t pid;
    int rc = posix_spawnp(&pid, argp[0], &fa, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // While this process held the write end open, read would never report the end of the output.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    bool late = false;
    char buf[4096];
    for (;;) {
        int left =
            (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd p{pipefd[0], POLLIN, 0};
        int n = poll(&p, 1, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        ssize_t got = read(pipefd[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Output nobody wants is still read, or a full pipe would block the child.
        if (out) out->append(buf, (size_t)got);
    }
    close(pipefd[0]);
    if (late) kill(pid, SIGKILL);
    int status;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (late || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
