// Counting the file system calls of both sides of bench_isam. The engine's calls
// are wrapped at link time (bench/CMakeLists.txt names them to the linker); SQLite's
// go through its unix VFS, whose system calls can be replaced. fdatasync is not
// among those, so SQLite's syncs are not counted.
#pragma once

#include <sqlite3.h>

#include <cstdarg>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline uint64_t enginecalls;  // since start-up
inline uint64_t sqlitecalls;

extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_close(int fd);
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
ssize_t __real_pread(int fd, void* buffer, size_t count, off_t offset);
ssize_t __real_pwrite(int fd, const void* buffer, size_t count, off_t offset);
off_t __real_lseek(int fd, off_t offset, int whence);
int __real_fstat(int fd, struct stat* st);
int __real_stat(const char* path, struct stat* st);
int __real_fcntl(int fd, int op, ...);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_ftruncate(int fd, off_t length);
int __real_unlink(const char* path);

int __wrap_open(const char* path, int flags, ...) {
    ++enginecalls;
    va_list ap;
    va_start(ap, flags);
    const int mode = flags & O_CREAT ? va_arg(ap, int) : 0;
    va_end(ap);
    return __real_open(path, flags, mode);
}
int __wrap_close(int fd) { return ++enginecalls, __real_close(fd); }
ssize_t __wrap_read(int fd, void* b, size_t n) { return ++enginecalls, __real_read(fd, b, n); }
ssize_t __wrap_write(int fd, const void* b, size_t n) { return ++enginecalls, __real_write(fd, b, n); }
ssize_t __wrap_pread(int fd, void* b, size_t n, off_t at) { return ++enginecalls, __real_pread(fd, b, n, at); }
ssize_t __wrap_pwrite(int fd, const void* b, size_t n, off_t at) { return ++enginecalls, __real_pwrite(fd, b, n, at); }
off_t __wrap_lseek(int fd, off_t at, int whence) { return ++enginecalls, __real_lseek(fd, at, whence); }
int __wrap_fstat(int fd, struct stat* st) { return ++enginecalls, __real_fstat(fd, st); }
int __wrap_stat(const char* path, struct stat* st) { return ++enginecalls, __real_stat(path, st); }
int __wrap_fcntl(int fd, int op, ...) {
    ++enginecalls;
    va_list ap;
    va_start(ap, op);
    void* arg = va_arg(ap, void*);  // every call the engine makes passes one
    va_end(ap);
    return __real_fcntl(fd, op, arg);
}
int __wrap_fsync(int fd) { return ++enginecalls, __real_fsync(fd); }
int __wrap_fdatasync(int fd) { return ++enginecalls, __real_fdatasync(fd); }
int __wrap_ftruncate(int fd, off_t length) { return ++enginecalls, __real_ftruncate(fd, length); }
int __wrap_unlink(const char* path) { return ++enginecalls, __real_unlink(path); }
}

namespace sqcount {

// One counting stand-in per system call of the unix VFS that touches files; the
// tag keeps calls of one type (stat and lstat) apart.
template <int Tag, typename F>
struct Call;
template <int Tag, typename R, typename... A>
struct Call<Tag, R (*)(A...)> {
    static inline R (*real)(A...);
    static R counted(A... a) { return ++sqlitecalls, real(a...); }
};

using Open = int (*)(const char*, int, int);
using Close = int (*)(int);
using Access = int (*)(const char*, int);
using Stat = int (*)(const char*, struct stat*);
using Fstat = int (*)(int, struct stat*);
using Ftruncate = int (*)(int, off_t);
using Fcntl = int (*)(int, int, void*);
using Read = ssize_t (*)(int, void*, size_t);
using Pread = ssize_t (*)(int, void*, size_t, off_t);
using Write = ssize_t (*)(int, const void*, size_t);
using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Unlink = int (*)(const char*);

template <int Tag, typename F>
void hook(sqlite3_vfs* vfs, const char* name) {
    sqlite3_syscall_ptr real = vfs->xGetSystemCall(vfs, name);
    if (!real) return;
    Call<Tag, F>::real = reinterpret_cast<F>(real);
    vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(&Call<Tag, F>::counted));
}

}  // namespace sqcount

// Before the first connection is opened.
inline void countsqlitecalls() {
    using namespace sqcount;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    hook<0, Open>(vfs, "open");
    hook<1, Close>(vfs, "close");
    hook<2, Access>(vfs, "access");
    hook<3, Stat>(vfs, "stat");
    hook<4, Stat>(vfs, "lstat");
    hook<5, Fstat>(vfs, "fstat");
    hook<6, Ftruncate>(vfs, "ftruncate");
    hook<7, Fcntl>(vfs, "fcntl");
    hook<8, Read>(vfs, "read");
    hook<9, Pread>(vfs, "pread");
    hook<10, Pread>(vfs, "pread64");
    hook<11, Write>(vfs, "write");
    hook<12, Pwrite>(vfs, "pwrite");
    hook<13, Pwrite>(vfs, "pwrite64");
    hook<14, Unlink>(vfs, "unlink");
}
