/*
 * Starts isamtool batch with a pipe at each end and proves by one "stats" exchange that it has the
 * database open. The constructor leaves pid set only after an "ok" line; a failure on the way
 * leaves it at -1, which holding() reports. The destructor calls release(), which may run
 * repeatedly.
 */
#include "holder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Holder::Holder(const std::string& base) {
    int tochild[2], fromchild[2];
    if (pipe(tochild) != 0) return;
    if (pipe(fromchild) != 0) {
        close(tochild[0]);
        close(tochild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tochild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromchild[1], 1);
    // The child must not keep the write end of its own input, or it would never see that input
    // end.
    posix_spawn_file_actions_addclose(&actions, tochild[1]);
    posix_spawn_file_actions_addclose(&actions, fromchild[0]);
    char* argv[] = {const_cast<char*>(ISAMTOOL), const_cast<char*>("batch"), const_cast<char*>(base.c_str()), nullptr};
    int spawned = posix_spawn(&pid, ISAMTOOL, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(tochild[0]);
    close(fromchild[1]);
    in = tochild[1];
    out = fromchild[0];
    if (spawned != 0) {
        pid = -1;
        release();
        return;
    }
    // The answer to one operation comes only once the batch has the database.
    const char ask[] = "stats\n";
    if (write(in, ask, sizeof ask - 1) != static_cast<ssize_t>(sizeof ask - 1)) {
        release();
        return;
    }
    std::string line;
    char c;
    while (read(out, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "ok") return;
        if (line.rfind("error", 0) == 0 || line.rfind("usage", 0) == 0) break;
        line.clear();
    }
    release();
}

Holder::~Holder() { release(); }

void Holder::release() {
    // Closing the input comes before waitpid: the batch ends at end of input, so waiting first
    // would hang.
    if (in >= 0) close(in);
    in = -1;
    if (pid > 0) {
        int status;
        waitpid(pid, &status, 0);
    }
    pid = -1;
    if (out >= 0) close(out);
    out = -1;
}
