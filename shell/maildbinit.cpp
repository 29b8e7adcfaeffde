// The databases at start-up and at the end of the program: each is opened once (and, in the
// administrator program, created when its data file is missing) and gets its global field set;
// at the end the sets are freed again.
#include "mailstore.h"
#include "shell.h"

int maildbinit(void) {
    if (maildbnamecheck() != 1) return 0;
    mountwarn();
    return maildbstartall();
}

// Closes a dialog at once, not by a posted message that the end of the program would never
// handle: a record window in mode Open releases its record's lock on this close.
static void closenow(HWND window) {
    if (IsWindow(window)) SendMessage(window, UM_COMMAND, CMD_CLOSE, 0);
}

void recordwindowsclose(void) {
    // The end is decided (asked before, or a session end that cannot wait): nothing asks again.
    typedsaved(RecordWindow);
    // The record window first reports its close as it does for the main window's Close.
    closenow(ListWindow);
    if (IsWindow(RecordWindow)) SendMessage(RecordWindow, WM_COMMAND, CMD_CLOSE, 0);
    closenow(RecordWindow);
}

void maildbexit(void) {
    if (!DbReady) return;
    DbReady = FALSE;  // once: the session end and the end of the loop both come here
    if (hwndMain) recordwindowsclose();
    maildbsetsfree();
}
