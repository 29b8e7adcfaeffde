// Dialog dressing: the user in the caption, centring, and captions that follow the window's
// enabled and shown state.
#include "shell.h"

void titleuser(HWND window) {
    char caption[75] = "";
    char label[5] = "";  // "User:" loses its colon
    char title[75 + 5 + LOGONID_SIZE + 8];
    GetWindowText(window, caption, sizeof caption);
    LoadString(hInst, STR_USERLABEL, label, sizeof label);
    wsprintf(title, "%s   %s %s ", caption, label, LogonId);
    SetWindowText(window, title);
}

// Halves a span that may be negative (a window larger than the screen) as 0, so that the
// window's top-left corner stays on the screen.
static int half(int span) { return span > 0 ? span / 2 : 0; }

void centerwindow(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    int cx = r.right - r.left;
    int cy = r.bottom - r.top;
    int width = GetSystemMetrics(SM_CXFULLSCREEN);
    int height = GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) +
                 2 * GetSystemMetrics(SM_CYFRAME);
    MoveWindow(window, half(width - cx), half(height - cy), cx, cy, FALSE);
}

void captionshow(HWND dialog, WPARAM active) { SendMessage(dialog, WM_NCACTIVATE, active, 0); }
