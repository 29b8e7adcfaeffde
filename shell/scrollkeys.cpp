// The keys that scroll a text shown only for reading: its edit control never takes the focus
// (editfilterset), so the dialog's push buttons, which have it, pass PgUp, PgDn, Up, Down, Home
// and End on to the text as scroll-bar actions. Left and Right still move between the buttons.
#include <map>

#include "shell.h"

static WNDPROC buttonproc;         // every filtered control is a standard push button
static std::map<HWND, HWND> Text;  // button -> the text it scrolls

static LRESULT SCROLLKEYFILTER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto at = Text.find(hwnd);
    if (at == Text.end()) return CallWindowProc(buttonproc, hwnd, message, wParam, lParam);
    HWND text = at->second;
    switch (message) {
    case WM_GETDLGCODE: return CallWindowProc(buttonproc, hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        int code = -1;
        switch (wParam) {
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_UP: code = SB_LINEUP; break;
        case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        case VK_LEFT:
        case VK_RIGHT: {
            HWND next = GetNextDlgGroupItem(GetParent(hwnd), hwnd, wParam == VK_LEFT);
            if (next && next != hwnd) SetFocus(next);
            return 0;
        }
        }
        if (code < 0) break;
        if (IsWindow(text)) SendMessage(text, WM_VSCROLL, static_cast<WPARAM>(code), 0);
        return 0;
    }
    case WM_DESTROY: {
        LRESULT r = CallWindowProc(buttonproc, hwnd, message, wParam, lParam);
        Text.erase(hwnd);
        return r;
    }
    }
    return CallWindowProc(buttonproc, hwnd, message, wParam, lParam);
}

void scrollkeysset(HWND dialog, int textId) {
    HWND text = GetDlgItem(dialog, textId);
    if (!text) return;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        UINT code = static_cast<UINT>(SendMessage(c, WM_GETDLGCODE, 0, 0));
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) || Text.count(c)) continue;
        WNDPROC previous =
            reinterpret_cast<WNDPROC>(SetWindowLongPtr(c, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SCROLLKEYFILTER)));
        if (previous && previous != SCROLLKEYFILTER) buttonproc = previous;
        Text[c] = text;
    }
}
