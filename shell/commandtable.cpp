// The commands of the main window: from its menu (WM_COMMAND) and from the logon and the record
// and list windows (UM_COMMAND). A command either does its work here or opens the window that
// does it; posting instead of sending fixes the order of the steps.
#include "mailstore.h"
#include "menus.h"
#include "print.h"
#include "shell.h"

// Opens the record window of a template with the program's procedure for it; a window the
// program does not have opens nothing.
static void openrecord(LPCSTR templ) {
    DLGPROC proc = windowprocedure(templ);
    if (proc) openrecordwindow(templ, procinstance(proc), CurMode, CurKind);
}

static void openlist(LPCSTR templ) {
    DLGPROC proc = windowprocedure(templ);
    if (proc) openlistwindow(templ, proc, CurMode, CurKind);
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
    if (CurMode == CMD_MODE_NEW) {
        setstatus(STR_STATUS_ENTER);
        switch (kind) {
        case CMD_KIND_TOPIC: openrecord("SC_TOPIC"); break;
        case CMD_KIND_BULLETIN: openrecord("SC_MESSAGE"); break;
        case CMD_KIND_MAIL:
            openrecord("SC_MAIL");
            if (LOWORD(lParam) == CMD_REPLY && IsWindow(RecordWindow))
                PostMessage(RecordWindow, UM_COMMAND, CMD_REPLY, 0);
            break;
        case CMD_KIND_ADDRESS: openrecord("SC_ADDRESS"); break;
        }
        return;
    }
    setstatus(STR_STATUS_CHOOSELIST);
    BOOL read = CurMode == CMD_MODE_READ;
    switch (kind) {
    case CMD_KIND_TOPIC: openrecord("SC_TOPICLIST"); break;
    case CMD_KIND_BULLETIN: openrecord(read ? "SC_TOPICLIST" : "SC_MESSAGELIST"); break;
    case CMD_KIND_MAIL:
        if (read) {
            openrecord("SC_NEWMAIL");
            watchrestart();
        } else {
            openrecord("SC_MAILLIST");
        }
        break;
    case CMD_KIND_ADDRESS: openrecord("SC_ADDRESSLIST"); break;
    }
}

struct ROUTE {
    UINT command;
    int mode, kind;
};
static const ROUTE routes[] = {
    {CMD_BULLETIN_NEW, CMD_MODE_NEW, CMD_KIND_BULLETIN},
    {CMD_BULLETIN_OPEN, CMD_MODE_OPEN, CMD_KIND_BULLETIN},
    {CMD_BULLETIN_READ, CMD_MODE_READ, CMD_KIND_BULLETIN},
    {CMD_MAIL_NEW, CMD_MODE_NEW, CMD_KIND_MAIL},
    {CMD_MAIL_OPEN, CMD_MODE_OPEN, CMD_KIND_MAIL},
    {CMD_MAIL_READ, CMD_MODE_READ, CMD_KIND_MAIL},
    {CMD_TOPIC_NEW, CMD_MODE_NEW, CMD_KIND_TOPIC},
    {CMD_TOPIC_OPEN, CMD_MODE_OPEN, CMD_KIND_TOPIC},
    {CMD_ADDRESS_NEW, CMD_MODE_NEW, CMD_KIND_ADDRESS},
    {CMD_ADDRESS_OPEN, CMD_MODE_OPEN, CMD_KIND_ADDRESS},
};

// A File menu route: the record window goes first (it reports back, so no kind is current
// afterwards), then the mode and the kind are posted when they differ. Typed text not saved is
// lost only when the user says so; else the window stays as it was.
static void route(HWND hwnd, const ROUTE& r) {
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

// The status for a record window opened from a list: updating in mode Open, else reading.
static void showstatus(void) {
    setstatus(CurMode == CMD_MODE_OPEN ? STR_STATUS_UPDATE : STR_STATUS_READ);
}

int docommand(HWND hwnd, UINT command, LPARAM lParam) {
    for (const ROUTE& r : routes)
        if (r.command == command) {
            route(hwnd, r);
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
    case CMD_KIND_TOPIC:
    case CMD_KIND_BULLETIN:
    case CMD_KIND_MAIL:
    case CMD_KIND_ADDRESS: kindcommand(static_cast<int>(command), lParam); break;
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
    case CMD_SHOW_TOPIC_LIST: openlist("SC_TOPICLIST"); break;
    case CMD_SHOW_BULLETIN_LIST: openlist("SC_MESSAGELIST"); break;
    case CMD_SHOW_ADDRESS_LIST: openlist("SC_ADDRESSLIST"); break;
    case CMD_SHOW_READ_MAIL:
        setstatus(STR_STATUS_READ);
        openrecord("SC_READMAIL");
        break;
    case CMD_SHOW_TOPIC: showstatus(); openrecord("SC_TOPIC"); break;
    case CMD_SHOW_MAIL: showstatus(); openrecord("SC_MAIL"); break;
    case CMD_SHOW_BULLETIN: showstatus(); openrecord("SC_MESSAGE"); break;
    case CMD_SHOW_ADDRESS: showstatus(); openrecord("SC_ADDRESS"); break;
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
    default: return -1;
    }
    return 1;
}
