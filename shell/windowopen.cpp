// Opening the record window and the list window on top of the main window.

#include "shell.h"

DLGPROC windowprocedure(LPCSTR templ) {
    if (!Program || !Program->windows) return 0;
    for (const WINDOWDEF* w = Program->windows; w->templ; w++)
        if (lstrcmpi(w->templ, templ) == 0) return w->proc;
    return 0;
}

void openrecordwindow(LPCSTR templ, FARPROC procInstance, int mode, int kind) {
    if (IsWindow(RecordWindow)) SendMessage(RecordWindow, UM_COMMAND, CMD_CLOSE, 0);
    RecordProc = procInstance;
    RecordWindow = CreateDialog(hInst, templ, hwndMain, dlgproc(procInstance));
    if (!RecordWindow) {
        // Nobody else would free it: the dialog frees its own instance, and there is none.
        FreeProcInstance(procInstance);
        RecordProc = 0;
        return;
    }
    SendMessage(RecordWindow, UM_COMMAND, CMD_SET_MODE, MAKELPARAM(mode, kind));
    menuenable(hwndMain, TRUE, CMD_CLOSE, 0);
}

void openlistwindow(LPCSTR templ, DLGPROC proc, int mode, int kind) {
    if (IsWindow(ListWindow)) SendMessage(ListWindow, UM_COMMAND, CMD_CLOSE, 0);
    ListProc = procinstance(proc);
    ListWindow = CreateDialog(hInst, templ, hwndMain, dlgproc(ListProc));
    if (!ListWindow) {
        FreeProcInstance(ListProc);
        ListProc = 0;
        return;
    }
    if (IsWindow(RecordWindow)) EnableWindow(RecordWindow, FALSE);
    BringWindowToTop(ListWindow);
    SendMessage(ListWindow, UM_COMMAND, CMD_SET_MODE, MAKELPARAM(mode, kind));
}
