// The main window's title (program, mode, kind and user) and its status line.
#include "shell.h"

void settitle(void) {
    CurMode = ReqMode;
    CurKind = ReqKind;
    char mode[15] = "";
    char kind[15] = "";
    if (!LoadString(hInst, static_cast<UINT>(CurMode), mode, sizeof mode)) mode[0] = 0;
    if (!LoadString(hInst, static_cast<UINT>(CurKind), kind, sizeof kind)) kind[0] = 0;
    char title[80];
    wsprintf(title, "%s  %s - %s", PROGRAM_TITLE, mode, kind);
    SetWindowText(hwndMain, title);
    titleuser(hwndMain);
}

// The status strip: one system-font line at the bottom of the client area, with the line
// drawn above it.
static void statusrect(HWND hwnd, RECT* r) {
    TEXTMETRIC tm;
    HDC dc = GetDC(hwnd);
    GetTextMetrics(dc, &tm);
    ReleaseDC(hwnd, dc);
    GetClientRect(hwnd, r);
    r->top = r->bottom - (tm.tmHeight + tm.tmExternalLeading + 1);
}

void setstatus(int id) {
    RECT r;
    statusrect(hwndMain, &r);
    InvalidateRect(hwndMain, &r, TRUE);
    StatusId = id;
    UpdateWindow(hwndMain);
}

// Of the window painted: the first paint comes before it is known as the main window.
void paintstatus(HWND hwnd, HDC dc) {
    TEXTMETRIC tm;
    RECT r;
    GetTextMetrics(dc, &tm);
    GetClientRect(hwnd, &r);
    int y = r.bottom - tm.tmHeight - tm.tmExternalLeading;
    MoveTo(dc, r.left, y);
    LineTo(dc, r.right, y);
    if (UnreadCount > 0) {  // at the right: how many unread mails wait
        char words[40] = "", count[60];
        LoadString(hInst, UnreadCount == 1 ? STR_UNREADONE : STR_UNREADMANY, words, sizeof words);
        int n = wsprintf(count, "%d%s", UnreadCount, words);
        int width = LOWORD(GetTextExtent(dc, count, n));
        TextOut(dc, r.right - width - 2 * tm.tmAveCharWidth, y + 1, count, n);
    }
    if (StatusId == 0) return;
    char text[80] = "";
    int n = LoadString(hInst, static_cast<UINT>(StatusId), text, sizeof text);
    if (n > 0) TextOut(dc, r.left + 2 * tm.tmAveCharWidth, y + 1, text, n);
}
