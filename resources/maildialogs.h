// The templates of the mail windows: writing and sending ("SC_MAIL"), the in-tray ("SC_NEWMAIL"),
// reading one mail ("SC_READMAIL") and the list of the mails a user sent ("SC_MAILLIST").
// MailDialogs lists them for the name table (dialogs.cpp).
#pragma once

#include <array>

#include "commands.h"
#include "dialogstyle.h"
#include "mailcontrols.h"

namespace maildialogs {

using namespace dialogstyle;

// "&Send" carries CMD_SAVE, so sending is the save command of this window. ID_ADDRESSES has the
// value of ID_LIST (1000), so code that addresses the main list reaches the addresses not yet
// chosen.
inline constexpr DLGITEMDEF sendItems[] = {
    {"STATIC", "Subject:", ID_SUBJECTLABEL, label, 12, 18, 33, 8},
    {"EDIT", "", ID_SUBJECT, field, 7, 28, 298, 12},
    {"BUTTON", "Add ->", CMD_ADD, button, 133, 55, 44, 14},
    {"BUTTON", "<- Remove", CMD_REMOVE, button, 133, 72, 44, 14},
    {"STATIC", "Addresses:", ID_ADDRESSESLABEL, label, 12, 45, 40, 8},
    {"LISTBOX", "", ID_ADDRESSES, list, 6, 54, 115, 33},
    {"STATIC", "Send to:", ID_SENDTOLABEL, label, 191, 45, 29, 8},
    {"LISTBOX", "", ID_SENDTO, list, 189, 54, 116, 33},
    {"STATIC", "Message:", ID_MESSAGELABEL, label, 35, 95, 35, 8},
    {"EDIT", "", ID_MESSAGE, text, 33, 105, 245, 54},
    {"BUTTON", "&Send", CMD_SAVE, defbutton, 0, 0, 32, 14},
    {"BUTTON", "&Delete", CMD_DELETE, button, 32, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 64, 0, 32, 14},
    {"BUTTON", "&Print", CMD_PRINT, button, 96, 0, 32, 14},
    {"BUTTON", "&List", CMD_LIST, button, 128, 0, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 311, 2},
};

// The tab order differs from the screen: after the list come Read, Reply, Close and Delete, while
// Delete is drawn second, at x 32. LBS_USETABSTOPS makes the list expand tab characters, which
// lets one string fill the columns under the headings. Sorting compares rows from their start, so
// the first column decides first. The count's box is 16 units wide, with room for three digits
// such as the initial "000".
inline constexpr DLGITEMDEF newItems[] = {
    {"STATIC", "You have", -1, label, 9, 20, 35, 8},
    {"STATIC", "000", ID_UNREADCOUNT, label, 45, 20, 16, 8},
    {"STATIC", "new messages:", -1, label, 61, 20, 55, 8},
    {"STATIC", "Date", ID_DATELABEL, label, 6, 33, 18, 8},
    {"STATIC", "From", ID_FROMLABEL, label, 43, 33, 20, 8},
    {"STATIC", "New", ID_NEWLABEL, label, 81, 33, 16, 8},
    {"STATIC", "Subject", ID_SUBJECTLABEL, label, 101, 33, 28, 8},
    {"LISTBOX", "", ID_LIST, list | LBS_USETABSTOPS, 4, 42, 300, 65},
    {"BUTTON", "&Read", CMD_READ, defbutton, 0, 0, 32, 14},
    {"BUTTON", "R&eply", CMD_REPLY, button, 64, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 96, 0, 32, 14},
    {"BUTTON", "&Delete", CMD_DELETE, button, 32, 0, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 307, 2},
};

inline constexpr DLGITEMDEF readItems[] = {
    {"STATIC", "From:", ID_FROMLABEL, label, 4, 24, 23, 8},
    {"EDIT", "", ID_FROM, shownfield, 27, 22, 192, 12},
    {"STATIC", "Date:", ID_DATELABEL, label, 229, 24, 19, 8},  // a cell clear of its field
    {"EDIT", "", ID_DATE, shownfield, 252, 22, 40, 12},
    {"STATIC", "Time:", ID_TIMELABEL, label, 229, 38, 20, 8},
    {"EDIT", "", ID_TIME, shownfield, 252, 36, 40, 12},
    {"STATIC", "Re:", ID_SUBJECTLABEL, label, 7, 52, 13, 8},
    {"EDIT", "", ID_SUBJECT, shownfield, 22, 50, 276, 12},
    {"STATIC", "Message:", ID_MESSAGELABEL, label, 32, 67, 35, 8},
    {"EDIT", "", ID_MESSAGE, showntext, 30, 77, 245, 60},
    {"BUTTON", "R&eply", CMD_REPLY, defbutton, 0, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 32, 0, 32, 14},
    {"BUTTON", "&Print", CMD_PRINT, button, 64, 0, 32, 14},
    {"BUTTON", "&List", CMD_LIST, button, 96, 0, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 305, 2},
};

// The control and command numbers match those of the board's lists, so list code can treat them
// alike.
inline constexpr DLGITEMDEF listItems[] = {
    {"LISTBOX", "", ID_LIST, list, 2, 2, 254, 89},
    {"BUTTON", "&Select", CMD_SELECT, defbutton, 53, 97, 49, 18},
    {"BUTTON", "&Cancel", CMD_CLOSE, button, 164, 97, 49, 18},
};

}  // namespace maildialogs

// Each template with its number.
inline constexpr auto MailDialogs = std::to_array<DLGTEMPLATEDEF>({
    dialogtemplate("SC_MAIL", 7, dialogstyle::window, 4, 21, 311, 162, " Send Mail ", maildialogs::sendItems),
    dialogtemplate("SC_NEWMAIL", 8, dialogstyle::window, 8, 36, 307, 111, " New Mail ", maildialogs::newItems),
    dialogtemplate("SC_READMAIL", 9, dialogstyle::window, 6, 10, 305, 138, " Read Mail ", maildialogs::readItems),
    dialogtemplate("SC_MAILLIST", 13, dialogstyle::window, 29, 17, 257, 122, " Mail List ", maildialogs::listItems),
});
