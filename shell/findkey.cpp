// Ctrl+F, the key of Find, taken in the main message loop before any window sees it: it finds
// bulletins while bulletins are what the user works on, else mail, as long as that submenu of
// the File menu is not grey.
#include "menus.h"
#include "shell.h"

BOOL findkey(const MSG* msg) {
    if (msg->message != WM_KEYDOWN || msg->wParam != 'F') return FALSE;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    if (!IsWindow(hwndMain) || !IsWindowEnabled(hwndMain)) return FALSE;
    BOOL bulletins = CurKind == CMD_KIND_BULLETIN;
    HMENU file = GetSubMenu(GetMenu(hwndMain), 0);
    UINT state = GetMenuState(file, bulletins ? FILEPOS_BULLETIN : FILEPOS_MAIL, MF_BYPOSITION);
    if (state == 0xFFFFFFFF || (state & MF_GRAYED)) return TRUE;  // not now; nor for the window
    PostMessage(hwndMain, UM_COMMAND, bulletins ? CMD_BULLETIN_FIND : CMD_MAIL_FIND, 0);
    return TRUE;
}
