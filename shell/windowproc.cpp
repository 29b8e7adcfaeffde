// The main window procedure: painting, focus, the menus, timers, the end of the session, and
// the commands of the menu and of the other windows (commandtable.cpp).
#include "mailstore.h"
#include "menus.h"
#include "shell.h"

LRESULT WINDOWPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        char about[20] = "";
        LoadString(hInst, STR_ABOUTMENU, about, sizeof about);
        AppendMenu(GetSystemMenu(hwnd, FALSE), MF_STRING, CMD_ABOUT, about);
        return 0;
    }
    case WM_CLOSE:
        // The window manager's close: asked first when typed text would be lost; then the record
        // window goes first, as for Exit, before the main window takes it down.
        if (!endconfirmed()) return 0;
        recordwindowsclose();
        break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SETFOCUS: focustargetset(reinterpret_cast<HWND>(wParam)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        painttitle(hwnd, dc);
        paintstatus(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 1;
    }
    case WM_QUERYENDSESSION: return endconfirmed();
    case WM_ENDSESSION:
        if (wParam) maildbexit();
        return 0;
    case WM_COMMAND:
    case UM_COMMAND: {
        int r = docommand(hwnd, static_cast<UINT>(wParam), lParam);
        if (r >= 0) return r;
        break;
    }
    case WM_SYSCOMMAND:
        if (wParam == CMD_ABOUT) {
            aboutbox();
            return 0;
        }
        break;
    case WM_TIMER: watchtimer(static_cast<UINT>(wParam)); return 1;
    case WM_INITMENUPOPUP:
        if (LOWORD(lParam) == MENUPOS_EDIT && !HIWORD(lParam)) editmenuopen();
        break;
    case WM_MENUSELECT:
        if (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0 && IsWindow(FocusTarget)) SetFocus(FocusTarget);
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
