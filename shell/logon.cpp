// The logon: user ID and password checked against AddrssDB through "UsrPswrd", with an optional
// new password confirmed and stored in the same logon. While AddrssDB holds no record at all,
// the bootstrap user gets in with any password, so that the first addresses can be entered.
//
// A typed password lives only as long as it takes to make its value: it is taken out of its
// control, hashed and wiped, and is never logged or shown.
#include <cstring>
#include <string>
#include <vector>

#include "addresspassword.h"
#include "fold.h"
#include "mailfind.h"
#include "mailstore.h"
#include "passwordvalue.h"
#include "shell.h"

static char NewPassword[NEWPASSWORD_MAX + 2];  // for the confirmation only
// The value the logon found the user's record with: the password change finds the record by it
// again.
static char OldValue[PASSWORDVALUESIZE];

static std::string controltext(HWND dialog, int id) {
    int n = GetWindowTextLength(GetDlgItem(dialog, id));
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    GetDlgItemText(dialog, id, text.data(), n + 1);
    return text;
}

// The whole text of a password control, which is emptied (undo included).
static std::vector<char> passwordtake(HWND dialog, int id) {
    int n = GetWindowTextLength(GetDlgItem(dialog, id));
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    GetDlgItemText(dialog, id, text.data(), static_cast<int>(text.size()));
    SetDlgItemText(dialog, id, "");
    SendDlgItemMessage(dialog, id, EM_EMPTYUNDOBUFFER, 0, 0);
    return text;
}

static void wipe(std::vector<char>& text) { explicit_bzero(text.data(), text.size()); }

// The password value of a typed password for a user, the password wiped afterwards: 1, or -1
// with an empty value when it cannot be made.
static int valueof(const char* userid, std::vector<char>& password, char* value) {
    int r = passwordvalue(userid, password.data(), value, PASSWORDVALUESIZE);
    wipe(password);
    return r;
}

static BOOL isbootstrap(const char* id) { return BootstrapUserId[0] != 0 && foldequal(id, BootstrapUserId); }

enum Logon { LOGON_IN, LOGON_REFUSED, LOGON_NOTHING };

// Finds the user's address record by ID and password value, or lets the bootstrap user in when
// there is no address record at all. AddrssDB is held before the password leaves its control:
// when it cannot be (in use elsewhere), the dialog keeps everything typed (LOGON_NOTHING).
static Logon logoncheck(HWND dialog) {
    MailAction act({DB_ADDRESS});
    if (!act) return LOGON_NOTHING;
    std::string userid = controltext(dialog, ID_USERID);
    std::vector<char> password = passwordtake(dialog, ID_PASSWORD);
    valueof(userid.c_str(), password, OldValue);
    // An ID longer than LogonId holds is refused: a cut ID would name another user in every
    // lock, mail and title.
    if (userid.size() >= LOGONID_SIZE) return LOGON_REFUSED;
    strcpy(LogonId, userid.c_str());
    MailAddress adr;
    bool in = addresslogonfind(LogonId, OldValue, &adr) == MAILFIND_FOUND ||
              (isbootstrap(LogonId) && addressfirst(&adr) == MAILFIND_NOTFOUND);
    return in ? LOGON_IN : LOGON_REFUSED;
}

static void logoncontinue(HWND dialog) {
    Logon result = logoncheck(dialog);
    if (result == LOGON_NOTHING) return;
    if (result == LOGON_REFUSED) {
        msgbox(STR_BADPASSWORD, STR_ERROR, MB_OK);
        PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
        PostMessage(hwndMain, UM_COMMAND, CMD_EXIT, 0);
        return;
    }
    recordlocksclear(LogonId);

    GetDlgItemText(dialog, ID_NEWPASSWORD, NewPassword, NEWPASSWORD_MAX + 1);
    SetDlgItemText(dialog, ID_NEWPASSWORD, "");
    SendDlgItemMessage(dialog, ID_NEWPASSWORD, EM_EMPTYUNDOBUFFER, 0, 0);
    if (NewPassword[0]) {
        FARPROC proc = procinstance(CONFIRMDIALOGPROC);
        DialogBox(hInst, "SC_CONFIRM", hwndMain, dlgproc(proc));
        FreeProcInstance(proc);
    }
    explicit_bzero(NewPassword, sizeof NewPassword);
    if (isbootstrap(LogonId)) PostMessage(hwndMain, UM_COMMAND, CMD_FIRST_USER, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
    PostMessage(hwndMain, UM_COMMAND, CMD_START_WATCH, 0);
}

BOOL LOGONWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: centerwindow(dialog); return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_COMMAND:
        switch (wParam) {
        case CMD_CONTINUE: logoncontinue(dialog); return TRUE;
        case CMD_CANCEL:
        case IDCANCEL:  // Escape
            PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
            PostMessage(hwndMain, UM_COMMAND, CMD_EXIT, 0);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        if (wParam == CMD_CLOSE) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

static void confirmcontinue(HWND dialog) {
    std::vector<char> confirm = passwordtake(dialog, ID_NEWPASSWORD);
    // The two are compared as far as the logon took the new password: 24 characters.
    char cut[NEWPASSWORD_MAX + 1] = "";
    strncpy(cut, confirm.data(), NEWPASSWORD_MAX);
    BOOL same = foldequal(cut, NewPassword);
    explicit_bzero(cut, sizeof cut);
    if (!same) {
        wipe(confirm);
        msgbox(STR_PASSWORDREJECTED, STR_CONFIRMATION, MB_OK);
        EndDialog(dialog, 0);
        return;
    }
    char value[PASSWORDVALUESIZE];
    int stored = valueof(LogonId, confirm, value) == 1 ? addresspasswordset(LogonId, OldValue, value) : 0;
    explicit_bzero(value, sizeof value);
    if (stored == 1)
        msgbox(STR_PASSWORDACCEPTED, STR_CONFIRMATION, MB_OK);
    else if (stored == 0)
        errorbox(STR_SAVEFAILED, FALSE);
    EndDialog(dialog, 1);
}

BOOL CONFIRMDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case CMD_CONTINUE: confirmcontinue(dialog); return TRUE;
        case CMD_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
