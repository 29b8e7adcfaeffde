// The drivers' set-up dialog. What it stores is read by the driver at the next CreateDC.
#include "setupdialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cups.h"
#include "printersettings.h"

// Shows and stores a driver's settings in one of two modal dialogs, one with an output field and
// one with a list of CUPS destinations. setupdialog builds a SETUP and passes it through
// DialogBoxParam; setupproc keeps the pointer in the window, fills the controls from WIN.INI at
// the start and writes them back on OK. Cancel ends the dialog without storing anything.
#define COUNT(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))
// The entry at index 0 of the list; it is stored as an empty string, never as this text.
#define DEFAULTDEST "(default destination)"

// WS_GROUP on A4 opens the radio group and WS_GROUP on the edit field ends it, so the two paper
// buttons switch each other off and nothing else.
static const DLGITEMDEF fileItems[] = {
    {"STATIC", "Paper:", -1, SS_LEFT, 8, 8, 30, 8},
    {"BUTTON", "&A4", IDC_A4, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 44, 8, 36, 10},
    {"BUTTON", "&Letter", IDC_LETTER, BS_AUTORADIOBUTTON, 88, 8, 44, 10},
    {"STATIC", "&Output file or folder:", -1, SS_LEFT, 8, 24, 100, 8},
    {"EDIT", "", IDC_OUTPUT, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 8, 34, 200, 12},
    {"STATIC", "", IDC_NOTE, SS_LEFT, 8, 50, 200, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 54, 66, 44, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 118, 66, 44, 14},
};

// The list box has no LBS_SORT, so names stay in the order added and the default entry keeps index
// 0, which initdialog and store both count on.
static const DLGITEMDEF cupsItems[] = {
    {"STATIC", "Paper:", -1, SS_LEFT, 8, 8, 30, 8},
    {"BUTTON", "&A4", IDC_A4, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 44, 8, 36, 10},
    {"BUTTON", "&Letter", IDC_LETTER, BS_AUTORADIOBUTTON, 88, 8, 44, 10},
    {"STATIC", "&Destination:", -1, SS_LEFT, 8, 24, 100, 8},
    {"LISTBOX", "", IDC_DESTINATION, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 8, 34, 200, 40},
    {"STATIC", "", IDC_NOTE, SS_LEFT, 8, 78, 200, 32},  // room for what to do when CUPS fails
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 54, 114, 44, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 118, 114, 44, 14},
};

#define SETUPSTYLE (WS_POPUP | WS_CAPTION | DS_MODALFRAME)
static const DLGTEMPLATEDEF setupDialogs[] = {
    {"FILESETUP", 0, SETUPSTYLE, 40, 30, 216, 88, " Printer Setup ", fileItems, COUNT(fileItems)},
    {"CUPSSETUP", 0, SETUPSTYLE, 40, 20, 216, 136, " Printer Setup ", cupsItems, COUNT(cupsItems)},
};
const RESOURCES SetupResources = {setupDialogs, COUNT(setupDialogs), nullptr, 0, nullptr, 0};

// Borrows its strings and lives on the stack of setupdialog, which is long enough because the
// dialog is modal.
struct SETUP {
    LPCSTR driver;
    LPCSTR port;
    bool cups;
};

// Inner blanks stay: for "  a b " a is 2 and b is 4, so three characters are kept. Text of blanks
// alone gives an empty string, which means the port.
static std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

static void initdialog(HWND dialog, const SETUP* s) {
    std::string caption = std::string(" ") + s->driver + " Printer Setup ";
    SetWindowText(dialog, caption.c_str());
    // papersetting returns a pointer into Papers, so comparing addresses is enough; a missing or
    // unknown paper shows as A4.
    bool a4 = papersetting(s->driver) == &Papers[0];
    CheckDlgButton(dialog, IDC_A4, a4 ? 1 : 0);
    CheckDlgButton(dialog, IDC_LETTER, a4 ? 0 : 1);
    if (!s->cups) {
        SetDlgItemText(dialog, IDC_OUTPUT, printersetting(s->driver, "Output").c_str());
        std::string note = std::string("Left empty: the port, ") + s->port;
        SetDlgItemText(dialog, IDC_NOTE, note.c_str());
        return;
    }
    std::vector<std::string> names;
    std::string dflt, chosen = printersetting(s->driver, "Destination");
    bool cups = cupsdestinations(&names, &dflt);
    SendDlgItemMessage(dialog, IDC_DESTINATION, LB_ADDSTRING, 0, (LPARAM)DEFAULTDEST);
    // Stays 0, the default entry, when no destination is stored or the stored one is not among
    // those CUPS reports.
    int sel = 0;
    for (auto& n : names) {
        int at = (int)SendDlgItemMessage(dialog, IDC_DESTINATION, LB_ADDSTRING, 0, (LPARAM)n.c_str());
        if (n == chosen) sel = at;
    }
    SendDlgItemMessage(dialog, IDC_DESTINATION, LB_SETCURSEL, (WPARAM)sel, 0);
    // The order matters: when CUPS does not answer, names is empty too, and testing that first
    // would give the wrong advice.
    std::string note = !cups           ? CUPS_NOTRUNNING
                       : names.empty() ? CUPS_NODESTINATIONS
                       : dflt.empty()  ? "CUPS has no default destination."
                                       : "The default destination is " + dflt + ".";
    SetDlgItemText(dialog, IDC_NOTE, note.c_str());
}

static void store(HWND dialog, const SETUP* s) {
    BOOL ok = printersettingset(s->driver, "Paper", IsDlgButtonChecked(dialog, IDC_LETTER) ? "Letter" : "A4");
    if (!s->cups) {
        char buf[1024] = "";
        GetDlgItemText(dialog, IDC_OUTPUT, buf, sizeof buf);
        ok = ok && printersettingset(s->driver, "Output", trimmed(buf));
    } else {
        int sel = (int)SendDlgItemMessage(dialog, IDC_DESTINATION, LB_GETCURSEL, 0, 0);
        std::string name;
        // Index 0 is the default entry and LB_ERR is negative, so both leave name empty.
        if (sel > 0) {
            LRESULT len = SendDlgItemMessage(dialog, IDC_DESTINATION, LB_GETTEXTLEN, (WPARAM)sel, 0);
            // One more byte than the text, for the null that LB_GETTEXT writes; max turns an error
            // of -1 into length 0. The resize below cuts the string back to the text.
            name.assign((size_t)std::max<LRESULT>(0, len) + 1, '\0');
            SendDlgItemMessage(dialog, IDC_DESTINATION, LB_GETTEXT, (WPARAM)sel, (LPARAM)name.data());
            name.resize(strlen(name.c_str()));
        }
        // After a failed write of the paper this one is skipped, and the single message below
        // covers both.
        ok = ok && printersettingset(s->driver, "Destination", name);
    }
    if (!ok)
        MessageBox(dialog, "The printer settings could not be written to WIN.INI.", " Printer Setup ",
                   MB_OK | MB_ICONSTOP);
}

static BOOL setupproc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // lParam arrives only with this message, so the pointer is kept in the window for the
        // later WM_COMMAND.
        SetWindowLongPtr(dialog, DWL_USER, lParam);
        initdialog(dialog, (const SETUP*)lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Runs before EndDialog, since store still reads the controls.
            store(dialog, (const SETUP*)GetWindowLongPtr(dialog, DWL_USER));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void setupdialog(HWND owner, HINSTANCE module, LPCSTR driver, LPCSTR port) {
    // A null port becomes an empty string because initdialog appends it to a std::string.
    SETUP s{driver, port ? port : "", lstrcmpi(driver, "CUPS") == 0};
    DialogBoxParam(module, s.cups ? "CUPSSETUP" : "FILESETUP", owner, setupproc, (LPARAM)&s);
}
