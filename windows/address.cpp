// The address window: the administrator's view of one user account. New addresses start with
// the password value of the empty password; an opened address (locked by the address list) has
// its user ID fixed, and deleting it takes the user's in-tray links with it.
#include <cstring>

#include "boardcontrols.h"
#include "boardwindows.h"
#include "mailstore.h"
#include "mailwrite.h"
#include "passwordvalue.h"
#include "windowdef.h"

static void addressshow(HWND dialog) {
    dlgtextset(dialog, AdrHandles[ADRUSERID], ID_USERID);
    dlgtextset(dialog, AdrHandles[NAME], ID_NAME);
    dlgtextset(dialog, AdrHandles[MISCINFO], ID_MISCINFO);
}

static void addressclear(HWND dialog) {
    recordclear(DB_ADDRESS);
    addressshow(dialog);
    SetFocus(GetDlgItem(dialog, ID_USERID));
}

static void addresssetmode(HWND dialog) {
    switch (windowmode(dialog)) {
    case CMD_MODE_NEW: break;  // a new record: cleared by the procedure
    case CMD_MODE_OPEN:
        controlsenable(dialog, FALSE, ID_USERID, 0);
        addressshow(dialog);
        SetFocus(GetDlgItem(dialog, ID_NAME));
        break;
    default:  // chosen for reading: no lock was taken, so nothing may be written
        controlsenable(dialog, FALSE, ID_USERID, CMD_SAVE, CMD_DELETE, 0);
        addressshow(dialog);
        break;
    }
}

static void addresssave(HWND dialog) {
    if (firstblank(dialog, ID_USERID, 0)) {
        errorbox(STR_NOUSERID, FALSE);
        return;
    }
    if (firstblank(dialog, ID_NAME, 0)) {
        errorbox(STR_NOUSERNAME, FALSE);
        return;
    }
    int mode = windowmode(dialog);
    if (mode == CMD_MODE_NEW) AdrHandles[ADRUSERID] = dlgtextget(dialog, AdrHandles[ADRUSERID], ID_USERID);
    AdrHandles[NAME] = dlgtextget(dialog, AdrHandles[NAME], ID_NAME);
    AdrHandles[MISCINFO] = dlgtextget(dialog, AdrHandles[MISCINFO], ID_MISCINFO);
    if (mode != CMD_MODE_NEW && mode != CMD_MODE_OPEN) return;
    if (mode == CMD_MODE_NEW) {
        char empty[1] = "";
        char value[PASSWORDVALUESIZE] = "";
        if (passwordvalue(blocktext(AdrHandles[ADRUSERID]).c_str(), empty, value, sizeof value) != 1) {
            errorbox(STR_SAVEFAILED, FALSE);
            return;
        }
        AdrHandles[PASSWORD] = handleset(AdrHandles[PASSWORD], value);
    }
    // With the password value in place: it is part of the "UsrPswrd" key.
    static const int labels[] = {ID_USERIDLINE, ID_NAMELINE, ID_DESCRIPTIONLINE, 0, 0};
    if (fieldcheck(dialog, DB_ADDRESS, labels) != 1) return;
    if (mode == CMD_MODE_OPEN) {
        // The password is the file's: the user may have changed it while the address was open.
        if (recordsave(DB_ADDRESS, PASSWORD) == 1) msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK);
        return;
    }
    MailWrite written = addresswritenew();
    if (written != MAILWRITE_DONE) {
        if (written != MAILWRITE_NOTOPEN)
            errorbox(written == MAILWRITE_TAKEN ? STR_USERIDTAKEN : STR_SAVEFAILED, FALSE);
        return;
    }
    msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK);
    PostMessage(dialog, UM_COMMAND, CMD_CLEAR_RECORD, 0);
}

// The user's in-tray goes; the mails stay for their other recipients and their author.
static void addressdelete(HWND dialog) {
    recordwindowdelete(dialog, DB_ADDRESS, STR_CONFIRMATION, LINKS_OFUSER, &AdrHandles[ADRUSERID]);
}

// In bytes: a longer ID could never log on. Combining marks take no columns, so the width of the
// field alone does not stop them.
static void addressinit(HWND dialog) { SendDlgItemMessage(dialog, ID_USERID, EM_LIMITTEXT, LOGONID_SIZE - 1, 0); }

static const PRINTLAYOUT addressprint = {.lines = {{ID_USERIDLINE, ID_USERID}, {ID_NAMELINE, ID_NAME}},
                                         .text = ID_MISCINFO};

extern const RECORDWINDOW AddressWindow = {
    .window = {.templ = "SC_ADDRESS",
               .proc = recordwindowproc<AddressWindow>,
               .routes = {{CMD_MODE_NEW, CMD_KIND_ADDRESS, CMD_ADDRESS_NEW}},
               .show = CMD_SHOW_ADDRESS},
    .database = DB_ADDRESS,
    .print = &addressprint,
    .init = addressinit,
    .setmode = addresssetmode,
    .clear = addressclear,
    .save = addresssave,
    .remove = addressdelete,
};
