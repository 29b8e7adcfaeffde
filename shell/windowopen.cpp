// Opening the record window and the list window on top of the main window.

#include "shell.h"

// The first of the program's windows that matches, or 0.
template <class Match>
static const WINDOWDEF* windowwhere(Match match) {
    if (!Program || !Program->windows) return 0;
    for (const WINDOWDEF* const* w = Program->windows; *w; w++)
        if (match(**w)) return *w;
    return 0;
}

// The first route of the program's windows that matches, with its window; 0 when none does.
template <class Match>
static const WINDOWROUTE* routewhere(Match match, const WINDOWDEF** window = nullptr) {
    if (!Program || !Program->windows) return 0;
    for (const WINDOWDEF* const* w = Program->windows; *w; w++)
        for (const WINDOWROUTE& r : (*w)->routes) {
            if (!r.mode) break;
            if (!match(r)) continue;
            if (window) *window = *w;
            return &r;
        }
    return 0;
}

DLGPROC windowprocedure(LPCSTR templ) {
    const WINDOWDEF* w = windowwhere([=](const WINDOWDEF& d) { return lstrcmpi(d.templ, templ) == 0; });
    return w ? w->proc : 0;
}

const WINDOWDEF* windowforkind(int mode, int kind) {
    const WINDOWDEF* w = 0;
    routewhere([=](const WINDOWROUTE& r) { return (!mode || r.mode == mode) && r.kind == kind; }, &w);
    return w;
}

const WINDOWROUTE* windowroute(UINT command) {
    return command ? routewhere([=](const WINDOWROUTE& r) { return r.route == command; }) : 0;
}

const WINDOWDEF* windowasked(UINT command) {
    if (!command) return 0;
    return windowwhere([=](const WINDOWDEF& d) { return d.show == command || d.showlist == command; });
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
