// The user program: modes "Create" and "Update", no Address submenu, and record-lock messages
// that begin "Save failed!".
#include "dialogs.h"
#include "join.h"
#include "menus.h"
#include "resources.h"
#include "sharedstrings.h"

static constexpr auto postMenu = join(MenuFileHead, MenuTail);
static const MENUDEF menus[] = {{"LarkpostMenu", postMenu.data(), static_cast<int>(postMenu.size())}};

static constexpr auto strings = join(SharedStrings, std::array<STRINGDEF, 8>{{
    {200, "Create"},
    {201, "Update"},
    {325, "Save failed!  Bulletin locked by %s"},
    {326, "Save failed!  Address locked by %s"},
    {327, "Save failed!  Topic locked by %s"},
    {387, "Delete failed!  Bulletin locked by %s"},
    {388, "Delete failed!  Address locked by %s"},
    {389, "Delete failed!  Topic locked by %s"},
}});

const RESOURCES PostResources = {Dialogs, NDialogs, menus, 1, strings.data(),
                                 static_cast<int>(strings.size())};
