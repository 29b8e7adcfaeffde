// The user program: modes "Create" and "Update", no Address submenu, and record-lock messages
// that begin "Save failed!".
#include "dialogs.h"
#include "join.h"
#include "menus.h"
#include "resources.h"
#include "sharedstrings.h"

static constexpr auto postMenu = join(MenuFileHead, MenuTail);
static const MENUDEF menus[] = {{"LarkpostMenu", postMenu.data(), static_cast<int>(postMenu.size())}};

static constexpr auto strings = join(SharedStrings, std::array<STRINGDEF, 5>{{
    {200, "Create"},
    {201, "Update"},
    {325, "Save failed!  Bulletin locked by another user"},
    {326, "Save failed!  Address locked by another user"},
    {327, "Save failed!  Topic locked by another user"},
}});

const RESOURCES PostResources = {Dialogs, NDialogs, menus, 1, strings.data(),
                                 static_cast<int>(strings.size())};
