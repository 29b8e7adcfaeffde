// A dialog that only shows what it was filled with: filled and centred when it opens, ended by
// Cancel or Escape.
#include "shell.h"

BOOL showdialogproc(HWND dialog, UINT message, WPARAM wParam, void (*fill)(HWND)) {
    switch (message) {
    case WM_INITDIALOG:
        fill(dialog);
        centerwindow(dialog);
        return TRUE;
    case WM_COMMAND:
        if (wParam == CMD_CANCEL || wParam == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
