#include "powerloss.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "osfile.h"

namespace {

// One entry of the log, followed by the path and the data (a write's old bytes,
// a removed file's bytes).
struct Entry {
    uint32_t magic;
    char kind;  // W write, T truncation, S sync of a file, D sync of a directory, C creation, U removal
    uint32_t pathlength;
    int64_t offset, count, oldsize, datalength;
};
constexpr uint32_t magic = 0x6F646E75;

int logfd = -1;
long killat = 0;
long counted = 0;

std::string fdpath(int fd) {
    char path[4096];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    if (n <= 0) _exit(91);
    return {path, static_cast<size_t>(n)};
}

void record(char kind, const std::string& path, int64_t offset, int64_t count, int64_t oldsize,
            const std::vector<char>& data) {
    Entry e{magic, kind, static_cast<uint32_t>(path.size()), offset, count, oldsize, static_cast<int64_t>(data.size())};
    std::vector<char> b(sizeof e);
    std::memcpy(b.data(), &e, sizeof e);
    b.insert(b.end(), path.begin(), path.end());
    b.insert(b.end(), data.begin(), data.end());
    // One write for the whole entry: a kill leaves it whole or visibly short.
    if (::write(logfd, b.data(), b.size()) != static_cast<ssize_t>(b.size())) _exit(93);
}

std::vector<char> wholefile(const std::string& path, bool* exists) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    *exists = fd >= 0;
    std::vector<char> b;
    struct stat st;
    if (fd < 0) return b;
    if (fstat(fd, &st) != 0) _exit(94);
    b.resize(static_cast<size_t>(st.st_size));
    if (pread(fd, b.data(), b.size(), 0) != static_cast<ssize_t>(b.size())) _exit(94);
    ::close(fd);
    return b;
}

long watch(OsOp op, int fd, size_t count, void*) {
    if (op == OS_WRITE && ++counted == killat) raise(SIGKILL);
    if (logfd < 0) return 0;
    if (op == OS_WRITE) {
        struct stat st;
        off_t at = osfaultoffset >= 0 ? static_cast<off_t>(osfaultoffset) : lseek(fd, 0, SEEK_CUR);
        if (at < 0 || fstat(fd, &st) != 0) _exit(92);
        int64_t oldlength = std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(count), st.st_size - at));
        std::vector<char> old(static_cast<size_t>(oldlength));
        if (pread(fd, old.data(), old.size(), at) != oldlength) _exit(92);
        record('W', fdpath(fd), at, static_cast<int64_t>(count), st.st_size, old);
    } else if (op == OS_TRUNCATE) {
        struct stat st;
        if (fstat(fd, &st) != 0) _exit(92);
        int64_t cut = osfaultoffset;
        if (cut >= 0 && cut < st.st_size) {
            std::vector<char> old(static_cast<size_t>(st.st_size - cut));
            if (pread(fd, old.data(), old.size(), cut) != static_cast<ssize_t>(old.size())) _exit(92);
            record('T', fdpath(fd), cut, st.st_size - cut, st.st_size, old);
        }
    } else if (op == OS_SYNC) {
        record(fd >= 0 ? 'S' : 'D', fd >= 0 ? fdpath(fd) : std::string(osfaultpath), 0, 0, 0, {});
    } else if (op == OS_CREATE) {
        struct stat st;
        if (::stat(osfaultpath, &st) != 0) record('C', osfaultpath, 0, 0, 0, {});
    } else if (op == OS_UNLINK) {
        bool exists;
        std::vector<char> b = wholefile(osfaultpath, &exists);
        if (exists) record('U', osfaultpath, 0, 0, 0, b);
    }
    return 0;
}

struct Logged {
    Entry e;
    std::string path;
    std::vector<char> data;
};

bool readlog(const std::string& path, std::vector<Logged>* out) {
    bool exists;
    std::vector<char> all = wholefile(path, &exists);
    if (!exists) return false;
    for (size_t at = 0; at + sizeof(Entry) <= all.size();) {
        Logged l;
        std::memcpy(&l.e, all.data() + at, sizeof l.e);
        size_t need = sizeof l.e + l.e.pathlength + static_cast<size_t>(l.e.datalength);
        if (l.e.magic != magic || at + need > all.size()) break;  // the last entry, cut by the kill
        l.path.assign(all.data() + at + sizeof l.e, l.e.pathlength);
        const char* data = all.data() + at + sizeof l.e + l.e.pathlength;
        l.data.assign(data, data + l.e.datalength);
        out->push_back(std::move(l));
        at += need;
    }
    return true;
}

// What the walk back knows of one path's file as it was at that point of the log.
struct FileState {
    bool synced = false;                              // a later sync made every earlier write of it last
    bool gone = false;                                // it does not exist at this point
    std::vector<std::pair<int64_t, int64_t>> pinned;  // bytes a kept later write holds
    int64_t keptend = 0;                              // where the kept writes end
    int64_t oldsize = -1;                             // its size before the earliest write that may be lost
};

// Puts back [from, to) of a write as it was before it, except the bytes a later
// kept write holds.
bool putback(const std::string& path, const Logged& w, int64_t from, int64_t to, const FileState& f) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    for (int64_t i = from; i < to && ok;) {
        bool held = false;
        for (const auto& [a, b] : f.pinned) held = held || (i >= a && i < b);
        if (held) {
            ++i;
            continue;
        }
        int64_t j = i;
        std::vector<char> b;
        for (; j < to; ++j) {
            bool h = false;
            for (const auto& [pa, pb] : f.pinned) h = h || (j >= pa && j < pb);
            if (h) break;
            int64_t k = j - w.e.offset;
            b.push_back(k < static_cast<int64_t>(w.data.size()) ? w.data[static_cast<size_t>(k)] : 0);
        }
        ok = pwrite(fd, b.data(), b.size(), i) == static_cast<ssize_t>(b.size());
        i = j;
    }
    ::close(fd);
    return ok;
}

// The file's size once the walk has passed all of its writes that may be lost.
bool settle(const std::string& path, const FileState& f) {
    if (f.gone || f.oldsize < 0) return true;
    int64_t size = std::max(f.oldsize, f.keptend);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    return st.st_size <= size || ::truncate(path.c_str(), size) == 0;
}

bool writefile(const std::string& path, const std::vector<char>& b) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::write(fd, b.data(), b.size()) == static_cast<ssize_t>(b.size());
    return ::close(fd) == 0 && ok;
}

}  // namespace

void writewatch(int fd, long at) {
    logfd = fd;
    killat = at;
    counted = 0;
    ossetfaulthook(watch, nullptr);
}

long writecount() { return counted; }

int powercut(const std::string& logpath, std::mt19937& gen, PowerCut* cut) {
    std::vector<Logged> log;
    if (!readlog(logpath, &log)) return -1;
    *cut = {static_cast<long>(log.size()), 0, 0, 0, 0};
    std::map<std::string, FileState> files;
    bool dirsynced = false;
    auto exists = [](const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0;
    };
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        const Logged& l = *it;
        FileState& f = files[l.path];
        switch (l.e.kind) {
        case 'S': f.synced = f.synced || !f.gone; break;
        case 'D': dirsynced = true; break;
        case 'W': {
            if (f.gone || f.synced) break;
            ++cut->unsynced;
            int how = static_cast<int>(gen() % 3);  // kept, lost, torn
            cut->lost += how == 1;
            cut->torn += how == 2;
            int64_t end = l.e.offset + l.e.count;
            for (int64_t s = l.e.offset / 512 * 512; s < end; s += 512) {
                int64_t from = std::max(s, l.e.offset), to = std::min(s + 512, end);
                bool kept = how == 0 || (how == 2 && gen() % 2);
                if (kept) {
                    f.pinned.push_back({from, to});
                    f.keptend = std::max(f.keptend, to);
                } else if (!putback(l.path, l, from, to, f)) {
                    return -1;
                }
            }
            f.oldsize = l.e.oldsize;
            break;
        }
        case 'T': {
            // A truncation not synced may not have happened: the bytes it cut
            // come back, but for those a kept later write holds.
            if (f.gone || f.synced) break;
            ++cut->unsynced;
            if (gen() % 2) {
                ++cut->lost;
                if (!putback(l.path, l, l.e.offset, l.e.offset + l.e.count, f)) return -1;
                f.oldsize = l.e.oldsize;
            } else {
                f.pinned.push_back({l.e.offset, INT64_MAX});
            }
            break;
        }
        case 'C':
            // Before its creation the file did not exist.
            if (!settle(l.path, f)) return -1;
            if (!f.gone && !dirsynced && gen() % 2) {
                if (::unlink(l.path.c_str()) != 0) return -1;
                ++cut->undone;
            }
            f = FileState{};
            f.gone = true;
            break;
        case 'U':
            // Before its removal the file existed with these bytes.
            if (!dirsynced && !exists(l.path) && gen() % 2) {
                if (!settle(l.path, f) || !writefile(l.path, l.data)) return -1;
                ++cut->undone;
                f = FileState{};
            } else {
                if (!settle(l.path, f)) return -1;
                f = FileState{};
                f.gone = true;
            }
            break;
        }
    }
    for (const auto& [path, f] : files)
        if (!settle(path, f)) return -1;
    return 1;
}
