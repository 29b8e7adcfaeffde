// The administrator program: modes "New" and "Open", the Address submenu, and record-lock
// messages that begin "Action failed!".
#include "dialogs.h"
#include "join.h"
#include "menus.h"
#include "resources.h"
#include "sharedstrings.h"

static constexpr auto adminMenu = join(MenuFileHead, MenuAddress, MenuTail);
static const MENUDEF menus[] = {{"LarkpostMenu", adminMenu.data(), static_cast<int>(adminMenu.size())}};

static constexpr auto strings = join(SharedStrings, std::array<STRINGDEF, 9>{{
    {200, "New"},
    {201, "Open"},
    {325, "Action failed!  Bulletin locked by %s"},
    {326, "Action failed!  Address locked by %s"},
    {327, "Action failed!  Topic locked by %s"},
    {387, "Action failed!  Bulletin locked by %s"},
    {388, "Action failed!  Address locked by %s"},
    {389, "Action failed!  Topic locked by %s"},
    {405, "%s has this record open for change. Take it over? Only when that workstation has stopped."},
}});

const RESOURCES AdminResources = {Dialogs, NDialogs, menus, 1, strings.data(),
                                  static_cast<int>(strings.size())};
