// The program title in large type in the middle of the main window, with the credit line below
// it and to its right. Both fonts are made for one paint from the system font's height; the font
// mapper picks the nearest size it has (in the terminal, block letters). A title that would not
// fit the client area takes the nearest smaller size that does.
#include <algorithm>
#include <cstring>

#include "shell.h"

static HFONT titlefont(int height) {
    return CreateFont(height, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN, "Tms Rmn");
}

// The title font for this paint: 20 times the system font's height, or as much smaller as the
// client area needs (nine tenths of its width, half its height), and never below the system font.
static HFONT fittedtitlefont(HWND hwnd, HDC dc, int systemheight) {
    RECT client;
    GetClientRect(hwnd, &client);
    int roomx = client.right * 9 / 10, roomy = client.bottom / 2;
    int len = static_cast<int>(strlen(PROGRAM_TITLE));
    int height = 20 * systemheight;
    HFONT font = titlefont(height);
    // The mapper has sizes of its own: each round asks for the size that would fit and stops when
    // one does, or when the sizes give out.
    for (int round = 0; round < 8; round++) {
        HFONT before = SelectObject(dc, font);
        DWORD extent = GetTextExtent(dc, PROGRAM_TITLE, len);
        SelectObject(dc, before);
        int cx = LOWORD(extent), cy = HIWORD(extent);
        if ((cx <= roomx && cy <= roomy) || height <= systemheight) break;
        int next = std::min(cx > roomx ? height * roomx / std::max(cx, 1) : height,
                            cy > roomy ? height * roomy / std::max(cy, 1) : height);
        next = std::max(systemheight, std::min(next, height - 1));
        DeleteObject(font);
        height = next;
        font = titlefont(height);
    }
    return font;
}

static HFONT creditfont(int titleheight) {
    return CreateFont(titleheight / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, PROOF_QUALITY, DEFAULT_PITCH | FF_ROMAN,
                      "Tms Rmn");
}

void painttitle(HWND hwnd, HDC dc) {
    RECT r;
    TEXTMETRIC tm;
    // The outer size is used as if it were the client size: the title sits a little below and
    // right of the exact centre, by the frame, caption and menu.
    GetWindowRect(hwnd, &r);
    GetTextMetrics(dc, &tm);
    int line = tm.tmHeight + tm.tmExternalLeading;

    HFONT title = fittedtitlefont(hwnd, dc, tm.tmHeight);
    HFONT original = SelectObject(dc, title);
    GetTextMetrics(dc, &tm);
    int len = static_cast<int>(strlen(PROGRAM_TITLE));
    int x = (r.right - r.left - len * tm.tmAveCharWidth) / 2;
    int room = r.bottom - r.top - line;
    int y = (room > 0 ? room / 2 : 0) - tm.tmExternalLeading - tm.tmHeight;
    TextOut(dc, x, y, PROGRAM_TITLE, len);

    HFONT credit = creditfont(tm.tmHeight);
    SelectObject(dc, credit);
    DeleteObject(title);
    y += tm.tmExternalLeading + tm.tmHeight;
    GetTextMetrics(dc, &tm);
    x += 20 * tm.tmAveCharWidth;
    y += tm.tmExternalLeading + tm.tmHeight;
    char text[14] = "";
    int n = LoadString(hInst, STR_CREDIT, text, sizeof text);
    if (n > 0) TextOut(dc, x, y, text, n);

    SelectObject(dc, original);
    DeleteObject(credit);
}
