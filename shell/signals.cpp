// The one request that may come from outside the program: re-index (SIGUSR1), taken only from a
// process of the program's own user. The handler only notes it; the program acts on it between
// messages. (The end of the session, SIGHUP and SIGTERM, is the terminal back end's.)
#include <csignal>
#include <unistd.h>

#include "shell.h"

static volatile sig_atomic_t reindexwanted;

static void onsignal(int, siginfo_t* info, void*) {
    // Only the same user may ask; the kernel fills in the sender of kill, tgkill and sigqueue.
    if (info && (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
        info->si_uid == getuid())
        reindexwanted = 1;
}

void shellsignalsinstall(void) {
    struct sigaction sa = {};
    sa.sa_sigaction = onsignal;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR1, &sa, nullptr);
}

void shellsignalspoll(void) {
    if (reindexwanted) {
        reindexwanted = 0;
        if (hwndMain && DbReady) PostMessage(hwndMain, WM_COMMAND, CMD_REINDEX, 0);
    }
}
