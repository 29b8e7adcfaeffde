// The demo's main window: the title in large type with a credit line, the status line, the
// menu commands and the flashing caption.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo.h"

// Runs the main window. demorun registers the class, creates the window, extends its system menu
// and dispatches messages until WM_DESTROY posts the quit. DEMOWINDOWPROC passes painting to
// paint() and menu choices to command(), which opens the dialogs or calls a handler. Handlers and
// dialogs report through demostatus, which stores the text and invalidates its strip, so that the
// next WM_PAINT shows it; this needs demomain to be set. demofind is set here and cleared by the
// Find dialog itself.
HINSTANCE demoinst;
HWND demomain;
HWND demofind;
char demohelpfile[512];

namespace {

std::string status = "Ready";
bool flashing = false;

// The title as the programs paint theirs: a font twenty times the system font's height, centred
// on the window's outer size, and a credit line a fifth of its height below it.
void painttitle(HDC dc) {
    RECT wr;
    GetWindowRect(demomain, &wr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int line = tm.tmHeight + tm.tmExternalLeading;
    // A system font 16 high asks for a title of 320; the credit line below then takes a fifth of
    // the height really obtained.
    HFONT title = CreateFont(20 * tm.tmHeight, 0, 0, 0, FW_BOLD, 1, 1, 0, 0, 0, 0, PROOF_QUALITY,
                             VARIABLE_PITCH | FF_ROMAN, "Tms Rmn");
    HFONT old = SelectObject(dc, title);
    TEXTMETRIC ttm;
    GetTextMetrics(dc, &ttm);
    static const char text[] = "Larkpost";
    int n = (int)std::strlen(text);
    // The width is estimated from the average character: 8 letters of 40 in a window 640 wide
    // start at (640 - 320) / 2 = 160.
    int x = ((wr.right - wr.left) - n * ttm.tmAveCharWidth) / 2;
    int y = (int)((unsigned)((wr.bottom - wr.top) - line) / 2) - ttm.tmExternalLeading - ttm.tmHeight;
    TextOut(dc, x, y, text, n);
    HFONT credit = CreateFont(ttm.tmHeight / 5, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, PROOF_QUALITY,
                              DEFAULT_PITCH | FF_ROMAN, "Tms Rmn");
    // Selecting the credit font releases the title font, which may be deleted only once no device
    // context holds it. The same reason puts the old font back before the credit font goes.
    SelectObject(dc, credit);
    DeleteObject(title);
    y += ttm.tmExternalLeading + ttm.tmHeight;
    TEXTMETRIC ctm;
    GetTextMetrics(dc, &ctm);
    x += 20 * ctm.tmAveCharWidth;
    y += ctm.tmExternalLeading + ctm.tmHeight;
    static const char by[] = "platform demo";
    TextOut(dc, x, y, by, (int)std::strlen(by));
    SelectObject(dc, old);
    DeleteObject(credit);
}

void paintstatus(HDC dc, const RECT& client) {
    int y = client.bottom - 16;
    MoveTo(dc, 0, y - 1);
    LineTo(dc, client.right, y - 1);
    RECT r{0, y, client.right, client.bottom};
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 8, y, status.data(), (int)status.size());
}

void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT c;
    GetClientRect(hwnd, &c);
    painttitle(dc);
    paintstatus(dc, c);
    EndPaint(hwnd, &ps);
}

void togglesize(UINT cmd) {
    HMENU m = GetMenu(demomain);
    CheckMenuItem(m, CMD_SMALL, cmd == CMD_SMALL ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(m, CMD_LARGE, cmd == CMD_LARGE ? MF_CHECKED : MF_UNCHECKED);
    demostatus(cmd == CMD_SMALL ? "Size: small" : "Size: large");
}

void toggleflash(void) {
    flashing = !flashing;
    if (flashing) {
        SetTimer(demomain, FLASH_TIMER, 1000, nullptr);
    } else {
        // The timer stops first, then FALSE puts the caption back to its normal state, since the
        // last tick may have left it inverted.
        KillTimer(demomain, FLASH_TIMER);
        FlashWindow(demomain, FALSE);
    }
    CheckMenuItem(GetMenu(demomain), CMD_FLASH, flashing ? MF_CHECKED : MF_UNCHECKED);
    demostatus(flashing ? "The caption flashes every second" : "Ready");
}

void messagebox(void) {
    int r = MessageBox(demomain, "Keep the changes made in the demo?", "Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancel is the fallback, so closing the box with Esc is reported as Cancel too.
    demostatus(r == IDYES ? "You chose Yes" : r == IDNO ? "You chose No" : "You chose Cancel");
}

// The Edit menu works on whatever has the focus.
void editcommand(UINT cmd) {
    static const UINT msgs[] = {WM_UNDO, 0, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
    if (HWND f = GetFocus()) SendMessage(f, msgs[cmd - CMD_UNDO], 0, 0);
}

void command(HWND hwnd, UINT id) {
    switch (id) {
    case CMD_CONTROLS:
        // On IDOK accept() has already set the status. Other results, a dialog that failed to open
        // included, count as cancelled.
        if (DialogBox(demoinst, "CONTROLS", hwnd, CONTROLSDLGPROC) != IDOK) demostatus("Controls: cancelled");
        break;
    case CMD_FIND:
        // One Find dialog at a time: while it is open, the command brings it forward instead of
        // making a second.
        if (demofind)
            SetActiveWindow(demofind);
        else
            demofind = CreateDialog(demoinst, "FIND", hwnd, FINDDLGPROC);
        break;
    case CMD_EXIT: DestroyWindow(hwnd); break;
    case CMD_UNDO:
    case CMD_CUT:
    case CMD_COPY:
    case CMD_PASTE:
    case CMD_DELETE: editcommand(id); break;
    case CMD_FLASH: toggleflash(); break;
    case CMD_MSGBOX: messagebox(); break;
    case CMD_SMALL:
    case CMD_LARGE: togglesize(id); break;
    case CMD_HELPINDEX: WinHelp(hwnd, demohelpfile, HELP_INDEX, 0); break;
    case CMD_ABOUT: DialogBox(demoinst, "ABOUT", hwnd, ABOUTDLGPROC); break;
    }
}

LRESULT CALLBACK DEMOWINDOWPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: paint(hwnd); return 0;
    case WM_COMMAND: command(hwnd, LOWORD(wp)); return 0;
    case WM_SYSCOMMAND:
        // The added item arrives as a system command. The others must go on to DefWindowProc,
        // which does the moving, sizing and closing.
        if (wp == CMD_SYSABOUT) {
            DialogBox(demoinst, "ABOUT", hwnd, ABOUTDLGPROC);
            return 0;
        }
        break;
    case WM_TIMER:
        if (wp == FLASH_TIMER) FlashWindow(hwnd, TRUE);
        return 0;
    case WM_SIZE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_DESTROY:
        // Tells the help viewer that this window needs it no longer, before the quit message ends
        // the loop.
        WinHelp(hwnd, demohelpfile, HELP_QUIT, 0);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void demostatus(LPCSTR text) {
    status = text;
    RECT c;
    GetClientRect(demomain, &c);
    // One more than the strip's 16, to take in the line above it: in a client area 200 high,
    // paintstatus fills from 184 and draws the line at 183, which is 200 - 17.
    c.top = c.bottom - 17;
    InvalidateRect(demomain, &c, TRUE);
}

int demorun(void) {
    // This comes first, because the class, the caption string and the dialogs are all looked up
    // through this instance.
    demoinst = CreateProgramInstance("DEMO", &demoresources);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DEMOWINDOWPROC;
    wc.hInstance = demoinst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = "DEMOMENU";
    wc.lpszClassName = "DEMO";
    if (!RegisterClass(&wc)) return 1;
    char title[64];
    LoadString(demoinst, 1, title, sizeof title);
    demomain = CreateWindow("DEMO", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, nullptr, demoinst, nullptr);
    if (!demomain) return 1;
    // With FALSE, GetSystemMenu gives the window's own copy of the menu, which may be changed; it
    // exists only once the window does.
    AppendMenu(GetSystemMenu(demomain, FALSE), MF_SEPARATOR, 0, nullptr);
    AppendMenu(GetSystemMenu(demomain, FALSE), MF_STRING, CMD_SYSABOUT, "About!");
    ShowWindow(demomain, SW_SHOWNORMAL);
    UpdateWindow(demomain);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // Gives the modeless dialog its Tab, Enter and Esc keys. A message it takes is already
        // processed and must not be dispatched again. Modal dialogs run their own loop and need no
        // such test.
        if (demofind && IsDialogMessage(demofind, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The value given to PostQuitMessage, 0; a failed start returned 1 above.
    return (int)msg.wParam;
}
