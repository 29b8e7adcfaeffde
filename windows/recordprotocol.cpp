// How a record window leaves: it reports to the main window that it closes, then destroys itself
// when its own posted close arrives, freeing the procedure instance the main window made for it.
// Typed text not saved goes only when the user says so.
#include "mailwindows.h"

void recordclose(HWND dialog) {
    if (!closeconfirmed(dialog)) return;
    SendMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

void recordlist(HWND dialog, int kind) {
    if (!closeconfirmed(dialog)) return;
    PostMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
    PostMessage(hwndMain, UM_COMMAND, static_cast<WPARAM>(kind), 0);
}

void recorddestroy(HWND dialog) {
    DestroyWindow(dialog);
    // A window the main window no longer holds (replaced meanwhile) has nothing of it to free.
    if (dialog != RecordWindow) return;
    FreeProcInstance(RecordProc);
    RecordProc = 0;
    RecordWindow = 0;
}
