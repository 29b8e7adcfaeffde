// The user program: modes "Create" and "Update", no Address submenu, and record-lock messages
// that begin "Save failed!".
#include "dialogs.h"
#include "join.h"
#include "menus.h"
#include "resources.h"
#include "sharedstrings.h"
#include "uniqueids.h"

static constexpr auto postMenu = join(MenuFileHead, MenuTail);
static const MENUDEF menus[] = {{"LarkpostMenu", postMenu.data(), static_cast<int>(postMenu.size())}};

static constexpr auto strings =
    join(SharedStrings, std::array<STRINGDEF, 8>{{
                            {CMD_MODE_NEW, "Create"},
                            {CMD_MODE_OPEN, "Update"},
                            {STR_BULLETINLOCKED, "Save failed!  Bulletin locked by %s"},
                            {STR_ADDRESSLOCKED, "Save failed!  Address locked by %s"},
                            {STR_TOPICLOCKED, "Save failed!  Topic locked by %s"},
                            {STR_BULLETINDELETELOCKED, "Delete failed!  Bulletin locked by %s"},
                            {STR_ADDRESSDELETELOCKED, "Delete failed!  Address locked by %s"},
                            {STR_TOPICDELETELOCKED, "Delete failed!  Topic locked by %s"},
                        }});
static_assert(uniqueids(strings), "two strings of the table have one ID");

const RESOURCES PostResources = {Dialogs, NDialogs, menus, 1, strings.data(), static_cast<int>(strings.size())};
