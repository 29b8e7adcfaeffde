// The templates of the bulletin board and the user administration: bulletins ("SC_MESSAGE"),
// topics ("SC_TOPIC"), addresses ("SC_ADDRESS") and the lists that lead to them ("SC_TOPICLIST",
// "SC_MESSAGELIST", "SC_ADDRESSLIST"). BoardDialogs lists them for the name table (dialogs.cpp).
#pragma once

#include <array>

#include "boardcontrols.h"
#include "commands.h"
#include "dialogstyle.h"

namespace boarddialogs {

using namespace dialogstyle;

// Lays out the bulletin board's windows as constant tables, one item array for each template. An
// item gives class, text, control number, style, then x, y, width and height within its dialog.
// BoardDialogs pairs the arrays with names, numbers and outer sizes, and dialogs.cpp joins it into
// the full table, where a repeated name or number stops the build. The record windows share a
// pattern: buttons edge to edge along the top, 14 high, and a black rule under them as wide as the
// dialog, here 311. A new width must be given to both the template and its rule.
inline constexpr DLGITEMDEF messageItems[] = {
    {"STATIC", "Subject:", ID_SUBJECTLINE, label, 13, 19, 29, 8},
    {"EDIT", "", ID_TITLE, field, 6, 29, 300, 12},
    {"BUTTON", "Add ->", CMD_ADD, button, 133, 56, 44, 14},
    {"BUTTON", "<- Remove", CMD_REMOVE, button, 133, 74, 44, 14},
    {"STATIC", "Topics List:", ID_TOPICSLINE, label, 12, 46, 41, 8},
    {"LISTBOX", "", ID_LIST, list, 6, 55, 119, 33},
    {"STATIC", "Related Topics:", ID_RELATEDLINE, label, 193, 46, 51, 8},
    {"LISTBOX", "", ID_RELATED, list, 186, 55, 120, 33},
    {"STATIC", "Bulletin:", ID_BODYLINE, label, 35, 96, 30, 8},
    {"EDIT", "", ID_BODY, text, 33, 106, 245, 54},
    {"BUTTON", "&Save", CMD_SAVE, defbutton, 0, 0, 32, 14},
    {"BUTTON", "&Delete", CMD_DELETE, button, 32, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 64, 0, 32, 14},
    {"BUTTON", "&Print", CMD_PRINT, button, 96, 0, 32, 14},
    {"BUTTON", "&List", CMD_LIST, button, 128, 0, 32, 14},
    {"BUTTON", "&Bulletin", CMD_PICK_BULLETIN, button | WS_DISABLED, 160, 0, 40, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 311, 2},
};

// ID_TITLE is the bulletin's subject in messageItems and the topic's title here, so code using the
// number must know which window it has. The five buttons are 32 wide and end at 160; the rule's
// 268 repeats the width of SC_TOPIC.
inline constexpr DLGITEMDEF topicItems[] = {
    {"STATIC", "Topic:", ID_TOPICLINE, label, 8, 21, 22, 9},
    {"EDIT", "", ID_TITLE, field, 33, 19, 230, 12},
    {"STATIC", "Description:", ID_DESCRIPTIONLINE, label, 8, 42, 51, 8},
    {"EDIT", "", ID_DESCRIPTION, text, 12, 51, 245, 57},
    {"BUTTON", "&Save", CMD_SAVE, defbutton, 0, 0, 32, 14},
    {"BUTTON", "&Delete", CMD_DELETE, button, 32, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 64, 0, 32, 14},
    {"BUTTON", "&Print", CMD_PRINT, button, 96, 0, 32, 14},
    {"BUTTON", "&List", CMD_LIST, button, 128, 0, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 268, 2},
};

// The label above the large field borrows ID_DESCRIPTIONLINE, the number of the topic's
// description label, although the field itself has its own, ID_MISCINFO. The field ends at 65 + 49
// = 114, inside the height of 118, and the rule's 257 is the width of SC_ADDRESS.
inline constexpr DLGITEMDEF addressItems[] = {
    {"STATIC", "User ID:", ID_USERIDLINE, label, 7, 21, 35, 8},
    {"EDIT", "", ID_USERID, field, 43, 19, 55, 12},
    {"STATIC", "Name:", ID_NAMELINE, label, 7, 38, 22, 8},
    {"EDIT", "", ID_NAME, field, 31, 36, 221, 12},
    {"STATIC", "Misc. Information:", ID_DESCRIPTIONLINE, label, 7, 55, 75, 8},
    {"EDIT", "", ID_MISCINFO, text, 6, 65, 245, 49},
    {"BUTTON", "&Save", CMD_SAVE, defbutton, 0, 0, 32, 14},
    {"BUTTON", "&Delete", CMD_DELETE, button, 32, 0, 32, 14},
    {"BUTTON", "&Close", CMD_CLOSE, button, 64, 0, 32, 14},
    {"BUTTON", "&Print", CMD_PRINT, button, 96, 0, 32, 14},
    {"BUTTON", "&List", CMD_LIST, button, 128, 0, 32, 14},
    {"STATIC", "", -1, SS_BLACKRECT, 0, 14, 257, 2},
};

// The lists: one sorted list, "&Select" (the default) and "&Cancel".
inline constexpr DLGITEMDEF topicListItems[] = {
    {"LISTBOX", "", ID_LIST, list, 1, 1, 238, 81},
    {"BUTTON", "&Select", CMD_SELECT, defbutton, 48, 88, 52, 18},
    {"BUTTON", "&Cancel", CMD_CLOSE, button, 148, 88, 52, 18},
};
// "&Cancel" sends CMD_CLOSE, as the Close button of a record window does, and not the CMD_CANCEL
// of the logon dialogs. The list ends at 2 + 252 = 254, one unit inside the width of 255.
inline constexpr DLGITEMDEF messageListItems[] = {
    {"LISTBOX", "", ID_LIST, list, 2, 2, 252, 89},
    {"BUTTON", "&Select", CMD_SELECT, defbutton, 48, 98, 50, 18},
    {"BUTTON", "&Cancel", CMD_CLOSE, button, 161, 98, 50, 18},
};
// The list fills the dialog to its right edge, 1 + 251 = 252, so a wider list needs a wider
// SC_ADDRESSLIST. The buttons end at 80 + 19 = 99 of the 106 units of height.
inline constexpr DLGITEMDEF addressListItems[] = {
    {"LISTBOX", "", ID_LIST, list, 1, 1, 251, 73},
    {"BUTTON", "&Select", CMD_SELECT, defbutton, 50, 80, 50, 19},
    {"BUTTON", "&Cancel", CMD_CLOSE, button, 159, 80, 50, 19},
};

}  // namespace boarddialogs

// Each template with its number.
inline constexpr auto BoardDialogs = std::to_array<DLGTEMPLATEDEF>({
    dialogtemplate("SC_MESSAGE", 6, dialogstyle::window, 5, 18, 311, 164, " Bulletin Board ",
                   boarddialogs::messageItems),
    dialogtemplate("SC_TOPIC", 10, dialogstyle::window, 30, 27, 268, 111, " Topics ", boarddialogs::topicItems),
    dialogtemplate("SC_ADDRESS", 5, dialogstyle::window, 29, 21, 257, 118, " Address ", boarddialogs::addressItems),
    dialogtemplate("SC_TOPICLIST", 11, dialogstyle::window, 33, 21, 240, 111, " Topic List ",
                   boarddialogs::topicListItems),
    dialogtemplate("SC_MESSAGELIST", 12, dialogstyle::window, 25, 20, 255, 122, " Bulletin List ",
                   boarddialogs::messageListItems),
    dialogtemplate("SC_ADDRESSLIST", 14, dialogstyle::window, 33, 21, 252, 106, " Address List ",
                   boarddialogs::addressListItems),
});
