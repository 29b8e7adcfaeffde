// The administrator program: modes "New" and "Open", the Address submenu, and record-lock
// messages that begin "Action failed!".
#include "dialogs.h"
#include "join.h"
#include "menus.h"
#include "resources.h"
#include "sharedstrings.h"
#include "uniqueids.h"

// Assembles the menu and string tables of larkadmin at compile time from shared pieces and its
// own, and binds them with the common dialogs into the one RESOURCES that its main passes on. The
// Address submenu goes between the two shared menu parts.
static constexpr auto adminMenu = join(MenuFileHead, MenuAddress, MenuTail);
static const MENUDEF menus[] = {{"LarkpostMenu", adminMenu.data(), static_cast<int>(adminMenu.size())}};

// The array size is written out, so a tenth text needs the 9 raised as well.
static constexpr auto strings = join(
    SharedStrings,
    std::array<STRINGDEF, 9>{{
        {CMD_MODE_NEW, "New"},
        {CMD_MODE_OPEN, "Open"},
        {STR_BULLETINLOCKED, "Action failed!  Bulletin locked by %s"},
        {STR_ADDRESSLOCKED, "Action failed!  Address locked by %s"},
        {STR_TOPICLOCKED, "Action failed!  Topic locked by %s"},
        {STR_BULLETINDELETELOCKED, "Action failed!  Bulletin locked by %s"},
        {STR_ADDRESSDELETELOCKED, "Action failed!  Address locked by %s"},
        {STR_TOPICDELETELOCKED, "Action failed!  Topic locked by %s"},
        {STR_TAKEOVER, "%s has this record open for change. Take it over? Only when that workstation has stopped."},
    }});
// A text meant to differ between the programs therefore cannot stay in SharedStrings.
static_assert(uniqueids(strings), "two strings of the table have one ID");

// The 1 is the number of entries in menus and does not follow the array.
const RESOURCES AdminResources = {Dialogs, NDialogs, menus, 1, strings.data(), static_cast<int>(strings.size())};
