// isamtool fscheck: whether a directory's file system keeps what several
// workstations sharing it need: a lock one descriptor holds is refused to every
// other (another open, another process, another mount) and freed when its holder
// closes or dies; what one open wrote, appended or renamed, the next open sees at
// once. With a second directory (the same one as another mount shows it) every
// look is taken through the other mount.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "isamtool.h"
#include "mountcheck.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int rounds = 50;
constexpr off_t lockbyte = off_t{1} << 32;  // where the engine takes its lock

// A descriptor closed on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    void reset(int f = -1) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
};

int openrw(const std::string& path, int flags = 0) { return ::open(path.c_str(), O_RDWR | O_CLOEXEC | flags, 0666); }

// 1 taken, 0 refused (held elsewhere), -1 the file system has no locks.
int trylock(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lockbyte;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 1;
    return errno == EAGAIN || errno == EACCES ? 0 : -1;
}

// Milliseconds until the lock is taken on fd, or -1 when not within 10 s.
double lockafter(int fd) {
    auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(10)) {
        if (trylock(fd) == 1) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

std::string ms(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f ms", v);
    return b;
}

bool writeall(int fd, const std::string& s, off_t at) {
    return ::pwrite(fd, s.data(), s.size(), at) == static_cast<ssize_t>(s.size());
}

std::string readall(int fd) {
    std::string s;
    char buf[8192];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, at)) > 0; at += n) s.append(buf, static_cast<size_t>(n));
    return s;
}

struct Checker {
    std::string a, b;  // the scratch directory through each mount (the same when one)
    int failed = 0;

    void report(bool ok, const std::string& what, const std::string& detail) {
        std::printf("%s\t%s%s%s\n", ok ? "ok" : "FAILED", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
        failed += !ok;
    }

    void locks() {
        Fd holder(openrw(a + "/lock", O_CREAT)), other(openrw(b + "/lock"));
        if (holder.fd < 0 || other.fd < 0) return report(false, "locks", std::strerror(errno));
        int first = trylock(holder.fd);
        if (first != 1) return report(false, "locks", "no lock can be taken (the file system refuses locks)");
        bool refused = trylock(other.fd) == 0;
        holder.reset();
        double freed = lockafter(other.fd);
        report(refused && freed >= 0, "lock seen by another open",
               !refused    ? "a second open was given the lock that the first holds"
               : freed < 0 ? "not freed within 10 s of the holder's close"
                           : "freed " + ms(freed) + " after close");
        other.reset();

        int ready[2];
        if (pipe(ready) != 0) return report(false, "locks", std::strerror(errno));
        pid_t pid = fork();
        if (pid == 0) {
            Fd f(openrw(a + "/lock"));
            char c = trylock(f.fd) == 1 ? 'y' : 'n';
            if (::write(ready[1], &c, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        ::close(ready[1]);
        char c = 'n';
        bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
        other.reset(openrw(b + "/lock"));
        refused = held && trylock(other.fd) == 0;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        freed = lockafter(other.fd);
        report(refused && freed >= 0, "lock seen by another process",
               !held       ? "the other process could not take the lock"
               : !refused  ? "given to this process while another holds it"
               : freed < 0 ? "not freed within 10 s of the holder's death"
                           : "freed " + ms(freed) + " after the holder was killed");
    }

    // Writes through one mount, read through a new open on the other, the way the
    // engine appends at the end it sees: after the reader has stat-ed and read
    // the file (filling its caches) and with a descriptor of it kept open.
    void writes() {
        Fd keepa(openrw(a + "/data", O_CREAT | O_TRUNC)), keepb(openrw(b + "/data"));
        if (keepa.fd < 0 || keepb.fd < 0) return report(false, "writes", std::strerror(errno));
        std::string want;
        int stalesize = 0, staledata = 0;
        for (int r = 0; r < rounds; ++r) {
            const std::string& writer = r % 2 ? b : a;
            const std::string& reader = r % 2 ? a : b;
            {
                Fd f(openrw(reader + "/data"));
                struct stat st;
                if (f.fd < 0 || fstat(f.fd, &st) != 0) return report(false, "writes", std::strerror(errno));
                readall(f.fd);
            }
            {
                Fd f(openrw(writer + "/data"));
                struct stat st;
                if (f.fd < 0 || fstat(f.fd, &st) != 0) return report(false, "writes", std::strerror(errno));
                std::string head = "round " + std::to_string(r) + ";";
                std::string tail(37 + r % 11, static_cast<char>('a' + r % 26));
                if (!writeall(f.fd, tail, st.st_size) || !writeall(f.fd, head, 0))
                    return report(false, "writes", std::strerror(errno));
                if (static_cast<size_t>(st.st_size) != want.size()) ++stalesize;  // the writer's own view
                want.resize(static_cast<size_t>(st.st_size));
                want += tail;
                want.replace(0, head.size(), head);
            }
            Fd f(openrw(reader + "/data"));
            struct stat st;
            if (f.fd < 0 || fstat(f.fd, &st) != 0) return report(false, "writes", std::strerror(errno));
            stalesize += static_cast<size_t>(st.st_size) != want.size();
            staledata += readall(f.fd) != want;
            if (static_cast<size_t>(st.st_size) != want.size()) want.resize(static_cast<size_t>(st.st_size));
        }
        report(stalesize == 0, "size seen at once by a new open",
               std::to_string(stalesize) + " of " + std::to_string(rounds) + " rounds stale");
        report(staledata == 0, "data seen at once by a new open",
               std::to_string(staledata) + " of " + std::to_string(rounds) + " rounds stale");
    }

    // Replaces a file by rename (as repair does with an index file) and makes a
    // file the other side has just looked for in vain (a database re-created).
    void renames() {
        int wrongrename = 0, missednew = 0, syncfailed = 0;
        for (int r = 0; r < rounds / 5; ++r) {
            std::string text = "version " + std::to_string(r);
            {
                Fd old(openrw(b + "/target", O_CREAT));
                if (old.fd >= 0) readall(old.fd);
                Fd f(openrw(a + "/new", O_CREAT | O_TRUNC));
                Fd dir(::open(a.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (f.fd < 0 || !writeall(f.fd, text, 0)) return report(false, "renames", std::strerror(errno));
                syncfailed += fsync(f.fd) != 0;
                if (::rename((a + "/new").c_str(), (a + "/target").c_str()) != 0)
                    return report(false, "renames", std::strerror(errno));
                syncfailed += dir.fd < 0 || fsync(dir.fd) != 0;
            }
            Fd f(::open((b + "/target").c_str(), O_RDONLY | O_CLOEXEC));
            struct stat st;
            wrongrename += f.fd < 0 || readall(f.fd) != text || ::stat((b + "/new").c_str(), &st) == 0;

            std::string fresh = b + "/fresh" + std::to_string(r);
            ::access(fresh.c_str(), F_OK);  // looked for, not there
            Fd made(openrw(a + "/fresh" + std::to_string(r), O_CREAT));
            Fd seen(openrw(fresh));
            missednew += seen.fd < 0;
            ::unlink(fresh.c_str());
        }
        report(wrongrename == 0, "rename seen at once",
               std::to_string(wrongrename) + " of " + std::to_string(rounds / 5) + " renames seen late");
        report(missednew == 0, "new file seen at once",
               std::to_string(missednew) + " of " + std::to_string(rounds / 5) + " new files not found");
        report(syncfailed == 0, "fsync of a file and its directory", std::to_string(syncfailed) + " failed");
    }
};

bool isdir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int toolfscheck(const Strings& dirs) {
    if (dirs.empty() || dirs.size() > 2) return TOOL_USAGE;
    for (const std::string& d : dirs)
        if (!isdir(d)) {
            std::fprintf(stderr, "isamtool: %s: not a directory\n", d.c_str());
            return TOOL_FAILED;
        }
    int warnings = 0;
    for (const std::string& d : dirs)
        for (const std::string& w : mountwarnings(d)) {
            std::printf("warning\t%s: %s\n", d.c_str(), w.c_str());
            ++warnings;
        }
    std::string name = "/.fscheck-" + std::to_string(getpid());
    Checker c{dirs[0] + name, dirs.back() + name};
    if (::mkdir(c.a.c_str(), 0700) != 0) {
        std::fprintf(stderr, "isamtool: %s: %s\n", c.a.c_str(), std::strerror(errno));
        return TOOL_FAILED;
    }
    if (!isdir(c.b)) {
        std::fprintf(stderr, "isamtool: %s does not show what %s holds: not the same directory\n", dirs.back().c_str(),
                     dirs[0].c_str());
        ::rmdir(c.a.c_str());
        return TOOL_FAILED;
    }
    c.locks();
    c.writes();
    c.renames();
    for (const char* f : {"/lock", "/data", "/target", "/new"}) ::unlink((c.a + f).c_str());
    ::rmdir(c.a.c_str());
    std::printf("%d failed, %d warnings\n", c.failed, warnings);
    return c.failed || warnings ? TOOL_FAILED : TOOL_DONE;
}
