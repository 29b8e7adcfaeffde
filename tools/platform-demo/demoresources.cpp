// The demo's resources: its menu and dialog templates (positions in dialog units: a cell of the
// terminal is 4 by 8).
#include "demo.h"

namespace {

// Static tables that describe the demo's menu, dialogs and strings, gathered at the end into
// demoresources, which demorun hands to CreateProgramInstance. Window code then refers to them by
// name or number, so a name changed here must change in the DialogBox, CreateDialog or class
// registration that uses it. The menu is a flat list in which MF_POPUP opens a level and MF_END
// closes one; Size lies inside View, hence two MF_END entries in a row. The command IDs come back
// in WM_COMMAND and are sorted out by command().
const MENUITEMDEF mainmenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, CMD_CONTROLS, "&Controls..."},
    {0, CMD_FIND, "&Find..."},
    {MF_GRAYED, CMD_PRINT, "&Print"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Edit"},
    {0, CMD_UNDO, "&Undo\tAlt+BkSp"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_CUT, "Cu&t\tShift+Del"},
    {0, CMD_COPY, "&Copy\tCtrl+Ins"},
    {0, CMD_PASTE, "&Paste\tShift+Ins"},
    {0, CMD_DELETE, "&Delete\tDel"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&View"},
    {0, CMD_FLASH, "&Flash caption"},
    {0, CMD_MSGBOX, "&Message box..."},
    {MF_POPUP, 0, "&Size"},
    {MF_CHECKED, CMD_SMALL, "&Small"},
    {0, CMD_LARGE, "&Large"},
    {MF_END, 0, nullptr},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Help"},
    {0, CMD_HELPINDEX, "&Index"},
    {0, CMD_ABOUT, "&About..."},
    {MF_END, 0, nullptr},
};

// The order is the tab order, and a label must stand directly before its control, because its
// mnemonic moves the focus to the next control that can take it. WS_GROUP on Small opens the radio
// group and on Remember me closes it, so Small and Large switch each other off. Labels the code
// never addresses have ID -1.
const DLGITEMDEF controlsitems[] = {
    {"STATIC", "&Name:", -1, SS_LEFT, 8, 8, 44, 8},
    {"EDIT", "", ID_NAME, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 56, 6, 100, 12},
    {"STATIC", "&Password:", -1, SS_LEFT, 8, 24, 44, 8},
    {"EDIT", "", ID_PASSWORD, ES_LEFT | ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 56, 22, 100, 12},
    {"STATIC", "N&otes:", -1, SS_LEFT, 8, 40, 44, 8},
    {"EDIT", "", ID_NOTES,
     ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 56, 40, 100, 40},
    {"STATIC", "&Colours:", -1, SS_LEFT, 168, 8, 60, 8},
    {"LISTBOX", "", ID_COLOURS, LBS_NOTIFY | LBS_SORT | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 168, 18,
     116, 66},
    {"BUTTON", "Size", -1, BS_GROUPBOX, 8, 88, 104, 32},
    {"BUTTON", "&Small", ID_SMALL, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 102, 40, 8},
    {"BUTTON", "&Large", ID_LARGE, BS_AUTORADIOBUTTON, 60, 102, 44, 8},
    {"BUTTON", "&Remember me", ID_REMEMBER, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 124, 94, 64, 8},
    {"SCROLLBAR", "", ID_VOLUME, SBS_HORZ | WS_TABSTOP, 124, 110, 72, 8},
    {"STATIC", "Volume: 5", ID_VOLUMETEXT, SS_LEFT, 204, 110, 60, 8},
    {"STATIC", "", -1, SS_BLACKRECT, 8, 126, 276, 2},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 148, 134, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 196, 134, 40, 14},
    {"BUTTON", "&Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 244, 134, 40, 14},
};

// Find next is the default button, so Enter presses it; Close carries IDCANCEL, so Esc takes the
// same path.
const DLGITEMDEF finditems[] = {
    {"STATIC", "Find &what:", -1, SS_LEFT, 8, 8, 44, 8},
    {"EDIT", "", ID_FINDWHAT, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 56, 6, 104, 12},
    {"BUTTON", "&Match case", ID_MATCHCASE, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 24, 60, 8},
    {"BUTTON", "&Find next", ID_FINDNEXT, BS_DEFPUSHBUTTON | WS_TABSTOP, 76, 32, 44, 14},
    {"BUTTON", "Close", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 124, 32, 36, 14},
};

// The texts span the dialog's full width of 140 and centre themselves; the button is centred by
// its numbers, 52 + 36 + 52 = 140.
const DLGITEMDEF aboutitems[] = {
    {"STATIC", "Platform Demo", -1, SS_CENTER, 0, 8, 140, 8},
    {"STATIC", "Windows, menus, dialogs and", -1, SS_CENTER, 0, 24, 140, 8},
    {"STATIC", "controls in a terminal.", -1, SS_CENTER, 0, 32, 140, 8},
    {"BUTTON", "Ok", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 52, 48, 36, 14},
};

// Sizes are in dialog units too: Controls, at 292 by 152, takes 73 columns and 19 rows. FIND needs
// WS_VISIBLE because CreateDialog does not show a dialog without it, while DialogBox shows its
// dialog anyway.
const DLGTEMPLATEDEF dialogs[] = {
    {"CONTROLS", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 4, 4, 292, 152, "Controls", controlsitems,
     (int)(sizeof controlsitems / sizeof controlsitems[0])},
    {"FIND", 0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 96, 48, 168, 52, "Find", finditems,
     (int)(sizeof finditems / sizeof finditems[0])},
    {"ABOUT", 0, WS_POPUP | DS_MODALFRAME, 84, 40, 140, 68, nullptr, aboutitems,
     (int)(sizeof aboutitems / sizeof aboutitems[0])},
};

// The window class names this menu in lpszMenuName, so the main window gets it on creation.
const MENUDEF menus[] = {{"DEMOMENU", mainmenu, (int)(sizeof mainmenu / sizeof mainmenu[0])}};

// demorun loads string 1 as the main window's caption.
const STRINGDEF strings[] = {
    {1, "Platform Demo"},
    {2, "Ready"},
};

}  // namespace

// The count of menus is written out as 1 and must grow with the array; the other two counts follow
// their arrays.
const RESOURCES demoresources = {dialogs, (int)(sizeof dialogs / sizeof dialogs[0]), menus, 1,
                                 strings, (int)(sizeof strings / sizeof strings[0])};
