// The templates of Find, for mail and bulletins alike: the words ("SC_FIND"), what was found,
// newest first ("SC_FINDLIST"), and one record of it shown for reading ("SC_FINDSHOW").
// FindDialogs lists them for the name table (dialogs.cpp).
#pragma once

#include <array>

#include "commands.h"
#include "dialogstyle.h"
#include "mailcontrols.h"

#define ID_FINDWORDS 1030     // find: the words
#define ID_FINDTO 1031        // found record: the recipients
#define ID_FINDCOUNT 1032     // found list: how many
#define ID_FINDDATEHEAD 2033  // found list: the column headings, for the tab stops
#define ID_FINDFROMHEAD 2034
#define ID_FINDSUBJECTHEAD 2035

namespace finddialogs {

using namespace dialogstyle;
constexpr DWORD modal = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD wordsfield = ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD foundlist = LBS_NOTIFY | LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP;  // in found order

inline constexpr DLGITEMDEF findItems[] = {
    {"STATIC", "Words:", -1, label, 5, 10, 28, 8},
    {"EDIT", "", ID_FINDWORDS, wordsfield, 35, 8, 160, 12},
    {"BUTTON", "&Find", CMD_CONTINUE, defbutton, 40, 28, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, button, 112, 28, 49, 14},
};

inline constexpr DLGITEMDEF findListItems[] = {
    {"STATIC", "", ID_FINDCOUNT, label, 6, 4, 200, 8},
    {"STATIC", "Date", ID_FINDDATEHEAD, label, 6, 16, 20, 8},
    {"STATIC", "From", ID_FINDFROMHEAD, label, 46, 16, 20, 8},
    {"STATIC", "Subject", ID_FINDSUBJECTHEAD, label, 110, 16, 30, 8},
    {"LISTBOX", "", ID_LIST, foundlist, 4, 26, 292, 73},
    {"BUTTON", "&Open", CMD_SELECT, defbutton, 80, 103, 52, 14},
    {"BUTTON", "&Close", CMD_CANCEL, button, 168, 103, 52, 14},
};

inline constexpr DLGITEMDEF findShowItems[] = {
    {"STATIC", "From:", ID_FROMLABEL, label, 4, 6, 22, 8},
    {"EDIT", "", ID_FROM, shownfield, 27, 4, 160, 12},
    {"STATIC", "Date:", ID_DATELABEL, label, 192, 6, 19, 8},
    {"EDIT", "", ID_DATE, shownfield, 212, 4, 40, 12},
    {"STATIC", "To:", -1, label, 4, 20, 22, 8},
    {"EDIT", "", ID_FINDTO, shownfield, 27, 18, 160, 12},
    {"STATIC", "Time:", ID_TIMELABEL, label, 192, 20, 20, 8},
    {"EDIT", "", ID_TIME, shownfield, 212, 18, 40, 12},
    {"STATIC", "Re:", ID_SUBJECTLABEL, label, 4, 34, 22, 8},
    {"EDIT", "", ID_SUBJECT, shownfield, 27, 32, 273, 12},
    {"EDIT", "", ID_MESSAGE, showntext, 4, 48, 296, 70},
    {"BUTTON", "&Close", CMD_CANCEL, defbutton, 126, 122, 52, 14},
};

}  // namespace finddialogs

inline constexpr auto FindDialogs = std::to_array<DLGTEMPLATEDEF>({
    dialogtemplate("SC_FIND", 0, finddialogs::modal, 60, 50, 200, 48, " Find ", finddialogs::findItems),
    dialogtemplate("SC_FINDLIST", 0, finddialogs::modal, 10, 20, 300, 121, " Found ", finddialogs::findListItems),
    dialogtemplate("SC_FINDSHOW", 0, finddialogs::modal, 6, 10, 305, 140, " Found Record ", finddialogs::findShowItems),
});
