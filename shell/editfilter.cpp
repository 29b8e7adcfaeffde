// The filter on edit controls that show a record only for reading: the control never takes the
// focus, so it shows no caret, and it shows the arrow pointer; scrolling and reading its text
// work as before.
#include "shell.h"

// Every filtered control is a standard edit control, so one saved procedure serves them all.
static WNDPROC editproc;

void editfilterset(HWND dialog, int controlId) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return;
    WNDPROC filter = wndproc(lpEditFilter);
    WNDPROC previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(filter)));
    // A control filtered twice must not call the filter as its own previous procedure.
    if (previous && previous != filter) editproc = previous;
    SetClassWord(control, GCW_HCURSOR, 0);
}

LRESULT MULTILINEEDITFILTER(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETFOCUS) return 1;
    if (message == WM_MOUSEMOVE) SetCursor(LoadCursor(0, IDC_ARROW));
    return CallWindowProc(editproc, hwnd, message, wParam, lParam);
}
