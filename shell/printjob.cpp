// The print job of the record windows: the program title, the window's label lines, its list
// and its multi-line text, paged, in the printer's default font.
#include <algorithm>
#include <cstring>
#include <string>

#include "print.h"
#include "printdrv.h"
#include "shell.h"

// The page in device units. Device coordinates start at the printable area, and the top margin
// is kept at the bottom as well, so every line lies whole inside the printable area.
struct PAGEGEOMETRY {
    int lineheight, avgwidth;
    int physcx;
    int left, top, bottom;
    int perline;  // characters per line
};

static PAGEGEOMETRY geometry(HDC dc) {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    POINT page{};
    Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page);
    int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    PAGEGEOMETRY g{};
    g.lineheight = tm.tmHeight + tm.tmExternalLeading;
    g.avgwidth = std::max(1, tm.tmAveCharWidth);
    g.physcx = page.x;
    g.left = std::max(0, page.x - width) / 2;
    g.top = std::max(0, page.y - height) / 2;
    g.bottom = height - g.top;
    g.perline = width / g.avgwidth;
    return g;
}

static std::string controltext(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    std::string s((size_t)std::max(0, GetWindowTextLength(control)) + 2, '\0');
    GetWindowText(control, s.data(), (int)s.size());
    s.resize(strlen(s.c_str()));
    return s;
}

static std::string listitem(HWND dialog, int id, int index) {
    LRESULT len = SendDlgItemMessage(dialog, id, LB_GETTEXTLEN, (WPARAM)index, 0);
    std::string s((size_t)std::max<LRESULT>(0, len) + 2, '\0');
    SendDlgItemMessage(dialog, id, LB_GETTEXT, (WPARAM)index, (LPARAM)s.data());
    s.resize(strlen(s.c_str()));
    return s;
}

void printfield(HDC dc, HWND dialog, int labelId, int valueId, int x, int y) {
    std::string label = controltext(dialog, labelId);
    std::string value = valueId ? controltext(dialog, valueId) : "";
    std::string line = label + "  " + value;
    TextOut(dc, x, y, line.c_str(), (int)line.size());
}

BOOL ABORTPROC(HDC, int) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit request belongs to the main loop: put it back and let the job finish.
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

// Line n of a multi-line edit, cut to at most max characters (not bytes: texts are UTF-8).
static std::string editline(HWND edit, int n, int max) {
    std::string buf((size_t)max * 4 + 25, '\0');
    WORD size = (WORD)std::min<size_t>(buf.size() - 1, 0xFFFF);
    memcpy(buf.data(), &size, sizeof size);
    int got = (int)SendMessage(edit, EM_GETLINE, (WPARAM)n, (LPARAM)buf.data());
    buf.resize((size_t)std::max(0, got));
    int chars = 0;
    for (size_t i = 0; i < buf.size(); i++)
        if (((unsigned char)buf[i] & 0xC0) != 0x80 && chars++ == max) {
            buf.resize(i);
            break;
        }
    return buf;
}

// A job of several pages: y moves down a line at a time, and a line that would run past the
// bottom starts a new page two lines below the top margin.
struct PRINTPAGE {
    HDC dc;
    PAGEGEOMETRY g;
    int y;
    bool failed;
};

static void newline(PRINTPAGE* p, int lines) {
    p->y += lines * p->g.lineheight;
    if (p->y + p->g.lineheight <= p->g.bottom) return;
    if (Escape(p->dc, NEWFRAME, 0, nullptr, nullptr) < 0) p->failed = true;
    p->y = p->g.top + 2 * p->g.lineheight;
}

static void printbody(PRINTPAGE* p, HWND dialog, const PRINTLAYOUT& c) {
    const PAGEGEOMETRY& g = p->g;
    TextOut(p->dc, g.physcx / 2 - 9 * g.avgwidth, g.top, PROGRAM_TITLE, (int)strlen(PROGRAM_TITLE));
    p->y = g.top;
    for (const PRINTLINE& line : c.lines) {
        if (!line.label) break;
        newline(p, 2);
        printfield(p->dc, dialog, line.label, line.value, g.left, p->y);
    }
    if (c.list) {
        int count = (int)SendDlgItemMessage(dialog, c.list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            std::string item = listitem(dialog, c.list, i);
            newline(p, 1);
            TextOut(p->dc, g.left + 5 * g.avgwidth, p->y, item.c_str(), (int)item.size());
        }
    }
    HWND text = GetDlgItem(dialog, c.text);
    int lines = (int)SendMessage(text, EM_GETLINECOUNT, 0, 0);
    p->y += g.lineheight;  // with the first line's own step, two lines under the last label or item
    for (int i = 0; i < lines; i++) {
        newline(p, 1);
        std::string line = editline(text, i, g.perline);
        TextOut(p->dc, g.left, p->y, line.c_str(), (int)line.size());
    }
}

static std::string words(int id) {
    char text[160] = "";
    LoadString(hInst, static_cast<UINT>(id), text, sizeof text);
    return text;
}

// The driver's words for the failure, else the program's own.
static std::string reason(int fallback) { return *printerwhy() ? printerwhy() : words(fallback); }

// The job; "" when it was printed, else why not.
static std::string printjob(HWND dialog, const PRINTLAYOUT& c) {
    HDC dc = printerdc();
    if (!dc) {
        PRINTERENTRY e;
        return printerentry(&e) < 0 ? words(STR_NOPRINTER) : reason(STR_PRINTERREFUSED);
    }
    PRINTPAGE p{dc, geometry(dc), 0, false};
    FARPROC abort = MakeProcInstance(reinterpret_cast<FARPROC>(ABORTPROC), hInst);
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(reinterpret_cast<const void*>(abort)), nullptr);
    std::string why;
    if (Escape(dc, STARTDOC, 0, "", nullptr) > 0) {
        printbody(&p, dialog, c);
        if (Escape(dc, NEWFRAME, 0, nullptr, nullptr) < 0) p.failed = true;
        if (!p.failed && Escape(dc, ENDDOC, 0, nullptr, nullptr) < 0) p.failed = true;
        if (p.failed) why = reason(STR_PRINTNOTENDED);
    } else {
        why = reason(STR_PRINTNOTSTARTED);
    }
    FreeProcInstance(abort);
    DeleteDC(dc);
    return why;
}

void printrecord(HWND dialog, const PRINTLAYOUT& layout) {
    FOCUSKEPT focus;  // disabling the dialog takes the focus from it
    EnableWindow(hwndMain, FALSE);
    EnableWindow(dialog, FALSE);
    std::string why = printjob(dialog, layout);
    EnableWindow(hwndMain, TRUE);
    EnableWindow(dialog, TRUE);
    if (why.empty()) return;
    MessageBox(hwndMain, (words(STR_PRINTFAILED) + " " + why).c_str(), words(STR_ERROR).c_str(), MB_OK | MB_ICONSTOP);
}
