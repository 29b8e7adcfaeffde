// The name table: every dialog template the programs create, found by name (letter case ignored)
// or by number. Positions and sizes are dialog units.
#include "dialogs.h"

#include "boarddialogs.h"
#include "commands.h"
#include "finddialogs.h"
#include "maildialogs.h"

#define EDITSTYLE (ES_LEFT | WS_BORDER | WS_TABSTOP)
#define POPUPCAPTION (WS_POPUP | WS_CAPTION | DS_MODALFRAME)

static const DLGITEMDEF logonItems[] = {
    {"STATIC", "User ID:", -1, SS_LEFT, 5, 10, 35, 8},
    {"EDIT", "", ID_USERID, EDITSTYLE, 43, 8, 90, 12},
    {"STATIC", "Password:", -1, SS_LEFT, 5, 28, 38, 8},
    {"EDIT", "", ID_PASSWORD, EDITSTYLE | ES_PASSWORD, 47, 26, 90, 12},
    {"STATIC", "New Password:", -1, SS_LEFT, 5, 46, 55, 8},
    {"EDIT", "", ID_NEWPASSWORD, EDITSTYLE | ES_PASSWORD, 63, 44, 90, 12},
    {"BUTTON", "C&ontinue", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 64, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 64, 49, 14},
};

static const DLGITEMDEF confirmItems[] = {
    {"STATIC", "New Password:", -1, SS_LEFT, 5, 10, 55, 8},
    {"EDIT", "", ID_NEWPASSWORD, EDITSTYLE | ES_PASSWORD, 63, 8, 90, 12},
    {"BUTTON", "C&ontinue", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 24, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 24, 49, 14},
};

static const DLGITEMDEF aboutItems[] = {
    {"STATIC", "Larkpost Ver. 2.0", -1, SS_CENTER, 0, 7, 154, 8},
    {"BUTTON", "Ok", ID_ABOUTOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 59, 115, 36, 14},
};

static const DLGITEMDEF resetItems[] = {
    {"STATIC", "User ID:", -1, SS_LEFT, 5, 10, 35, 8},
    {"EDIT", "", ID_USERID, EDITSTYLE, 43, 8, 90, 12},
    {"BUTTON", "&Reset", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 28, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 28, 49, 14},
};

static const DLGITEMDEF lockListItems[] = {
    {"STATIC", "Record", ID_LOCKRECORDLABEL, SS_LEFT, 6, 4, 60, 8},
    {"STATIC", "Held by", ID_LOCKHOLDERLABEL, SS_LEFT, 200, 4, 40, 8},
    {"LISTBOX", "", ID_LIST, LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 14, 268, 81},
    {"BUTTON", "&Close", CMD_CANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 99, 52, 14},
};

#define COUNT(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))

const DLGTEMPLATEDEF Dialogs[] = {
    {"SC_LOGON", 0, POPUPCAPTION, 68, 31, 174, 84, " Larkpost Logon ", logonItems,
     COUNT(logonItems)},
    {"SC_CONFIRM", 0, POPUPCAPTION, 68, 61, 174, 44, " Pass Word Confirmation ", confirmItems,
     COUNT(confirmItems)},
    {"AboutBox", 0, WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, 85, 26, 154, 137, "", aboutItems,
     COUNT(aboutItems)},
    {"SC_RESETPASSWORD", 0, POPUPCAPTION, 68, 61, 174, 48, " Reset Password ", resetItems, COUNT(resetItems)},
    {"SC_LOCKLIST", 0, POPUPCAPTION, 20, 20, 276, 117, " Record Locks ", lockListItems, COUNT(lockListItems)},
    FindDialog, FindListDialog, FindShowDialog,
    SendMailDialog, NewMailDialog, ReadMailDialog, MailListDialog,
    MessageDialog, TopicDialog, AddressDialog, TopicListDialog, MessageListDialog, AddressListDialog,
};
const int NDialogs = COUNT(Dialogs);
