// What may come from outside the program: a re-index request (SIGUSR1), taken only from a
// process of the program's own user, and the end of the session (SIGHUP when the terminal goes
// away, SIGTERM). The handlers only note the request; the program acts on it between messages.
#include <csignal>
#include <unistd.h>

#include "backend.h"
#include "shell.h"

static volatile sig_atomic_t reindexwanted;
static volatile sig_atomic_t endwanted;

static void onsignal(int sig, siginfo_t* info, void*) {
    if (sig == SIGUSR1) {
        // Only the same user may ask; the kernel fills in the sender of a kill().
        if (info && (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
            info->si_uid == getuid())
            reindexwanted = 1;
    } else {
        endwanted = 1;
    }
}

void shellsignalsinstall(void) {
    struct sigaction sa = {};
    sa.sa_sigaction = onsignal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

void shellsignalspoll(void) {
    if (reindexwanted) {
        reindexwanted = 0;
        if (hwndMain && DbReady) PostMessage(hwndMain, WM_COMMAND, CMD_REINDEX, 0);
    }
    if (endwanted) {
        endwanted = 0;
        platformendsession();
    }
}
