// The read-mail window: the mail the new-mail window read into the global field sets, shown
// for reading only (sender, date and time of sending, subject, message). It reads and writes no
// database; from it the user answers the mail or goes back to the in-tray.
#include "mailcontrols.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "print.h"

static int Kind;  // what "&List" asks the main window to reopen

static void show(HWND dialog) {
    dlgtextset(dialog, AdrHandles[NAME], ID_FROM);
    dlgtextset(dialog, AdrMsgHandles[DATE], ID_DATE);
    dlgtextset(dialog, AdrMsgHandles[TIME], ID_TIME);
    dlgtextset(dialog, MsgHandles[TITLE], ID_SUBJECT);
    dlgtextset(dialog, MsgHandles[MESSAGE], ID_MESSAGE);
}

BOOL READMAILWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        titleuser(dialog);
        show(dialog);
        centerwindow(dialog);
        // None of the fields takes the focus, so none can be typed into; the message still
        // scrolls.
        for (int id : {ID_FROM, ID_DATE, ID_TIME, ID_SUBJECT, ID_MESSAGE}) editfilterset(dialog, id);
        scrollkeysset(dialog, ID_MESSAGE);  // and the keys scroll it from the buttons
        return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:  // Escape: as Close
        case CMD_CLOSE: recordclose(dialog); return TRUE;
        case CMD_PRINT: printrecord(dialog, "SC_READMAIL"); return TRUE;
        case CMD_LIST: recordlist(dialog, Kind); return TRUE;  // mode Read: the in-tray, afresh
        case CMD_REPLY: PostMessage(hwndMain, UM_COMMAND, CMD_MODE_NEW, CMD_REPLY); return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        if (wParam == CMD_CLOSE) recorddestroy(dialog);
        if (wParam == CMD_SET_MODE) Kind = HIWORD(lParam);
        return TRUE;
    }
    return FALSE;
}
