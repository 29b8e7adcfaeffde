// Opening and closing the terminal, the settings, the clock and the wait for input.
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include <curses.h>
#include <term.h>

#include "termterm.h"
#include "termtext.h"

// Runs one ncurses session around a single shared state and gives the platform its callbacks for
// time, waiting, drawing and the clipboard. The settings are read first, then terminalopen copies
// them into term, installs the signal handlers, starts ncurses and prepares screen, output and
// input before it fills the back end. From then on the wait callback pulls in keys and signals.
// terminalclose undoes the setup, and term.open turns a second open or close away.
TTERM term;

namespace {

DWORD startms = 0;
SCREEN* cursesscreen = nullptr;

DWORD monotonicms(void) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((uint64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// Unsigned subtraction survives the wrap of the 32-bit count: start 0xFFFFFFF0 and reading 0x10
// give 32.
DWORD now(void*) { return monotonicms() - startms; }

// A yes/no value: 1, on, yes, true against 0, off, no, false; anything else keeps dflt.
BOOL flag(const char* v, BOOL dflt) {
    if (!v || !*v) return dflt;
    for (const char* yes : {"1", "on", "yes", "true"})
        if (!strcasecmp(v, yes)) return TRUE;
    for (const char* no : {"0", "off", "no", "false"})
        if (!strcasecmp(v, no)) return FALSE;
    return dflt;
}

// Rounds down to a supported count: 256 gives 16, 12 gives 8, 5 gives 0. Negative numbers and
// trailing text such as "8x" keep dflt.
int colours(const char* v, int dflt) {
    if (!v || !*v) return dflt;
    char* end;
    long n = std::strtol(v, &end, 10);
    if (*end || n < 0) return dflt;
    return n >= 16 ? 16 : n >= 8 ? 8 : 0;
}

// Keys ncurses has already buffered would not wake poll, so they are drained first. The signal
// pipe ends the wait too, and an interrupted poll goes on to handle the signal.
void wait(void*, DWORD timeout) {
    if (tinputpending()) return;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term.sigpipe[0], POLLIN, 0}};
    // A larger timeout would turn negative as an int, which poll takes as endless.
    int ms = timeout == INFINITE_WAIT ? -1 : (int)std::min<DWORD>(timeout, 0x7FFFFFFF);
    if (poll(fds, 2, ms) < 0 && errno != EINTR) return;
    tsignalspoll();
    tinputpending();
}

void beep(void*) { ::beep(); }

void atexitclose(void) { terminalclose(); }

}  // namespace

bool talternate(void) {
    const char* s = tigetstr("rmcup");
    return s && s != reinterpret_cast<char*>(-1) && *s;
}

void terminalsettings(TERMSETTINGS* out) {
    char buf[32];
    GetProfileString("Terminal", "Mouse", "", buf, sizeof buf);
    out->mouse = flag(buf, TRUE);
    GetProfileString("Terminal", "Clipboard", "", buf, sizeof buf);
    out->clipboard = flag(buf, TRUE);
    GetProfileString("Terminal", "Colours", "", buf, sizeof buf);
    out->colours = colours(buf, -1);
    out->mouse = flag(std::getenv("LARK_MOUSE"), out->mouse);
    out->clipboard = flag(std::getenv("LARK_CLIPBOARD"), out->clipboard);
    out->colours = colours(std::getenv("LARK_COLOURS"), out->colours);
    if (const char* nc = std::getenv("NO_COLOR"); nc && *nc) out->colours = 0;
}

BOOL terminalopen(const TERMSETTINGS* settings, BACKEND* be) {
    if (term.open) return FALSE;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "This program needs a terminal.\n");
        return FALSE;
    }
    // The terminal speaks the locale's character set; texts inside stay UTF-8.
    std::setlocale(LC_ALL, "");
    term = TTERM{};
    term.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    term.settings = *settings;
    // Our handlers go in before ncurses starts, so that it leaves suspending and ending to us.
    if (!tsignalsinstall()) {
        std::fprintf(stderr, "Cannot set up the terminal's signals: %s\n", std::strerror(errno));
        return FALSE;
    }
    cursesscreen = newterm(nullptr, stdout, stdin);
    // A terminal that cannot place the cursor (TERM=dumb) would show a blank screen and take
    // keys blindly: refused like one that is not known at all.
    const char* cup = cursesscreen ? tigetstr("cup") : nullptr;
    if (!cup || cup == reinterpret_cast<char*>(-1)) {
        if (cursesscreen) {
            endwin();
            delscreen(cursesscreen);
            cursesscreen = nullptr;
        }
        std::fprintf(stderr, "Cannot use the terminal \"%s\".\n", std::getenv("TERM") ? std::getenv("TERM") : "");
        tsignalsremove();
        return FALSE;
    }
    term.open = true;
    startms = monotonicms();
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    int cols, rows;
    getmaxyx(stdscr, rows, cols);
    tscreeninit(&term.screen, cols, rows, toutputinit());
    term.screen.enabled = IsWindowEnabled;
    tinputinit();
    tresetprepare();
    tcaptureerr();
    static bool registered = false;
    if (!registered) std::atexit(atexitclose);
    registered = true;

    *be = BACKEND{};
    tscreenbackend(&term.screen, be);
    be->now = now;
    be->wait = wait;
    be->flush = tflush;
    be->beep = beep;
    be->clipboard = tclipboard;
    return TRUE;
}

void terminalclose(void) {
    if (!term.open) return;
    terminaltitle(nullptr, nullptr);
    term.open = false;
    tmodes(false);
    if (!talternate()) {
        // No screen of its own to leave: the last frame would stay under the shell's prompt.
        erase();
        refresh();
    }
    curs_set(1);
    endwin();
    delscreen(cursesscreen);
    cursesscreen = nullptr;
    tsignalsremove();
    treleaseerr();
}
