// The name table: the shell's own dialogs and the templates of the windows. Positions and sizes
// are dialog units.
#include "dialogs.h"

#include <array>

#include "boarddialogs.h"
#include "commands.h"
#include "dialogstyle.h"
#include "finddialogs.h"
#include "join.h"
#include "maildialogs.h"

// Builds the single table of dialog templates at compile time and gives it out as a pointer and a
// count. The shell's own item arrays become shellDialogs, which is joined with the find, mail and
// board templates from the headers; the result is checked for repeated names and numbers before
// Dialogs and NDialogs expose it to the resource tables.
#define EDITSTYLE (ES_LEFT | WS_BORDER | WS_TABSTOP)
#define POPUPCAPTION (WS_POPUP | WS_CAPTION | DS_MODALFRAME)

// The button's access key is o because c belongs to "&Cancel". Each field starts just after its
// label, so a longer label text needs its own width and the field's x changed together.
static constexpr DLGITEMDEF logonItems[] = {
    {"STATIC", "User ID:", -1, SS_LEFT, 5, 10, 35, 8},
    {"EDIT", "", ID_USERID, EDITSTYLE, 43, 8, 90, 12},
    {"STATIC", "Password:", -1, SS_LEFT, 5, 28, 38, 8},
    {"EDIT", "", ID_PASSWORD, EDITSTYLE | ES_PASSWORD, 47, 26, 90, 12},
    {"STATIC", "New Password:", -1, SS_LEFT, 5, 46, 55, 8},
    {"EDIT", "", ID_NEWPASSWORD, EDITSTYLE | ES_PASSWORD, 63, 44, 90, 12},
    {"BUTTON", "C&ontinue", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 64, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 64, 49, 14},
};

// Reuses the logon's number for the new password and its two button commands, so the window, not
// the number, tells the two dialogs apart.
static constexpr DLGITEMDEF confirmItems[] = {
    {"STATIC", "New Password:", -1, SS_LEFT, 5, 10, 55, 8},
    {"EDIT", "", ID_NEWPASSWORD, EDITSTYLE | ES_PASSWORD, 63, 8, 90, 12},
    {"BUTTON", "C&ontinue", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 24, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 24, 49, 14},
};

// The button is centred by hand: (154 - 36) / 2 = 59.
static constexpr DLGITEMDEF aboutItems[] = {
    {"STATIC", "Larkpost Ver. 2.0", -1, SS_CENTER, 0, 7, 154, 8},
    {"BUTTON", "Ok", ID_ABOUTOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 59, 115, 36, 14},
};

static constexpr DLGITEMDEF resetItems[] = {
    {"STATIC", "User ID:", -1, SS_LEFT, 5, 10, 35, 8},
    {"EDIT", "", ID_USERID, EDITSTYLE, 43, 8, 90, 12},
    {"BUTTON", "&Reset", CMD_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 23, 28, 49, 14},
    {"BUTTON", "&Cancel", CMD_CANCEL, BS_PUSHBUTTON | WS_TABSTOP, 102, 28, 49, 14},
};

// LBS_USETABSTOPS expands tabs in a row, which lets one list show two columns; the headings are
// separate labels and have to be moved along with them.
static constexpr DLGITEMDEF lockListItems[] = {
    {"STATIC", "Record", ID_LOCKRECORDLABEL, SS_LEFT, 6, 4, 60, 8},
    {"STATIC", "Held by", ID_LOCKHOLDERLABEL, SS_LEFT, 200, 4, 40, 8},
    {"LISTBOX", "", ID_LIST, LBS_USETABSTOPS | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 4, 14, 268, 81},
    {"BUTTON", "&Close", CMD_CANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 99, 52, 14},
};

// Whether no two templates share a name (letter case ignored) or a number: of two, the second
// could never be created.
template <size_t N>
static constexpr bool uniquetemplates(const std::array<DLGTEMPLATEDEF, N>& table) {
    // Folds only a to z, by arithmetic that works in a constant expression: 'b' becomes 'B'.
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    auto same = [&](LPCSTR a, LPCSTR b) {
        while (*a && fold(*a) == fold(*b)) a++, b++;
        // The loop stops at the first difference or at the end of a, so this holds only if both
        // ended together: "AB" and "ABC" differ.
        return fold(*a) == fold(*b);
    };
    // Compares each pair once. Number 0 means no number and may repeat, as it does throughout
    // shellDialogs.
    for (size_t i = 0; i < N; i++)
        for (size_t j = i + 1; j < N; j++)
            if (same(table[i].name, table[j].name) || (table[i].number && table[i].number == table[j].number))
                return false;
    return true;
}

static constexpr auto shellDialogs = std::to_array<DLGTEMPLATEDEF>({
    dialogtemplate("SC_LOGON", 0, POPUPCAPTION, 68, 31, 174, 84, " Larkpost Logon ", logonItems),
    dialogtemplate("SC_CONFIRM", 0, POPUPCAPTION, 68, 61, 174, 44, " Pass Word Confirmation ", confirmItems),
    dialogtemplate("AboutBox", 0, WS_POPUP | WS_DLGFRAME | DS_MODALFRAME, 85, 26, 154, 137, "", aboutItems),
    dialogtemplate("SC_RESETPASSWORD", 0, POPUPCAPTION, 68, 61, 174, 48, " Reset Password ", resetItems),
    dialogtemplate("SC_LOCKLIST", 0, POPUPCAPTION, 20, 20, 276, 117, " Record Locks ", lockListItems),
});

static constexpr auto dialogs = join(shellDialogs, FindDialogs, MailDialogs, BoardDialogs);
static_assert(uniquetemplates(dialogs), "two templates of the name table have one name or number");

// AdminResources copies this pointer and the count in another source file, possibly during
// start-up; constinit guarantees that both are already set by then.
constinit const DLGTEMPLATEDEF* const Dialogs = dialogs.data();
constinit const int NDialogs = static_cast<int>(dialogs.size());
