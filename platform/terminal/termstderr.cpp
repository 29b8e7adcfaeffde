// While the terminal shows the program's screen, stderr goes into a pipe, so that nothing
// written there can scribble over the screen. A thread empties the pipe as it fills (a program
// that writes a lot must never block on it) and keeps the last part; it is written to the real
// stderr once the terminal is given back.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "termterm.h"

namespace {

const size_t keep = 64 * 1024;  // the last bytes kept
char ring[keep];
std::atomic<size_t> total{0};  // bytes read from the pipe so far
int readend = -1, savederr = -1;
int stoppipe[2] = {-1, -1};  // written to when the reader is to end
std::thread reader;

void take(int fd) {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        size_t at = total.load();
        for (ssize_t i = 0; i < n; i++) ring[(at + (size_t)i) % keep] = buf[i];
        total.store(at + (size_t)n);
    }
}

// Sleeps until there is something to read or it is told to end: an idle program stays idle.
void readloop(void) {
    for (;;) {
        pollfd pf[2] = {{readend, POLLIN, 0}, {stoppipe[0], POLLIN, 0}};
        if (poll(pf, 2, -1) < 0 && errno != EINTR) return;
        if (pf[0].revents) take(readend);
        if (pf[1].revents) return;
    }
}

// Only async-signal-safe calls: a crash handler writes this too.
void writeout(int fd) {
    size_t t = total.load();
    if (t > keep) {
        static const char cut[] = "(the beginning of the messages is left out)\n";
        twriteall(fd, cut, sizeof cut - 1);
        twriteall(fd, ring + t % keep, keep - t % keep);
        twriteall(fd, ring, t % keep);
    } else {
        twriteall(fd, ring, t);
    }
}

}  // namespace

void tcaptureerr(void) {
    int p[2];
    if (readend >= 0 || pipe(p) != 0) return;
    if (pipe(stoppipe) != 0) {
        close(p[0]);
        close(p[1]);
        return;
    }
    savederr = dup(STDERR_FILENO);
    if (savederr < 0 || dup2(p[1], STDERR_FILENO) < 0) {
        for (int fd : {p[0], p[1], stoppipe[0], stoppipe[1], savederr})
            if (fd >= 0) close(fd);
        savederr = stoppipe[0] = stoppipe[1] = -1;
        return;
    }
    close(p[1]);
    fcntl(p[0], F_SETFL, fcntl(p[0], F_GETFL) | O_NONBLOCK);
    fcntl(p[0], F_SETFD, FD_CLOEXEC);
    fcntl(savederr, F_SETFD, FD_CLOEXEC);
    readend = p[0];
    total = 0;
    reader = std::thread(readloop);
}

void treleaseerr(void) {
    if (readend < 0) return;
    std::fflush(stderr);
    char b = 1;
    ssize_t w = write(stoppipe[1], &b, 1);
    (void)w;
    reader.join();
    close(stoppipe[0]);
    close(stoppipe[1]);
    stoppipe[0] = stoppipe[1] = -1;
    take(readend);
    dup2(savederr, STDERR_FILENO);
    close(savederr);
    close(readend);
    readend = savederr = -1;
    writeout(STDERR_FILENO);
    total = 0;
}

void terremergency(void) {
    if (readend < 0 || savederr < 0) return;
    writeout(savederr);
    char buf[4096];
    for (ssize_t n; (n = read(readend, buf, sizeof buf)) > 0;) twriteall(savederr, buf, (size_t)n);
    dup2(savederr, STDERR_FILENO);
}
