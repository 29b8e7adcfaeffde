// Running tmux: every call is one tmux client command on the session's private server, with its
// output read through a pipe and a bounded wait for it to finish.
#include "tmuxharness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

// Together with the process id this makes each socket name unique, within one test process and
// between several running at once.
std::atomic<int> sessions{0};

// Runs tmux with args; its stdout goes to *out. False when it fails or takes over 10 seconds.
// Without out, stdout is /dev/null: a server the command starts keeps what it inherits open.
bool run(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which therefore must stay unchanged until the spawn
    // is done.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int p[2];
    if (pipe(p) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (out)
        posix_spawn_file_actions_adddup2(&fa, p[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, p[0]);
    posix_spawn_file_actions_addclose(&fa, p[1]);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", 0, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // While the parent kept its own write end open, the read below would never see end of file and
    // the loop would run to its deadline.
    close(p[1]);
    if (rc != 0) {
        close(p[0]);
        return false;
    }
    std::string text;
    // One deadline covers the whole loop, so output that trickles in does not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        pollfd pf{p[0], POLLIN, 0};
        int left =
            (int)std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // left is tested first because poll takes a negative timeout as "wait for ever".
        if (left <= 0 || poll(&pf, 1, left) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buf[4096];
        ssize_t n = read(p[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, (size_t)n);
    }
    close(p[0]);
    int status = 0;
    // This reaps the child on either way out of the loop; one ended by SIGKILL has not exited
    // normally, so the result is then false.
    waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> cmd(const TMUX* t, std::initializer_list<std::string> rest) {
    std::vector<std::string> a{"tmux", "-L", t->socket};
    a.insert(a.end(), rest);
    return a;
}

// Within single quotes the shell takes everything literally but the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool sendhex(TMUX* t, const std::string& bytes) {
    std::vector<std::string> a = cmd(t, {"send-keys", "-t", "e2e", "-H"});
    // Each byte becomes an argument of two hex digits. It must be unsigned: a signed char 0xe9
    // would widen to ffffffe9 and be cut to "fff" in b.
    for (unsigned char c : bytes) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", c);
        a.push_back(b);
    }
    return run(a);
}

// Microseconds each write of the program is held back: a slow terminal, on which a frame
// arrives a piece at a time.
long writedelay(void) {
    const char* us = std::getenv("LARK_E2E_WRITEDELAY");
    return us ? std::atol(us) : 0;
}

// The protocol counts cells from 1 and adds 32 to every value, hence 33 for positions counted from
// 0. Button 0 at column 4, row 2 gives the bytes 32, 37, 35. A byte holds columns and rows up to
// 222; from 95 on they are no longer ASCII, which is why the reports go through sendhex and not as
// literal text.
std::string x10(int button, int col, int row) {
    std::string s = "\033[M";
    s += (char)(32 + button);
    s += (char)(33 + col);
    s += (char)(33 + row);
    return s;
}

}  // namespace

TMUX::~TMUX() { tmuxend(this); }

bool tmuxavailable(void) { return run({"tmux", "-V"}); }

namespace {

bool newsession(TMUX* t, const std::string& line, int cols, int rows) {
    // A session still running in t is ended first, while t->socket still names its server; this
    // lets one TMUX be started again and again.
    tmuxend(t);
    t->socket = "lark-e2e-" + std::to_string(getpid()) + "-" + std::to_string(sessions++);
    t->cols = cols;
    t->rows = rows;
    // With /dev/null as its configuration the server ignores the user's own tmux settings.
    t->running = run(cmd(t, {"-f", "/dev/null", "new-session", "-d", "-s", "e2e", "-x", std::to_string(cols), "-y",
                             std::to_string(rows), line}));
    if (t->running) {
        // The pane keeps its size whatever clients attach; copies made by programs reach the
        // paste buffer.
        run(cmd(t, {"set-option", "-t", "e2e", "window-size", "manual"}));
        run(cmd(t, {"set-option", "-s", "set-clipboard", "on"}));
    }
    return t->running;
}

// With guard the program gets at most a minute.
std::string commandline(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool guard) {
    // env applies its assignments in order, so a TERM in the caller's list overrides this one.
    std::string line = "env TERM=tmux-256color";
    for (const std::string& e : env) line += " " + quote(e);
    // --foreground leaves the program in the terminal's foreground group, where it can read keys;
    // without it timeout would move to a background group of its own.
    if (guard) line += " timeout --foreground 60";
    if (guard && writedelay() > 0)
        line += " strace -f -qq -o /dev/null -e trace=write -e inject=write:delay_exit=" + std::to_string(writedelay());
    for (const std::string& a : argv) line += " " + quote(a);
    // The semicolon makes printf run whatever the outcome, and $? is still the status of the
    // command before it. The newline puts the message on a row of its own if the program left the
    // cursor in mid-row.
    return line + "; printf '\\n[exited %d]' $?";
}

}  // namespace

// exec puts this sh in the place of the shell tmux starts, so the pane's process id is that of the
// sh from which programpid counts its way down.
bool tmuxstart(TMUX* t, const std::vector<std::string>& argv, int cols, int rows, const std::vector<std::string>& env) {
    // The exit status stays on the screen until the end.
    return newsession(t, "exec sh -c " + quote(commandline(argv, env, true) + "; sleep 60"), cols, rows);
}

bool tmuxstartinshell(TMUX* t, const std::vector<std::string>& argv, int cols, int rows) {
    // The fixed prompt, with no startup files to change it, is the sign that bash is reading; only
    // then is the command typed.
    if (!newsession(t, "exec env PS1='ready$ ' bash --norc --noprofile -i", cols, rows) || !tmuxwait(t, "ready$"))
        return false;
    // Without timeout, which would take the job's stop as its own business; killing the server
    // ends the program with the hang-up.
    return tmuxtype(t, commandline(argv, {}, false)) && tmuxkeys(t, {"Enter"});
}

void tmuxend(TMUX* t) {
    if (!t->running) return;
    // Clearing the flag first makes a second call, such as the destructor's after an explicit
    // tmuxend, return at once.
    t->running = false;
    run(cmd(t, {"kill-server"}));
    // The server leaves its socket behind; -L names it in tmux's directory.
    const char* dir = std::getenv("TMUX_TMPDIR");
    // For user 1000 with TMUX_TMPDIR unset or empty this is /tmp/tmux-1000/ followed by the socket
    // name.
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tmux-" + std::to_string(getuid()) + "/" + t->socket;
    unlink(path.c_str());
}

// Without -l tmux looks each argument up as a key name, so plain text belongs in tmuxtype.
bool tmuxkeys(TMUX* t, const std::vector<std::string>& keys) {
    std::vector<std::string> a = cmd(t, {"send-keys", "-t", "e2e"});
    a.insert(a.end(), keys.begin(), keys.end());
    return run(a);
}

bool tmuxtype(TMUX* t, const std::string& utf8) { return run(cmd(t, {"send-keys", "-t", "e2e", "-l", utf8})); }

bool tmuxsendbytes(TMUX* t, const std::string& bytes) { return sendhex(t, bytes); }

// -p adds the paste brackets if the program has asked for them, and -d deletes the buffer after
// the paste.
bool tmuxpaste(TMUX* t, const std::string& text) {
    return run(cmd(t, {"set-buffer", "-b", "e2e", text})) &&
           run(cmd(t, {"paste-buffer", "-p", "-d", "-b", "e2e", "-t", "e2e"}));
}

bool tmuxclick(TMUX* t, int col, int row, int clicks) {
    std::string s;
    // Button 3 is the release, which in this encoding does not say which button. All clicks go in
    // one command so that they arrive close together: two clicks make four reports, 24 bytes.
    for (int k = 0; k < clicks; k++) s += x10(0, col, row) + x10(3, col, row);
    return sendhex(t, s);
}

bool tmuxwheel(TMUX* t, int col, int row, int lines) {
    std::string s;
    // Wheel steps are buttons 64 (up) and 65 (down) and have no release; lines of -3 sends three
    // reports of button 65.
    for (int k = 0; k < (lines > 0 ? lines : -lines); k++) s += x10(lines > 0 ? 64 : 65, col, row);
    return sendhex(t, s);
}

bool tmuxresize(TMUX* t, int cols, int rows) {
    t->cols = cols;
    t->rows = rows;
    return run(cmd(t, {"resize-window", "-t", "e2e", "-x", std::to_string(cols), "-y", std::to_string(rows)}));
}

// When tmux fails the result is normally empty, which the callers that expect a process id turn
// into 0 with atol.
std::string tmuxformat(TMUX* t, const std::string& format) {
    std::string out;
    run(cmd(t, {"display-message", "-p", "-t", "e2e", format}), &out);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

namespace {

// The pane runs sh, which runs timeout, which runs the program (on a slow terminal, strace
// runs it).
long programpid(TMUX* t) {
    long pid = std::atol(tmuxformat(t, "#{pane_pid}").c_str());
    // Each round steps from a process to its first child: two steps normally, three when strace
    // stands between timeout and the program. A missing child gives 0 and ends the walk, so
    // callers must check for a pid above 0.
    for (int level = writedelay() > 0 ? -1 : 0; level < 2 && pid > 0; level++) {
        std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
        FILE* f = std::fopen(path.c_str(), "r");
        long child = 0;
        if (!f || std::fscanf(f, "%ld", &child) != 1) child = 0;
        if (f) std::fclose(f);
        pid = child;
    }
    return pid;
}

// Whether sig waits for the process: pending for its main thread or for all its threads.
bool pending(long pid, int sig) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!f) return false;
    bool found = false;
    char line[256];
    unsigned long long mask;
    while (!found && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "SigPnd: %llx", &mask) == 1 || std::sscanf(line, "ShdPnd: %llx", &mask) == 1)
            found = (mask >> (sig - 1)) & 1;
    std::fclose(f);
    return found;
}

}  // namespace

// The signal goes to the program, or to all of the pane's processes (as a shell's fg continues
// a whole job).
bool tmuxsignal(TMUX* t, int sig, bool group) {
    if (group) {
        long pid = std::atol(tmuxformat(t, "#{pane_pid}").c_str());
        // A negative pid addresses the process group that the pane's first process leads. The
        // check for pid > 0 matters here: kill with 0 would signal the test's own group.
        return pid > 0 && kill((pid_t)-pid, sig) == 0;
    }
    long pid = programpid(t);
    return pid > 0 && kill((pid_t)pid, sig) == 0;
}

// The program is looked up once, before the wait. The predicate ignores the screen and reads /proc
// on each round; as a plain function pointer it can capture nothing, so its data comes through
// arg.
bool tmuxsignalpending(TMUX* t, int sig, int timeoutms) {
    struct Want {
        long pid;
        int sig;
    } want{programpid(t), sig};
    if (want.pid <= 0) return false;
    return tmuxwaitfor(
        t,
        [](const std::vector<std::string>&, void* arg) {
            const Want* w = (const Want*)arg;
            return pending(w->pid, w->sig);
        },
        &want, timeoutms);
}

// Blank rows are kept as empty strings, so an index into the result is the row's number on the
// screen; tmuxfind relies on this.
std::vector<std::string> tmuxscreen(TMUX* t) {
    std::string out;
    run(cmd(t, {"capture-pane", "-p", "-t", "e2e"}), &out);
    std::vector<std::string> rows;
    size_t at = 0;
    while (at < out.size()) {
        size_t nl = out.find('\n', at);
        if (nl == std::string::npos) nl = out.size();
        rows.push_back(out.substr(at, nl - at));
        at = nl + 1;
    }
    return rows;
}

std::string tmuxrow(TMUX* t, int row, bool attributes) {
    std::string out, r = std::to_string(row);
    // The same number as start and end captures a single row, where 0 is the first visible one.
    std::vector<std::string> a = cmd(t, {"capture-pane", "-p", "-t", "e2e", "-S", r, "-E", r});
    if (attributes) a.push_back("-e");
    run(a, &out);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string tmuxbuffer(TMUX* t) {
    std::string out;
    run(cmd(t, {"show-buffer"}), &out);
    return out;
}

bool tmuxwaitfor(TMUX* t, bool (*pred)(const std::vector<std::string>&, void*), void* arg, int timeoutms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutms);
    for (;;) {
        // The predicate is tried on a fresh capture before the clock is looked at, so it runs at
        // least once even with a timeout of 0.
        if (pred(tmuxscreen(t), arg)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool tmuxwait(TMUX* t, const std::string& text, int timeoutms, bool gone) {
    struct Want {
        const std::string& text;
        bool gone;
    } want{text, gone};
    return tmuxwaitfor(
        t,
        [](const std::vector<std::string>& rows, void* arg) {
            const Want* w = (const Want*)arg;
            bool found = false;
            for (const std::string& r : rows) found = found || r.find(w->text) != std::string::npos;
            // With gone unset this is true once the text is found, with gone set once no row holds
            // it.
            return found != w->gone;
        },
        &want, timeoutms);
}

bool tmuxfind(TMUX* t, const std::string& text, int* col, int* row, int timeoutms) {
    struct Want {
        const std::string& text;
        int col = 0, row = 0;
    } want{text};
    bool found = tmuxwaitfor(
        t,
        [](const std::vector<std::string>& rows, void* arg) {
            Want* w = (Want*)arg;
            for (size_t r = 0; r < rows.size(); r++) {
                size_t at = rows[r].find(w->text);
                if (at == std::string::npos) continue;
                w->col = 0;
                // UTF-8 continuation bytes (10xxxxxx) are not counted, so this counts characters:
                // in "né OK" the text "OK" starts at byte 4 but column 3.
                for (size_t i = 0; i < at; i++) w->col += ((unsigned char)rows[r][i] & 0xC0) != 0x80;
                w->row = (int)r;
                return true;
            }
            return false;
        },
        &want, timeoutms);
    // On a timeout the caller's col and row keep their old values.
    if (found) *col = want.col, *row = want.row;
    return found;
}

std::string tmuxdump(TMUX* t) {
    // The leading newline starts the first row at the left edge when the dump follows a message.
    std::string out = "\n";
    for (const std::string& r : tmuxscreen(t)) out += r + "\n";
    return out;
}
