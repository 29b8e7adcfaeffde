// Running the server, the program and xdotool: every helper command is spawned with its output
// read through a pipe and a bounded wait for it to finish.
#include "xvfbharness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs a program under test on a private X server and drives it from outside. xvfbstart makes the
// directory and the server, xvfbrun starts the program there, and the input functions go through
// findwindow and run, which spawn one xdotool process per step. What the program shows comes back
// through a file that xvfbwaitfor polls. The XVFB struct carries the state between calls: a
// positive pid means a child not yet reaped, and an empty window means it still has to be looked
// up.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int msleft(Clock::time_point deadline) {
    return (int)std::max<long>(0,
                               std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

// The pointers point into v's strings, so v must outlive the result and stay unchanged. The
// closing null is the end mark that posix_spawnp expects of both argv and the environment.
std::vector<char*> cstrings(const std::vector<std::string>& v) {
    std::vector<char*> out;
    for (const std::string& s : v) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// The process's environment with changes: "NAME=value" sets, "NAME" removes.
std::vector<std::string> environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) env.push_back(*e);
    for (const std::string& c : changes) {
        std::string name = c.substr(0, c.find('='));
        // Comparing with the "=" included keeps longer names apart: removing HOME leaves
        // HOMEDIR=... alone. Erasing before adding means that a later change to the same name
        // wins.
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
        if (c.find('=') != std::string::npos) env.push_back(c);
    }
    return env;
}

// Starts argv in a process group of its own, stdin from /dev/null, stdout to outfd (or the
// file log), stderr to the file log; the pid, -1 when it could not start.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outfd,
            const std::string& log) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outfd >= 0)
        posix_spawn_file_actions_adddup2(&fa, outfd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> a = cstrings(argv), e = cstrings(env);
    pid_t pid;
    int rc = posix_spawnp(&pid, a[0], &fa, &attr, a.data(), e.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Reads fd until it closes, a line ends (with oneline) or the deadline passes.
std::string readall(int fd, Clock::time_point deadline, bool oneline) {
    std::string text;
    for (;;) {
        pollfd pf{fd, POLLIN, 0};
        // Zero is the deadline passing and a negative result an error; both end the loop with the
        // text read so far, so callers must judge whether it is complete.
        if (poll(&pf, 1, msleft(deadline)) <= 0) break;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, (size_t)n);
        if (oneline && text.find('\n') != std::string::npos) break;
    }
    return text;
}

// Kills a whole group and reaps its leader. The guard matters: kill with -0 would hit the test's
// own group, and a pid of -1 would turn into process 1. Setting -1 afterwards makes a second call
// do nothing.
void stop(pid_t* group) {
    if (*group <= 0) return;
    kill(-*group, SIGKILL);
    waitpid(*group, nullptr, 0);
    *group = -1;
}

// Runs a helper command on the display; its stdout in *out. False when it fails or takes over
// ten seconds.
bool run(XVFB* x, const std::vector<std::string>& argv, std::string* out = nullptr) {
    int p[2];
    // Close-on-exec keeps the helper from holding the pipe's original ends; it gets only the copy
    // made as its stdout.
    if (pipe2(p, O_CLOEXEC) != 0) return false;
    pid_t pid = spawn(argv, environment({"DISPLAY=" + x->display}), p[1], x->dir + "/helpers.log");
    // The parent's write end must go before reading, or the pipe would never report its end and
    // each helper would cost the full ten seconds.
    close(p[1]);
    if (pid < 0) {
        close(p[0]);
        return false;
    }
    std::string text = readall(p[0], Clock::now() + std::chrono::seconds(10), false);
    close(p[0]);
    // The signal comes before waitpid: until the child is reaped its pid cannot be given to
    // another process, so the group meant is the group hit.
    kill(-pid, SIGKILL);  // nothing when it ended; a helper that hangs goes
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's top-level window and where it sits; the first window GTK maps is the one.
bool findwindow(XVFB* x) {
    if (!x->window.empty()) return true;
    std::string id, geometry;
    if (!xvfbwaitfor([&] {
            return run(x, {"xdotool", "search", "--onlyvisible", "--class", "lark"}, &id) && !id.empty();
        }))
        return false;
    id.resize(id.find('\n'));
    if (!run(x, {"xdotool", "getwindowgeometry", "--shell", id}, &geometry)) return false;
    std::istringstream in(geometry);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("X=", 0) == 0) x->originx = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) x->originy = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) x->cx = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) x->cy = std::atoi(line.c_str() + 7);
    }
    x->window = id;
    return true;
}

// A file that does not exist reads as an empty string, which lets the waits poll before the
// program has written anything.
std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

XVFB::~XVFB() { xvfbend(this); }

bool xvfbstart(XVFB* x, int cx, int cy) {
    xvfbend(x);
    char templ[] = "/tmp/larkwindow.XXXXXX";
    if (!mkdtemp(templ)) return false;
    x->dir = templ;
    std::filesystem::create_directory(x->dir + "/db");
    std::ofstream(x->dir + "/win.ini") << "[LARKPOST]\nDBPath=" << x->dir << "/db/\n";
    // The server writes its display number to the pipe once it accepts clients.
    int p[2];
    if (pipe(p) != 0) return false;
    fcntl(p[0], F_SETFD, FD_CLOEXEC);
    x->server = spawn({"timeout", "-k", "5", "300", "Xvfb", "-displayfd", std::to_string(p[1]), "-screen", "0",
                       std::to_string(cx) + "x" + std::to_string(cy) + "x24", "-nolisten", "tcp", "-noreset"},
                      environment({}), -1, x->dir + "/xvfb.log");
    close(p[1]);
    std::string number = x->server > 0 ? readall(p[0], Clock::now() + std::chrono::seconds(10), true) : "";
    close(p[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        stop(&x->server);
        return false;
    }
    x->display = ":" + number.substr(0, number.find('\n'));
    // A German keyboard has the tests' ü and ß on keys of their own. Otherwise xdotool maps a
    // spare key to each such character and puts it back at once, and a program that reads the
    // key map late (on a loaded machine) gets nothing for the key. The server keeps it when its
    // last client goes (-noreset).
    std::string query;
    return run(x, {"setxkbmap", "de"}) && run(x, {"setxkbmap", "-query"}, &query) &&
           query.find("layout:     de\n") != std::string::npos;
}

bool xvfbwm(XVFB* x) {
    if (x->server <= 0 || x->wm > 0) return false;
    std::ofstream(x->dir + "/rc.xml")
        << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
           "<keyboard><keybind key=\"A-F4\"><action name=\"Close\"/></keybind></keyboard>\n"
           "<mouse><context name=\"Frame\"><mousebind button=\"Left\" action=\"Press\">"
           "<action name=\"Focus\"/><action name=\"Raise\"/></mousebind></context>\n"
           "<context name=\"Client\"><mousebind button=\"Left\" action=\"Press\">"
           "<action name=\"Focus\"/><action name=\"Raise\"/></mousebind></context></mouse>\n"
           "</openbox_config>\n";
    x->wm = spawn({"timeout", "-k", "5", "300", "openbox", "--config-file", x->dir + "/rc.xml"},
                  environment({"DISPLAY=" + x->display, "HOME=" + x->dir, "XDG_CONFIG_HOME=" + x->dir}), -1,
                  x->dir + "/wm.log");
    // An EWMH window manager names the current desktop once it manages the screen.
    return x->wm > 0 && xvfbwaitfor([&] { return run(x, {"xdotool", "get_desktop"}); }, 10000);
}

bool xvfbrun(XVFB* x, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    if (x->server <= 0 || x->program > 0) return false;
    std::vector<std::string> changes{"DISPLAY=" + x->display, "WAYLAND_DISPLAY", "WININI=" + x->dir + "/win.ini",
                                     "LARK_SHOWN=" + x->dir + "/shown", "HOME=" + x->dir,
                                     // no accessibility bus or settings daemon to look for
                                     "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"};
    changes.insert(changes.end(), env.begin(), env.end());
    std::vector<std::string> line{"timeout", "-k", "5", "120"};
    line.insert(line.end(), argv.begin(), argv.end());
    x->window.clear();
    x->child = -1;
    x->status = -1;
    x->scale = 1;
    for (const std::string& e : env)
        if (e.rfind("GDK_SCALE=", 0) == 0) x->scale = std::max(1, std::atoi(e.c_str() + 10));
    std::filesystem::remove(x->dir + "/shown");  // what an earlier program showed is no answer
    x->program = spawn(line, environment(changes), -1, x->dir + "/stderr");
    return x->program > 0;
}

void xvfbend(XVFB* x) {
    stop(&x->program);
    stop(&x->other);
    for (pid_t& p : x->servers) stop(&p);
    x->servers.clear();
    stop(&x->wm);
    stop(&x->server);
    if (!x->dir.empty()) std::filesystem::remove_all(x->dir);
    x->dir.clear();
}

bool xvfbwaitfor(const std::function<bool()>& pred, int timeoutms) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutms);
    for (;;) {
        // pred is tested before the clock, so it runs at least once even with a timeout of 0. A
        // slow pred can overrun the deadline, since it is not interrupted.
        if (pred()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string xvfbshown(XVFB* x) { return readfile(x->dir + "/shown"); }

bool xvfbwait(XVFB* x, const std::string& text, int timeoutms, bool gone) {
    // Comparing "found" with gone inverts the test when gone is set.
    return xvfbwaitfor([&] { return (xvfbshown(x).find(text) != std::string::npos) != gone; }, timeoutms);
}

int xvfbended(XVFB* x, int timeoutms) {
    if (x->program > 0)
        xvfbwaitfor(
            [&] {
                int status;
                if (waitpid(x->program, &status, WNOHANG) != x->program) return false;
                // A program ended by a signal is reported as a shell does it: signal 9 gives 137.
                x->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                // The pid is reaped now and may be reused, so it must not be signalled again;
                // later calls return the stored status.
                x->program = -1;
                return true;
            },
            timeoutms);
    return x->program > 0 ? -1 : x->status;
}

std::string xvfbstderr(XVFB* x) { return readfile(x->dir + "/stderr"); }

namespace {

// A process's parent from /proc, 0 when it is gone or has ended (a zombie). Read with read(),
// which fails plainly when the process goes meanwhile.
long liveparent(const std::string& pid) {
    std::string stat;
    int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    if (n > 0) stat.assign(buf, (size_t)n);
    // The state and parent follow the command in parentheses (which may hold blanks).
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    return rest >> state >> parent && state != "Z" ? parent : 0;
}

}  // namespace

// The program runs under `timeout`, which would pass a signal on twice (to its child, then to
// the whole group): the signal goes to the child itself, found by its parent in /proc once.
bool xvfbsignal(XVFB* x, int sig) {
    if (x->program <= 0) return false;
    if (x->child <= 0 || liveparent(std::to_string(x->child)) != x->program) {
        x->child = -1;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") == std::string::npos && liveparent(name) == x->program) {
                x->child = (pid_t)std::stol(name);
                break;
            }
        }
    }
    return x->child > 0 && kill(x->child, sig) == 0;
}

std::vector<SHOWNLINE> xvfblines(const std::string& shown) {
    std::vector<SHOWNLINE> lines;
    std::istringstream in(shown);
    for (std::string text; std::getline(in, text);) {
        SHOWNLINE l;
        size_t at = 0;
        for (size_t tab; (tab = text.find('\t', at)) != std::string::npos; at = tab + 1)
            l.fields.push_back(text.substr(at, tab - at));
        l.fields.push_back(text.substr(at));
        std::istringstream rect(l.fields.back());
        int r[4];
        if (rect >> r[0] >> r[1] >> r[2] >> r[3] && rect.eof())
            l.left = r[0], l.top = r[1], l.right = r[2], l.bottom = r[3];
        lines.push_back(l);
    }
    return lines;
}

bool xvfbclickon(XVFB* x, const std::string& kind, const std::string& what) {
    SHOWNLINE hit;
    bool found = xvfbwaitfor([&] {
        // The file is read anew on each try. Lines without a rect fail right > left, and the
        // search for what starts after the kind. For 10 20 110 50 the click lands at 60, 35.
        for (const SHOWNLINE& l : xvfblines(xvfbshown(x)))
            if (l.fields[0] == kind && l.right > l.left &&
                std::find(l.fields.begin() + 1, l.fields.end(), what) != l.fields.end()) {
                hit = l;
                return true;
            }
        return false;
    });
    return found && xvfbclick(x, (hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2);
}

// xdotool's own --window sends synthetic events, which GTK ignores: the window gets the X focus
// and the input comes through the XTEST extension as from a real keyboard.
bool xvfbkeys(XVFB* x, const std::vector<std::string>& keys) {
    if (!findwindow(x)) return false;
    std::vector<std::string> a{"xdotool", "windowfocus", "--sync", x->window, "key", "--delay", "30"};
    a.insert(a.end(), keys.begin(), keys.end());
    return run(x, a);
}

bool xvfbtype(XVFB* x, const std::string& utf8) {
    return findwindow(x) && run(x, {"xdotool", "windowfocus", "--sync", x->window, "type", "--delay", "30", utf8});
}

bool xvfbclick(XVFB* x, int px, int py, int button) {
    return findwindow(x) && run(x, {"xdotool", "mousemove", "--sync", std::to_string(x->originx + px * x->scale),
                                    std::to_string(x->originy + py * x->scale), "click", std::to_string(button)});
}

bool xvfbfindwindow(XVFB* x) { return findwindow(x); }

bool xvfbmapped(XVFB* x) {
    std::string ids;
    return findwindow(x) && run(x, {"xdotool", "search", "--onlyvisible", "--class", "lark"}, &ids) &&
           ids.find(x->window) != std::string::npos;
}

bool xvfbcommand(XVFB* x, const std::vector<std::string>& argv, std::string* out) { return run(x, argv, out); }

std::vector<std::string> xvfbcolumn(XVFB* x, int sx, int y) {
    std::string png = x->dir + "/column.png", out;
    std::vector<std::string> pixels;
    if (y <= 0 || !xvfbscreenshot(x, png) ||
        !run(x,
             {"convert", png, "-crop", "1x" + std::to_string(y) + "+" + std::to_string(sx) + "+0", "-depth", "8",
              "txt:-"},
             &out))
        return pixels;
    // Lines "0,12: (0,0,128)  #000080  navy"; the first is a header.
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (size_t hash = line.find('#'); line[0] != '#' && hash != std::string::npos)
            pixels.push_back(line.substr(hash, 7));
    return pixels;
}

bool xvfbsetselection(XVFB* x, const std::string& which, const std::string& text) {
    std::string file = x->dir + "/selection" + std::to_string(x->servers.size());
    std::ofstream(file, std::ios::binary) << text;
    pid_t pid = spawn({"timeout", "-k", "5", "120", "xclip", "-quiet", "-selection", which, "-i", file},
                      environment({"DISPLAY=" + x->display}), -1, x->dir + "/helpers.log");
    if (pid <= 0) return false;
    x->servers.push_back(pid);
    return xvfbwaitfor([&] { return xvfbselection(x, which) == text; }, 10000);
}

std::string xvfbselection(XVFB* x, const std::string& which) {
    std::string out;
    return run(x, {"xclip", "-o", "-selection", which}, &out) ? out : "";
}

bool xvfbother(XVFB* x) {
    if (x->server <= 0 || x->other > 0) return false;
    x->other = spawn({"timeout", "-k", "5", "120", "xmessage", "-geometry", "+900+600", "other"},
                     environment({"DISPLAY=" + x->display}), -1, x->dir + "/helpers.log");
    std::string id;
    if (x->other <= 0 || !xvfbwaitfor([&] {
            return run(x, {"xdotool", "search", "--onlyvisible", "--class", "xmessage"}, &id) && !id.empty();
        }))
        return false;
    id.resize(id.find('\n'));
    return run(x, {"xdotool", "windowfocus", "--sync", id});
}

std::string xvfbtitle(XVFB* x) {
    std::string name;
    // An empty result stands for both an empty title and a failure.
    if (!findwindow(x) || !run(x, {"xdotool", "getwindowname", x->window}, &name)) return "";
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

bool xvfbscreenshot(XVFB* x, const std::string& png) {
    return run(x, {"import", "-display", x->display, "-window", "root", png});
}
