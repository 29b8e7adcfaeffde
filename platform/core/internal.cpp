// The classes of the core's own windows (dialogs, menu pop-ups, message boxes, the help viewer)
// and the desktop.
#include "core.h"

// Sets up the window classes that the core itself uses and creates the desktop record directly,
// without going through window creation. sinkproc marks its window as the menu sink as soon as
// WM_NCCREATE arrives and leaves the rest to DefWindowProc.
static LRESULT sinkproc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) wnd(hwnd)->kind = WK_MENUSINK;
    return DefWindowProc(hwnd, msg, wp, lp);
}

static void internalclass(LPCSTR name, WNDPROC proc, UINT style, int extra, HBRUSH bg) {
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.hInstance = core.system;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = bg;
    wc.lpszClassName = name;
    registerclassfor(&wc, true);
}

void registerinternalclasses(void) {
    HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
    // The extra bytes reach one pointer-sized slot past DWL_USER, so a dialog's own data fits
    // there.
    internalclass("#dialog", DefDlgProc, 0, DWL_USER + (int)sizeof(LONG_PTR), window);
    internalclass("#menupopup", menupopupproc, CS_SAVEBITS, 0, nullptr);
    internalclass("#menusink", sinkproc, 0, 0, nullptr);
    internalclass("#msgbox", msgboxproc, 0, 0, window);
    internalclass("#help", helpproc, CS_DBLCLKS, 0, window);
    auto* d = new WndRec();
    WORD h = handlenew(core.windows, d);
    d->hwnd = handlemake<HWND>(h);
    d->style = WS_POPUP | WS_VISIBLE;
    d->rc = RECT{0, 0, core.screencx, core.screency};
    // The desktop borrows the first class in the list, so a class must be registered before this
    // point.
    d->cls = core.classes.front().get();
    d->kind = WK_APP;
    core.desktop = d->hwnd;
    registerbuiltinmodules();
    core.cursor = LoadCursor(nullptr, IDC_ARROW);
}
