// Stand-ins for the record and list windows: each keeps the protocol with the main window (mode
// on CMD_SET_MODE, CMD_RECORD_CLOSED on Close, destroying itself on UM_COMMAND CMD_CLOSE) and
// writes what it was asked into FakeLog. Each has one edit control, 1001, for the Edit menu.
#include <string>
#include <vector>

#include "appfixture.h"
#include "dialogs.h"
#include "mailhandles.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "resources.h"

std::vector<std::string> FakeLog;
std::string FakeLockUser;

// The template's caption is the window's name, so the first word still gives it when text follows
// after a blank. Without a blank, find gives npos and the whole caption is returned.
static std::string nameof(HWND dialog) {
    char caption[80] = "";
    GetWindowText(dialog, caption, sizeof caption);
    std::string s = caption;
    return s.substr(0, s.find(' '));
}

static BOOL lockedbyme;

static void lockaddress(void) {
    maildbopen(DB_ADDRESS);
    maildbhold(dbAddress);
    const char* key[] = {FakeLockUser.c_str(), nullptr};
    if (isamfind(dbAddress, ixAdrId, key) == ISAM_EXACT && fieldsread(dbAddress, ixAdrId, AdrHandles, AdrFields) == 1)
        lockedbyme = recordlock(DB_ADDRESS, AdrHandles, LogonId, TRUE) == 1;
    maildbrelease(dbAddress);
    maildbclose(DB_ADDRESS);
}

static void releaseaddress(void) {
    maildbopen(DB_ADDRESS);
    maildbhold(dbAddress);
    recordrelease(DB_ADDRESS, AdrHandles, LogonId);
    maildbrelease(dbAddress);
    maildbclose(DB_ADDRESS);
    lockedbyme = FALSE;
}

static BOOL FAKEWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: titleuser(dialog); return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_COMMAND:
        if (wParam == CMD_CLOSE) {
            SendMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
            // Posted, not sent, so that the dialog is destroyed only after this button command has
            // returned.
            PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        switch (wParam) {
        case CMD_SET_MODE:
            FakeLog.push_back("mode " + nameof(dialog) + " " + std::to_string(LOWORD(lParam)) + " " +
                              std::to_string(HIWORD(lParam)));
            if (!FakeLockUser.empty() && LOWORD(lParam) == CMD_MODE_OPEN && HIWORD(lParam) == CMD_KIND_ADDRESS)
                lockaddress();
            break;
        case CMD_REPLY: FakeLog.push_back("reply " + nameof(dialog)); break;
        case CMD_PRINT:  // a confirmation, as the record windows show them
            // The line is written only once the box has been answered, and it carries the button:
            // OK gives "box 1".
            FakeLog.push_back("box " + std::to_string(msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK)));
            break;
        case CMD_CLOSE: {
            // The lock goes first, and the name is logged while the window still has a caption to
            // read.
            if (lockedbyme) releaseaddress();
            FakeLog.push_back("close " + nameof(dialog));
            // Compared before DestroyWindow and before ListWindow is cleared, since it decides
            // which procedure instance and which global belong to this dialog.
            BOOL aslist = dialog == ListWindow;
            DestroyWindow(dialog);
            if (aslist) {
                FreeProcInstance(ListProc);
                ListWindow = 0;
                // A record window under the list is disabled while the list is up, so closing the
                // list has to give it back its input.
                if (IsWindow(RecordWindow)) EnableWindow(RecordWindow, TRUE);
            } else {
                FreeProcInstance(RecordProc);
                RecordWindow = 0;
            }
            break;
        }
        default: FakeLog.push_back("command " + nameof(dialog) + " " + std::to_string(wParam)); break;
        }
        return TRUE;
    }
    return FALSE;
}

static const DLGITEMDEF fakeItems[] = {
    {"EDIT", "", 1001, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 20, 200, 12},
    {"BUTTON", "&Close", CMD_CLOSE, BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14},
};

#define FAKE(name) \
    { name, 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 10, 220, 60, name, fakeItems, 2 }

// The programs' windows the main window opens (by a route or as asked), as they are, each with
// the stand-in for its procedure.
static std::vector<WINDOWDEF> fakewindows(void) {
    std::vector<WINDOWDEF> fakes;
    for (const WINDOWDEF* const* w = WindowTable; *w; w++)
        if ((*w)->routes[0].mode || (*w)->show || (*w)->showlist) {
            fakes.push_back(**w);
            fakes.back().proc = FAKEWINDOWPROC;
        }
    return fakes;
}
static const std::vector<WINDOWDEF> windows = fakewindows();

// A dialog for the helpers' tests: three edit controls and a sorted list.
static const DLGITEMDEF helperItems[] = {
    {"EDIT", "", 1001, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 4, 100, 12},
    {"EDIT", "", 1002, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 4, 20, 100, 30},
    {"EDIT", "", 1003, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 54, 100, 12},
    {"LISTBOX", "", ID_LIST, LBS_STANDARD | WS_TABSTOP, 110, 4, 100, 60},
};

// The stand-ins come first: a name is found at its first entry, and the real templates of the
// windows are in the table too.
static std::vector<DLGTEMPLATEDEF> testdialogs(void) {
    std::vector<DLGTEMPLATEDEF> d;
    for (const WINDOWDEF& w : windows) d.push_back(FAKE(w.templ));
    d.push_back({"TEST_HELPERS", 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 220, 70, " Helpers ", helperItems, 4});
    d.insert(d.end(), Dialogs, Dialogs + NDialogs);
    return d;
}
static const std::vector<DLGTEMPLATEDEF> dialogs = testdialogs();

static RESOURCES withfakes(const RESOURCES& real) {
    RESOURCES r = real;
    r.dialogs = dialogs.data();
    r.ndialogs = static_cast<int>(dialogs.size());
    return r;
}
// Filled once the programs' own tables are surely made: those are initialised at start-up in
// files of their own, in an order no file can count on.
static RESOURCES adminresources, postresources;

void fakeresourcesready(void) {
    static const bool ready = [] {
        adminresources = withfakes(AdminResources);
        postresources = withfakes(PostResources);
        return true;
    }();
    (void)ready;
}

static std::vector<const WINDOWDEF*> entries(void) {
    std::vector<const WINDOWDEF*> e;
    for (const WINDOWDEF& w : windows) e.push_back(&w);
    e.push_back(nullptr);
    return e;
}
static const std::vector<const WINDOWDEF*> fakes = entries();

const PROGRAMDEF TestAdmin = {"larkadmin", "LARKADMIN", "KTV:LarkAdm", &adminresources, TRUE, fakes.data()};
const PROGRAMDEF TestPost = {"larkpost", "LARKPOST", "KTV:Larkpost", &postresources, FALSE, fakes.data()};
