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
std::atomic<size_t> total{0};   // bytes read from the pipe so far
int readend = -1, savederr = -1;
std::atomic<bool> stopping{false};
std::thread reader;

void take(int fd) {
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        size_t at = total.load();
        for (ssize_t i = 0; i < n; i++) ring[(at + (size_t)i) % keep] = buf[i];
        total.store(at + (size_t)n);
    }
}

void readloop(void) {
    while (!stopping.load()) {
        pollfd pf{readend, POLLIN, 0};
        if (poll(&pf, 1, 100) > 0) take(readend);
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
    savederr = dup(STDERR_FILENO);
    if (savederr < 0 || dup2(p[1], STDERR_FILENO) < 0) {
        close(p[0]);
        close(p[1]);
        if (savederr >= 0) close(savederr);
        savederr = -1;
        return;
    }
    close(p[1]);
    fcntl(p[0], F_SETFL, fcntl(p[0], F_GETFL) | O_NONBLOCK);
    fcntl(p[0], F_SETFD, FD_CLOEXEC);
    fcntl(savederr, F_SETFD, FD_CLOEXEC);
    readend = p[0];
    total = 0;
    stopping = false;
    reader = std::thread(readloop);
}

void treleaseerr(void) {
    if (readend < 0) return;
    std::fflush(stderr);
    stopping = true;
    reader.join();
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
