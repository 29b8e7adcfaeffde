// The procedure of every list window: what all of them do, and their steps for the rest.
#include "boardwindows.h"
#include "windowdef.h"

static void run(void (*step)(HWND), HWND dialog) {
    if (step) step(dialog);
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
            windowdestroy(dialog);
            break;
        default:
            if (w.command) w.command(dialog, wParam, lParam);
            break;
        }
        return TRUE;
    }
    return FALSE;
}
