#include "osfile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

OsCounters oscounters;

static OsFaultHook faulthook;
static void* faultcontext;

void ossetfaulthook(OsFaultHook hook, void* context) {
    faulthook = hook;
    faultcontext = context;
}

const char* osfaultpath;
int64_t osfaultoffset = -1;

// -1: fail the operation; otherwise the count allowed to pass.
static long consult(OsOp op, int fd, size_t count, const char* path = nullptr) {
    if (!faulthook) return static_cast<long>(count);
    osfaultpath = path;
    long r = faulthook(op, fd, count, faultcontext);
    osfaultpath = nullptr;
    if (r < 0) {
        ++oscounters.failures;
        errno = r == -1 ? EIO : static_cast<int>(-r);
        return -1;
    }
    if (op == OS_READ || op == OS_WRITE)
        return (r > 0 && static_cast<size_t>(r) < count) ? r : static_cast<long>(count);
    return static_cast<long>(count);
}

static int openfile(OsOp op, const char* path, int flags) {
    if (consult(op, -1, 0, path) < 0) return -1;
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    ++(fd >= 0 ? oscounters.opens : oscounters.failures);
    return fd;
}

int osopen(const char* path) { return openfile(OS_OPEN, path, O_RDWR); }

int osopenany(const char* path, bool* readonly) {
    *readonly = false;
    int fd = openfile(OS_OPEN, path, O_RDWR);
    if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
    fd = openfile(OS_OPENREAD, path, O_RDONLY);
    *readonly = fd >= 0;
    return fd;
}

int oscreate(const char* path) { return openfile(OS_CREATE, path, O_RDWR | O_CREAT | O_TRUNC); }

int osopenorcreate(const char* path) { return openfile(OS_CREATE, path, O_RDWR | O_CREAT); }

int osclose(int fd) {
    if (consult(OS_CLOSE, fd, 0) < 0) {
        ::close(fd);  // the descriptor is gone either way
        return -1;
    }
    // Not repeated on EINTR: on Linux the descriptor is already released by then, and a second
    // close could hit one that another thread has just been given.
    return ::close(fd) == 0 ? 1 : -1;
}

int osunlink(const char* path) {
    if (consult(OS_UNLINK, -1, 0, path) < 0) return -1;
    return ::unlink(path) == 0 ? 1 : -1;
}

int64_t ossize(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// offset -1: at the file position.
static long readsome(int fd, void* p, size_t n, int64_t offset) {
    return offset < 0 ? ::read(fd, p, n) : ::pread(fd, p, n, static_cast<off_t>(offset));
}

static long writesome(int fd, const void* p, size_t n, int64_t offset) {
    return offset < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, static_cast<off_t>(offset));
}

// The hook is told where a positioned transfer goes.
static long consultat(OsOp op, int fd, size_t count, int64_t offset) {
    osfaultoffset = offset;
    long allowed = consult(op, fd, count);
    osfaultoffset = -1;
    return allowed;
}

static long readfile(int fd, void* buffer, size_t count, int64_t offset) {
    long allowed = consultat(OS_READ, fd, count, offset);
    if (allowed < 0) return -1;
    ++oscounters.reads;
    size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < static_cast<size_t>(allowed)) {
        long n = readsome(fd, p + done, static_cast<size_t>(allowed) - done,
                          offset < 0 ? -1 : offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ++oscounters.failures, -1;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    oscounters.bytesread += done;
    return static_cast<long>(done);
}

static long writefile(int fd, const void* buffer, size_t count, int64_t offset) {
    long allowed = consultat(OS_WRITE, fd, count, offset);
    if (allowed < 0) return -1;
    ++oscounters.writes;
    size_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < static_cast<size_t>(allowed)) {
        long n = writesome(fd, p + done, static_cast<size_t>(allowed) - done,
                           offset < 0 ? -1 : offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return ++oscounters.failures, -1;
        done += static_cast<size_t>(n);
    }
    oscounters.byteswritten += done;
    return static_cast<long>(done);
}

long osread(int fd, void* buffer, size_t count) { return readfile(fd, buffer, count, -1); }
long oswrite(int fd, const void* buffer, size_t count) { return writefile(fd, buffer, count, -1); }

long osreadat(int fd, void* buffer, size_t count, int64_t offset) {
    if (offset < 0) return errno = EINVAL, -1;
    return readfile(fd, buffer, count, offset);
}

long oswriteat(int fd, const void* buffer, size_t count, int64_t offset) {
    if (offset < 0) return errno = EINVAL, -1;
    return writefile(fd, buffer, count, offset);
}

static int fsyncfd(int fd, bool dataonly = false) {
    ++oscounters.syncs;
    int r;
    do r = dataonly ? ::fdatasync(fd) : ::fsync(fd);
    while (r != 0 && errno == EINTR);
    if (r != 0) ++oscounters.failures;
    return r == 0 ? 1 : -1;
}

int ossync(int fd) {
    if (consult(OS_SYNC, fd, 0) < 0) return -1;
    return fsyncfd(fd);
}

int osdatasync(int fd) {
    if (consult(OS_SYNC, fd, 0) < 0) return -1;
    return fsyncfd(fd, true);
}

int ossyncdir(const char* path) {
    std::string dir = path;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    if (consult(OS_SYNC, -1, 0, dir.c_str()) < 0) return -1;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = fsyncfd(fd);
    ::close(fd);
    return r;
}

int ostruncate(int fd, int64_t size) {
    if (consultat(OS_TRUNCATE, fd, 0, size) < 0) return -1;
    int r;
    do r = ::ftruncate(fd, static_cast<off_t>(size));
    while (r != 0 && errno == EINTR);
    if (r != 0) ++oscounters.failures;
    return r == 0 ? 1 : -1;
}
