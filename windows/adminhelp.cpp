// The administrator's help for users, both modal dialogs of the main window: "SC_RESETPASSWORD"
// gives a user who forgot the password the empty password of a new address again, and
// "SC_LOCKLIST" lists who holds the lock of which record.
#include <string>

#include "adminhelp.h"
#include "boardwindows.h"
#include "mailstore.h"

static void resetcontinue(HWND dialog) {
    // Room for more than any user ID: a longer one typed is looked for whole, never cut to the
    // ID of someone else.
    char user[256] = "";
    GetDlgItemText(dialog, ID_USERID, user, sizeof user);
    if (!user[0]) {
        errorbox(STR_NOUSERID, FALSE);
        return;
    }
    if (msgbox(STR_ASKRESET, STR_WARNING, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    int r = passwordreset(user);
    if (r == 0) {
        errorbox(STR_NOSUCHUSER, FALSE);
        return;
    }
    if (r != 1) {
        errorbox(STR_SAVEFAILED, FALSE);
        return;
    }
    msgbox(STR_RESETDONE, STR_CONFIRMATION, MB_OK);
    EndDialog(dialog, 1);
}

BOOL RESETPASSWORDDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: centerwindow(dialog); return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case CMD_CONTINUE: resetcontinue(dialog); return TRUE;
        case CMD_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// One entry per locked record: its kind and name, then, under "Held by", the holder.
static void lockfill(HWND dialog) {
    HWND list = GetDlgItem(dialog, ID_LIST);
    listtabstops(dialog, ID_LIST, {ID_LOCKHOLDERLABEL});
    std::vector<RecordLockItem> locks;
    recordlocksread(&locks);
    for (const RecordLockItem& lock : locks) {
        int kind = lock.number == DB_TOPIC     ? CMD_KIND_TOPIC
                   : lock.number == DB_ADDRESS ? CMD_KIND_ADDRESS
                   : lock.type == "M"          ? CMD_KIND_MAIL
                                               : CMD_KIND_BULLETIN;
        char word[20] = "";
        LoadString(hInst, static_cast<UINT>(kind), word, sizeof word);
        std::string entry = std::string(word) + lock.what + "\t" + lock.holder;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    if (locks.empty()) {
        char none[80] = "";
        LoadString(hInst, STR_NOLOCKS, none, sizeof none);
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    }
}

BOOL LOCKLISTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return showdialogproc(dialog, message, wParam, lockfill);
}
