#include "powerloss.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "osfile.h"

namespace {

// One entry of the undo log, followed by the file's path and the old bytes.
struct Entry {
    uint32_t magic;
    uint32_t pathlength;
    int64_t offset, count, oldsize, oldlength;
};
constexpr uint32_t magic = 0x6F646E75;

int undofd = -1;
long killat = 0;
long counted = 0;

long watch(OsOp op, int fd, size_t count, void*) {
    if (op != OS_WRITE) return 0;
    if (++counted == killat) raise(SIGKILL);
    if (undofd < 0) return 0;
    char path[4096];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    struct stat st;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (n <= 0 || at < 0 || fstat(fd, &st) != 0) _exit(91);
    Entry e{magic, static_cast<uint32_t>(n), at, static_cast<int64_t>(count), st.st_size, 0};
    e.oldlength = std::max<int64_t>(0, std::min<int64_t>(e.count, st.st_size - at));
    std::vector<char> b(sizeof e + static_cast<size_t>(n) + static_cast<size_t>(e.oldlength));
    std::memcpy(b.data() + sizeof e, path, static_cast<size_t>(n));
    if (pread(fd, b.data() + sizeof e + n, static_cast<size_t>(e.oldlength), at) != e.oldlength) _exit(92);
    std::memcpy(b.data(), &e, sizeof e);
    // One write for the whole entry: a kill leaves it whole or visibly short.
    if (::write(undofd, b.data(), b.size()) != static_cast<ssize_t>(b.size())) _exit(93);
    return 0;
}

struct Undo {
    Entry e;
    std::string path;
    std::vector<char> old;
};

bool readlog(const std::string& path, std::vector<Undo>* out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    std::vector<char> all(static_cast<size_t>(st.st_size));
    bool ok = ::read(fd, all.data(), all.size()) == static_cast<ssize_t>(all.size());
    ::close(fd);
    for (size_t at = 0; ok && at + sizeof(Entry) <= all.size();) {
        Undo u;
        std::memcpy(&u.e, all.data() + at, sizeof u.e);
        size_t need = sizeof u.e + u.e.pathlength + static_cast<size_t>(u.e.oldlength);
        if (u.e.magic != magic || at + need > all.size()) break;  // the last entry, cut by the kill
        u.path.assign(all.data() + at + sizeof u.e, u.e.pathlength);
        const char* old = all.data() + at + sizeof u.e + u.e.pathlength;
        u.old.assign(old, old + u.e.oldlength);
        out->push_back(std::move(u));
        at += need;
    }
    return ok;
}

// Puts back the bytes of [from, to) of a write as they were before it: the old
// bytes inside the old length, zeros beyond it.
bool putback(int fd, const Undo& u, int64_t from, int64_t to) {
    std::vector<char> b(static_cast<size_t>(to - from), 0);
    for (int64_t i = from; i < to; ++i)
        if (i < u.e.offset + u.e.oldlength) b[static_cast<size_t>(i - from)] = u.old[static_cast<size_t>(i - u.e.offset)];
    return pwrite(fd, b.data(), b.size(), from) == static_cast<ssize_t>(b.size());
}

}  // namespace

void writewatch(int fd, long at) {
    undofd = fd;
    killat = at;
    counted = 0;
    ossetfaulthook(watch, nullptr);
}

long writecount() { return counted; }

int powerundo(const std::string& undopath, std::mt19937& gen, PowerCut* cut) {
    std::vector<Undo> log;
    if (!readlog(undopath, &log)) return -1;
    // Most writes go to index files; half the time the write torn is one of the
    // data file's, so that records are torn as often as blocks.
    auto n = static_cast<long>(log.size());
    std::vector<long> data;
    for (long i = std::max(0L, n - 25); i < n; ++i)
        if (log[static_cast<size_t>(i)].path.ends_with(".DB")) data.push_back(i);
    if (!data.empty() && gen() % 2 == 0) {
        *cut = {n, data[gen() % data.size()], true};
    } else {
        *cut = {n, std::max(0L, n - static_cast<long>(gen() % 25)), false};
        cut->torn = cut->kept < n && gen() % 2 == 0;
    }
    for (long i = n - 1; i >= cut->kept; --i) {
        const Undo& u = log[static_cast<size_t>(i)];
        int fd = ::open(u.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return -1;
        bool ok = true;
        int64_t end = u.e.oldsize;
        if (i == cut->kept && cut->torn) {
            for (int64_t s = u.e.offset / 512 * 512; s < u.e.offset + u.e.count; s += 512) {
                int64_t from = std::max(s, u.e.offset), to = std::min(s + 512, u.e.offset + u.e.count);
                if (gen() % 2)
                    end = std::max(end, to);  // this sector reached the disk
                else
                    ok = ok && putback(fd, u, from, to);
            }
        } else {
            ok = putback(fd, u, u.e.offset, u.e.offset + u.e.oldlength);
        }
        struct stat st;
        ok = ok && fstat(fd, &st) == 0 && (st.st_size <= end || ftruncate(fd, end) == 0);
        ::close(fd);
        if (!ok) return -1;
    }
    return 1;
}
