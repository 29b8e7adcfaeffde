// The procedure of every list window: what all of them do, and their steps for the rest.
#include "boardwindows.h"
#include "mailwindows.h"
#include "windowdef.h"

static void run(void (*step)(HWND), HWND dialog) {
    if (step) step(dialog);
}

// Whether a WM_COMMAND chooses the entry: "&Select", or a double-click in the list.
static BOOL listchosen(WPARAM wParam, LPARAM lParam) {
    return wParam == CMD_SELECT || (wParam == ID_LIST && HIWORD(lParam) == LBN_DBLCLK);
}

// The window frees the procedure instance of the role it has now, none when it has lost both, so
// none is freed twice. As the list window, the record window under it takes input again.
static void listdestroy(HWND dialog) {
    if (dialog != ListWindow) {
        recorddestroy(dialog);
        return;
    }
    DestroyWindow(dialog);
    FreeProcInstance(ListProc);
    ListProc = 0;
    ListWindow = 0;
    if (IsWindow(RecordWindow)) EnableWindow(RecordWindow, TRUE);
}

BOOL listwindow(const LISTWINDOW& w, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        titleuser(dialog);
        centerwindow(dialog);
        run(w.fill, dialog);
        return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_CLOSE: PostMessage(dialog, WM_COMMAND, CMD_CLOSE, 0); return TRUE;
    case WM_COMMAND:
        if (wParam == CMD_CLOSE || wParam == IDCANCEL) {  // "&Cancel", or Escape
            run(w.cancel ? w.cancel : listcancel, dialog);
            return TRUE;
        }
        if (listchosen(wParam, lParam)) {
            run(w.choose, dialog);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        switch (wParam) {
        case CMD_SET_MODE:
            windowmodeset(dialog, lParam);
            run(w.setmode, dialog);
            break;
        case CMD_CLOSE:
            run(w.close, dialog);
            listdestroy(dialog);
            break;
        default:
            if (w.command) w.command(dialog, wParam, lParam);
            break;
        }
        return TRUE;
    }
    return FALSE;
}
