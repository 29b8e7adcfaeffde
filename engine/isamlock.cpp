// The database lock: an exclusive open-file-description lock on one byte of the
// data file, taken on a descriptor of its own that stays open from isamopen to
// isamclose. Being tied to that description, it survives the data file being
// opened and closed by holds, and the kernel drops it when the process ends.
// The byte lies beyond any offset a data file can reach (record offsets are
// signed 32-bit), so servers that enforce byte-range locks never block the
// engine's own reads and writes.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>

#include "isamint.h"

int isamlockwait = 10000;

static constexpr off_t lockbyte = off_t{1} << 32;

static struct flock lockrange() {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lockbyte;
    fl.l_len = 1;
    return fl;
}

int isamlock(int fd) {
    struct flock fl = lockrange();
    auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return 1;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            isamerrno = 7;  // the file system refuses locks
            return -1;
        }
        auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= std::chrono::milliseconds(isamlockwait)) {
            isamerrno = 3;
            return -1;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
}

// Taking a lock one holds again is a no-op. A network file system that gave the
// lock up (its holder cut off past the server's timeout) refuses it: GlusterFS and
// NFS leave the descriptor unusable, and another holder may have it by now.
int isamlockheld(int fd) {
    struct flock fl = lockrange();
    int r;
    do r = fcntl(fd, F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    if (r == 0) return 1;
    isamerrno = 3;
    return -1;
}
