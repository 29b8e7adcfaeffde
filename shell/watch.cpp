// The new-mail watch: a look-up in AdrMsgDB at once after the logon and then every fifth minute;
// unread mail for the user makes the main window flash until the new-mail list is opened.
// AdrMsgDB in use elsewhere is waited for a moment only, without a box, and the next tick looks
// again.
#include "shell.h"

void watchstart(void) {
    SetTimer(hwndMain, TIMER_WATCH, 60000, 0);
    SendMessage(hwndMain, WM_TIMER, TIMER_WATCH, 0);
    mailwatchstart();
}

void watchrestart(void) {
    KillTimer(hwndMain, TIMER_FLASH);
    if (Flashing) FlashWindow(hwndMain, FALSE);  // the caption is drawn normal again
    Flashing = FALSE;
    KillTimer(hwndMain, TIMER_WATCH);
    SetTimer(hwndMain, TIMER_WATCH, 60000, 0);
    WatchCount = 0;
    mailwatchseen();
}

void watchfound(void) {
    if (Flashing) return;
    KillTimer(hwndMain, TIMER_WATCH);
    SetTimer(hwndMain, TIMER_FLASH, 1000, 0);
    Flashing = TRUE;
}

void watchbusy(void) {
    if (!Flashing) WatchCount = 4;  // the next tick looks again
}

void watchnow(void) {
    if (!Flashing) WatchCount = 0;
    mailcheckstart();
}

void watchtimer(UINT id) {
    if (id == TIMER_FLASH) {
        FlashWindow(hwndMain, TRUE);
    } else if (id == TIMER_WATCH) {
        if (++WatchCount < 5) return;
        WatchCount = 0;
        mailcheckstart();
    } else if (id == TIMER_MAILSTAT) {
        mailwatchtick();
    } else if (id == TIMER_CHECK) {
        mailcheckslice();
    }
}
