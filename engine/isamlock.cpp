// The database lock: an exclusive open-file-description lock on one byte of the
// data file, taken on the database's one descriptor of it, open from isamopen to
// isamclose, through which all of the data file's I/O goes. Being tied to that
// description, the kernel drops it when the process ends. A data file that may
// not be written is locked shared: readers of a backup keep writers out, not
// each other.
// The byte lies beyond any offset a data file can reach (record offsets are
// signed 32-bit), so servers that enforce byte-range locks never block the
// engine's own reads and writes.
//
// A lock held elsewhere is waited for in the kernel (F_OFD_SETLKW), which queues
// waiters for one byte behind each other: they are served as they came, and a
// late-comer cannot take the lock from one that has waited long. A timer of the
// waiting thread interrupts the wait at the end of isamlockwait; it fires again
// every few milliseconds after that, so that one signal that comes just before
// the wait begins cannot leave it waiting for ever.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "isamint.h"

int isamlockwait = 10000;

static constexpr off_t lockbyte = off_t{1} << 32;

// The signal that ends a wait; its handler does nothing but interrupt the call.
static int wakesignal() { return SIGRTMAX; }

static void onwake(int) {}

static bool wakeinstalled() {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_handler = onwake;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: the wait must come back with EINTR
        return sigaction(wakesignal(), &sa, nullptr) == 0;
    }();
    return installed;
}

// The timer of this thread that sends the signal after ms, then every 5 ms; false when
// none could be made.
static bool wakeafter(int ms, timer_t* timer) {
    if (!wakeinstalled()) return false;
    struct sigevent ev {};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = wakesignal();
#ifdef sigev_notify_thread_id
    ev.sigev_notify_thread_id = gettid();
#else
    ev._sigev_un._tid = gettid();  // the C library names no field for it
#endif
    if (timer_create(CLOCK_MONOTONIC, &ev, timer) != 0) return false;
    struct itimerspec when {};
    when.it_value.tv_sec = ms / 1000;
    when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    when.it_interval.tv_nsec = 5000000L;
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    if (timer_settime(*timer, 0, &when, nullptr) != 0) {
        timer_delete(*timer);
        return false;
    }
    return true;
}

// Without a timer: the lock tried again and again, with pauses that grow to 50 ms.
static int poll(int fd, struct flock* fl, std::chrono::steady_clock::time_point deadline) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (fcntl(fd, F_OFD_SETLK, fl) == 0) return 1;
        if (errno != EINTR && errno != EAGAIN && errno != EACCES) {
            isamerrno = ISAM_EIO;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            isamerrno = ISAM_EBUSY;
            return -1;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
}

static struct flock lockrange(bool shared = false) {
    struct flock fl {};
    fl.l_type = shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = lockbyte;
    fl.l_len = 1;
    return fl;
}

int isamlock(int fd, bool shared) {
    struct flock fl = lockrange(shared);
    int r;
    do r = fcntl(fd, F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    if (r == 0) return 1;
    if (errno != EAGAIN && errno != EACCES) {
        isamerrno = ISAM_EIO;  // the file system refuses locks
        return -1;
    }
    int wait = isamlockwait > 0 ? isamlockwait : 0;
    if (wait == 0) {
        isamerrno = ISAM_EBUSY;
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    timer_t timer;
    if (!wakeafter(wait, &timer)) return poll(fd, &fl, deadline);
    // The thread may block the signal; for the wait it must come through.
    sigset_t wake, old;
    sigemptyset(&wake);
    sigaddset(&wake, wakesignal());
    pthread_sigmask(SIG_UNBLOCK, &wake, &old);
    int result;
    for (;;) {
        if (fcntl(fd, F_OFD_SETLKW, &fl) == 0) {
            result = 1;
            break;
        }
        if (errno != EINTR) {
            isamerrno = ISAM_EIO;
            result = -1;
            break;
        }
        // Another signal (a resized terminal) interrupts as well: the wait goes on.
        if (std::chrono::steady_clock::now() >= deadline) {
            isamerrno = ISAM_EBUSY;
            result = -1;
            break;
        }
    }
    timer_delete(timer);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return result;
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
    isamerrno = ISAM_EBUSY;
    return -1;
}
