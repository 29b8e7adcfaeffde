// The commands of the main window: from its menu (WM_COMMAND) and from the logon and the record
// and list windows (UM_COMMAND). A command either does its work here or opens the window that
// does it; posting instead of sending fixes the order of the steps.
#include "mailstore.h"
#include "menus.h"
#include "print.h"
#include "shell.h"

// Opens the window as the record window, or as the list window over it, in the current mode and
// kind; a window the program has no procedure for opens nothing.
static void openrecord(const WINDOWDEF& w) {
    if (w.proc) openrecordwindow(w.templ, procinstance(w.proc), CurMode, CurKind);
}

static void openlist(const WINDOWDEF& w) {
    if (w.proc) openlistwindow(w.templ, w.proc, CurMode, CurKind);
}

// A modal dialog of the program's, over the main window; init reaches its initialisation.
static void openmodal(HWND hwnd, LPCSTR templ, LPARAM init = 0) {
    DLGPROC proc = windowprocedure(templ);
    if (!proc) return;
    FARPROC instance = procinstance(proc);
    DialogBoxParam(hInst, templ, hwnd, dlgproc(instance), init);
    FreeProcInstance(instance);
}

// The window of a kind in the current mode.
static void kindcommand(int kind, LPARAM lParam) {
    ReqKind = kind;
    if (ReqKind == CurKind && ReqMode == CurMode) return;
    settitle();
    if (CurMode < CMD_MODE_NEW || CurMode > CMD_MODE_READ) return;
    setstatus(CurMode == CMD_MODE_NEW ? STR_STATUS_ENTER : STR_STATUS_CHOOSELIST);
    const WINDOWDEF* w = windowforkind(CurMode, kind);
    if (!w) return;
    openrecord(*w);
    if (w->opened) w->opened(lParam);
}

// Another window asks for one: as the list window, or as the record window with its status.
static void askedcommand(UINT command, const WINDOWDEF& w) {
    if (command == w.showlist) {
        openlist(w);
        return;
    }
    setstatus(w.showstatus ? w.showstatus : CurMode == CMD_MODE_OPEN ? STR_STATUS_UPDATE : STR_STATUS_READ);
    openrecord(w);
}

// A File menu route: the record window goes first (it reports back, so no kind is current
// afterwards), then the mode and the kind are posted when they differ. Typed text not saved is
// lost only when the user says so; else the window stays as it was.
static void route(HWND hwnd, const WINDOWROUTE& r) {
    if (!closeconfirmed(RecordWindow)) return;
    if (IsWindow(RecordWindow)) SendMessage(RecordWindow, WM_COMMAND, CMD_CLOSE, 0);
    if (r.mode != CurMode) PostMessage(hwnd, UM_COMMAND, static_cast<WPARAM>(r.mode), 0);
    if (r.kind != CurKind) PostMessage(hwnd, UM_COMMAND, static_cast<WPARAM>(r.kind), 0);
}

// The first user may only enter addresses: Bulletin, Mail and Topic go grey by position, and
// Address "&Open" by command, for the rest of the run.
static void firstuser(HWND hwnd) {
    PostMessage(hwnd, UM_COMMAND, CMD_MODE_NEW, 0);
    HMENU file = GetSubMenu(GetMenu(hwnd), 0);
    for (int pos : {FILEPOS_BULLETIN, FILEPOS_MAIL, FILEPOS_TOPIC})
        EnableMenuItem(file, static_cast<UINT>(pos), MF_BYPOSITION | MF_GRAYED);
    menuenable(hwnd, FALSE, CMD_ADDRESS_OPEN, 0);
}

int docommand(HWND hwnd, UINT command, LPARAM lParam) {
    if (const WINDOWROUTE* r = windowroute(command)) {
        route(hwnd, *r);
        return 0;
    }
    switch (command) {
    case CMD_FIRST_USER: firstuser(hwnd); break;
    case CMD_RECORD_CLOSED:
        ReqKind = 0;
        settitle();
        menuenable(hwnd, FALSE, CMD_CLOSE, 0);
        setstatus(STR_STATUS_CHOOSEMENU);
        break;
    case CMD_MODE_NEW:
    case CMD_MODE_OPEN:
    case CMD_MODE_READ:
        ReqMode = static_cast<int>(command);
        if (CurKind != 0) {
            PostMessage(hwnd, UM_COMMAND, static_cast<WPARAM>(CurKind), lParam);
        } else {
            setstatus(STR_STATUS_CHOOSEMENU);
            settitle();
        }
        break;
    case CMD_DELETE:
    case CMD_CLEAR_RECORD:
    case CMD_SAVE:
        if (IsWindow(RecordWindow)) PostMessage(RecordWindow, UM_COMMAND, command, 0);
        break;
    case CMD_CLOSE:
        // The window reports its close, which sets the status; it may also stay, when asked.
        if (IsWindow(RecordWindow))
            PostMessage(RecordWindow, WM_COMMAND, CMD_CLOSE, 0);
        else
            setstatus(STR_STATUS_CHOOSEMENU);
        break;
    case CMD_ABOUT:
        setstatus(0);
        aboutbox();
        setstatus(STR_STATUS_CHOOSEMENU);
        break;
    case CMD_UNUSED: break;
    case CMD_EXIT:
        if (endconfirmed()) PostQuitMessage(0);
        break;
    case CMD_CUT:
    case CMD_COPY:
    case CMD_PASTE:
    case CMD_CLEAR:
    case CMD_SELECT_ALL:
    case CMD_UNDO: editcommand(command); break;
    case CMD_REINDEX: reindexall(hwnd); break;
    case CMD_HELP_INDEX: helpindex(); break;
    case CMD_PRINTER_SETUP: printersetup(hwnd); break;
    case CMD_ADDRESS_RESETPASSWORD: openmodal(hwnd, "SC_RESETPASSWORD"); break;
    case CMD_ADDRESS_LOCKS: openmodal(hwnd, "SC_LOCKLIST"); break;
    case CMD_MAIL_FIND: openmodal(hwnd, "SC_FIND", CMD_KIND_MAIL); break;
    case CMD_BULLETIN_FIND: openmodal(hwnd, "SC_FIND", CMD_KIND_BULLETIN); break;
    case CMD_LOGON: {
        setstatus(STR_STATUS_LOGON);
        FARPROC proc = procinstance(LOGONWINDOWPROC);
        DialogBox(hInst, "SC_LOGON", hwnd, dlgproc(proc));
        FreeProcInstance(proc);
        break;
    }
    case CMD_START_WATCH:
        if (LogonTask) {
            PostQuitMessage(LogonTask());
            break;
        }
        watchstart();
        setstatus(STR_STATUS_CHOOSEMENU);
        break;
    default:
        // A kind, or a window asking for another: the program's windows name them.
        if (windowforkind(0, static_cast<int>(command))) {
            kindcommand(static_cast<int>(command), lParam);
        } else if (const WINDOWDEF* w = windowasked(command)) {
            askedcommand(command, *w);
        } else {
            return -1;
        }
    }
    return 1;
}
