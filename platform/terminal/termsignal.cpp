// Signals while the terminal is in use. SIGINT, SIGTERM and SIGHUP ask the program to end its
// session (a second one while the first waits ends it at once); SIGTSTP suspends with the
// terminal restored; a crash restores the terminal before the signal takes its course.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iterator>

#include <curses.h>
#include <term.h>

#include "termterm.h"

namespace {

const int endsignals[] = {SIGINT, SIGTERM, SIGHUP};
const int crashsignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction savedend[3], savedcrash[5], savedtstp;
volatile sig_atomic_t pendingend = 0, pendingstop = 0;
termios savedtty;
bool havetty = false;
char altstack[64 * 1024];

void poke(void) {
    char b = 1;
    ssize_t w = write(term.sigpipe[1], &b, 1);
    (void)w;
}

void onend(int sig) {
    if (pendingend) {
        // Asked twice and the program did not get round to it: end now.
        temergency();
        _exit(128 + sig);
    }
    pendingend = sig;
    poke();
}

void onstop(int) {
    pendingstop = 1;
    poke();
}

void oncrash(int sig) {
    temergency();
    for (size_t i = 0; i < std::size(crashsignals); i++)
        if (crashsignals[i] == sig) sigaction(sig, &savedcrash[i], nullptr);
    raise(sig);  // with the handler from before ours, or the default
}

void handle(int sig, void (*fn)(int), struct sigaction* old, int flags) {
    struct sigaction sa {};
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, old);
}

void suspend(void) {
    tmodes(false);
    endwin();
    struct sigaction dflt {
    }, ours;
    dflt.sa_handler = SIG_DFL;
    sigemptyset(&dflt.sa_mask);
    sigaction(SIGTSTP, &dflt, &ours);
    raise(SIGTSTP);  // stops here until continued
    sigaction(SIGTSTP, &ours, nullptr);
    tmodes(true);
    term.redraw = true;
    tresized();  // the terminal may have changed while we were away
    tflush(nullptr);
}

}  // namespace

void twriteall(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= (size_t)w;
    }
}

bool tsignalsinstall(void) {
    if (pipe(term.sigpipe) != 0) return false;
    for (int fd : term.sigpipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    havetty = tcgetattr(STDIN_FILENO, &savedtty) == 0;
    stack_t ss{};
    ss.ss_sp = altstack;
    ss.ss_size = sizeof altstack;
    sigaltstack(&ss, nullptr);
    for (size_t i = 0; i < std::size(endsignals); i++) handle(endsignals[i], onend, &savedend[i], 0);
    for (size_t i = 0; i < std::size(crashsignals); i++)
        handle(crashsignals[i], oncrash, &savedcrash[i], SA_ONSTACK | SA_NODEFER);
    handle(SIGTSTP, onstop, &savedtstp, 0);
    pendingend = 0;
    pendingstop = 0;
    return true;
}

void tsignalsremove(void) {
    for (size_t i = 0; i < std::size(endsignals); i++) sigaction(endsignals[i], &savedend[i], nullptr);
    for (size_t i = 0; i < std::size(crashsignals); i++) sigaction(crashsignals[i], &savedcrash[i], nullptr);
    sigaction(SIGTSTP, &savedtstp, nullptr);
    for (int& fd : term.sigpipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void tsignalspoll(void) {
    char buf[64];
    while (read(term.sigpipe[0], buf, sizeof buf) > 0) {
    }
    if (pendingstop) {
        pendingstop = 0;
        suspend();
    }
    static bool asking = false;
    if (pendingend == SIGHUP) {
        // The terminal is gone: a question could never be answered (its loop would spin on the
        // dead terminal), so the session ends unasked, the program's locks released as at Exit.
        pendingend = 0;
        platformendsessionnow();
        return;
    }
    if (pendingend && !asking) {
        // The program is asked (it may ask the user, in a loop that comes back here). Until the
        // answer a second signal ends it at once.
        asking = true;
        BOOL ended = platformendsession();
        asking = false;
        pendingend = 0;
        if (!ended) ::beep();
    }
}

void tresetprepare(void) {
    // What restores the terminal from a signal handler, made now while that is safe.
    term.resetseq = "\033[?2004l\033[?1000l\033[?1002l\033[?1003l\033[?1006l\033[0m";
    // Without a screen of its own to leave (vt100, linux) the last frame is cleared away.
    for (const char* cap : {talternate() ? "rmcup" : "clear", "cnorm", "sgr0"})
        if (const char* s = tigetstr(cap); s && s != reinterpret_cast<char*>(-1)) term.resetseq += s;
    term.resetseq += "\r\n";
}

// Only async-signal-safe calls: the terminal modes back, then what stderr got.
void temergency(void) {
    if (!term.open) return;
    term.open = false;
    twriteall(STDOUT_FILENO, term.resetseq.data(), term.resetseq.size());
    if (havetty) tcsetattr(STDIN_FILENO, TCSANOW, &savedtty);
    terremergency();
}
