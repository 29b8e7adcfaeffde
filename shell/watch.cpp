// The new-mail watch: a look-up in AdrMsgDB at once after the logon and then every fifth minute;
// unread mail for the user makes the main window flash until the new-mail list is opened.
#include "fieldset.h"
#include "fold.h"
#include "mailaction.h"
#include "mailstore.h"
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

// Walks the user's links from the first one on; stops at the first unread one, or at the first
// link of another user. AdrMsgDB in use elsewhere is waited for a moment only, without a box:
// FALSE, and the next tick looks again.
static BOOL lookup(void) {
    MailAction act({DB_ADRMSG}, MAILWAIT_QUIET);
    if (!act) return FALSE;
    KeyValues[0] = LogonId;
    KeyValues[1] = "";
    isamfind(dbAdrMsg, ixAdrMsg, KeyValues);
    for (;;) {
        if (fieldsread(dbAdrMsg, ixAdrMsg, AdrMsgHandles, AdrMsgFields) == 1) {
            FieldTexts link(dbAdrMsg, AdrMsgHandles, AdrMsgFields);
            if (!foldequal(link[ADRMSGUSERID], LogonId)) break;
            if (foldequal(link[NEWMAIL], "*")) {
                KillTimer(hwndMain, TIMER_WATCH);
                SetTimer(hwndMain, TIMER_FLASH, 1000, 0);
                Flashing = TRUE;
                break;
            }
        }
        if (isamnext(dbAdrMsg, ixAdrMsg) != 1) break;
    }
    return TRUE;
}

void watchnow(void) {
    if (!Flashing) {
        WatchCount = 0;
        lookup();
    }
    mailwatchcount();
}

void watchtimer(UINT id) {
    if (id == TIMER_FLASH) {
        FlashWindow(hwndMain, TRUE);
    } else if (id == TIMER_WATCH) {
        if (++WatchCount < 5) return;
        WatchCount = 0;
        if (!lookup()) WatchCount = 4;  // busy: the next tick looks again
        mailwatchcount();
    } else if (id == TIMER_MAILSTAT) {
        mailwatchtick();
    }
}
