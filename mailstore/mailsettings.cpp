/*
 * Writes the mail store's settings straight into the engine's globals and keeps no copy.
 */
#include "mailsettings.h"

#include "isam.h"

void mailsetlockwait(int milliseconds) { isamlockwait = milliseconds; }

void mailsetsync(const char* name) {
    int level = isamsynclevel(name);
    isamsync = level < 0 ? ISAM_SYNC_FULL : level;
}

void mailcloseall(void) { isamexit(); }
