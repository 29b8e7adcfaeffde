// The About box, from the Help menu and from the system menu, and help on the file beside the
// databases.
#include "mailstore.h"
#include "shell.h"

BOOL ABOUTBOXWINDOWPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: EndDialog(dialog, 1); return TRUE;
    }
    return FALSE;
}

void aboutbox(void) {
    FOCUSKEPT focus;
    FARPROC proc = procinstance(ABOUTBOXWINDOWPROC);
    DialogBox(hInst, "AboutBox", hwndMain, dlgproc(proc));
    FreeProcInstance(proc);
}

void helpindex(void) {
    char file[86];
    wsprintf(file, "%slarkpost.hlp", DbDir);
    WinHelp(hwndMain, file, HELP_INDEX, 0);
}
