// The menu "LarkpostMenu" of the main window. Both programs have the same File, Edit and Help
// menus, except that only the administrator program has the Address submenu.
//
// The File submenus are addressed by position when they are greyed for the first user:
// 0 "&Bulletin", 1 "&Mail", 3 "&Topic" (2 is a separator).
#pragma once

#include <array>

#include "commands.h"
#include "platform.h"

#define FILEPOS_BULLETIN 0
#define FILEPOS_MAIL 1
#define FILEPOS_TOPIC 3
#define MENUPOS_EDIT 1

inline constexpr std::array<MENUITEMDEF, 18> MenuFileHead = {{
    {MF_POPUP, 0, "&File"},
    {MF_POPUP, 0, "&Bulletin"},
    {0, CMD_BULLETIN_NEW, "&New"},
    {0, CMD_BULLETIN_OPEN, "&Open"},
    {0, CMD_BULLETIN_READ, "&Read"},
    {0, CMD_BULLETIN_FIND, "&Find...\tCtrl+F"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Mail"},
    {0, CMD_MAIL_NEW, "&New"},
    {0, CMD_MAIL_OPEN, "&Open"},
    {0, CMD_MAIL_READ, "&Read"},
    {0, CMD_MAIL_FIND, "&Find...\tCtrl+F"},
    {MF_END, 0, nullptr},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "&Topic"},
    {0, CMD_TOPIC_NEW, "&New"},
    {0, CMD_TOPIC_OPEN, "&Open"},
    {MF_END, 0, nullptr},
    // (the administrator's "&Address" submenu goes here)
}};

inline constexpr std::array<MENUITEMDEF, 7> MenuAddress = {{
    {MF_POPUP, 0, "&Address"},
    {0, CMD_ADDRESS_NEW, "&New"},
    {0, CMD_ADDRESS_OPEN, "&Open"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_ADDRESS_RESETPASSWORD, "&Reset Password..."},
    {0, CMD_ADDRESS_LOCKS, "Record &Locks..."},
    {MF_END, 0, nullptr},
}};

inline constexpr std::array<MENUITEMDEF, 20> MenuTail = {{
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_PRINTER_SETUP, "&Printer Setup..."},
    {0, CMD_CLOSE, "&Close"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_EXIT, "E&xit"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Edit"},
    {0, CMD_UNDO, "&Undo\tAlt+BKSP"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_CUT, "Cu&t\tShift+Del"},
    {0, CMD_COPY, "&Copy\tCtrl+Ins"},
    {0, CMD_PASTE, "&Paste\tShift+Ins"},
    {0, CMD_CLEAR, "C&lear"},
    {MF_SEPARATOR, 0, nullptr},
    {0, CMD_SELECT_ALL, "&Select All"},
    {MF_END, 0, nullptr},
    {MF_POPUP, 0, "&Help"},
    {0, CMD_HELP_INDEX, "&Index"},
    {0, CMD_ABOUT, "&About..."},
    {MF_END, 0, nullptr},
}};
