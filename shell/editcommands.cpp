// The Edit menu: it works on the focus target, the edit control of a record or list window that
// had the focus before the main window's menu took it.
#include <cstring>

#include "shell.h"

// A control of a dialog owned by the main window.
static BOOL dialogcontrol(HWND w) {
    return IsWindow(w) && IsWindow(GetParent(w)) && GetParent(GetParent(w)) == hwndMain;
}

void focustargetset(HWND lost) { FocusTarget = dialogcontrol(lost) ? lost : GetFocus(); }

static const UINT edititems[] = {CMD_UNDO, CMD_CUT, CMD_COPY, CMD_PASTE, CMD_CLEAR, CMD_SELECT_ALL};

static void editgrey(HMENU menu, UINT id, BOOL enable) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

static void editgreyall(HMENU menu) {
    for (UINT id : edititems) editgrey(menu, id, FALSE);
}

// Greys or enables the Edit items for the target; returns the new focus target.
static HWND editmenuupdate(HWND target) {
    HMENU menu = GetMenu(hwndMain);
    if (GetFocus() != hwndMain || !IsWindow(GetParent(target))) {
        editgreyall(menu);
        return GetFocus();
    }
    char cls[25] = "";
    GetClassName(target, cls, sizeof cls);
    AnsiUpper(cls);
    if (GetParent(GetParent(target)) != hwndMain || strcmp(cls, "EDIT") != 0) {
        editgreyall(menu);
        return target;
    }
    DWORD sel = static_cast<DWORD>(SendMessage(target, EM_GETSEL, 0, 0));
    BOOL selected = LOWORD(sel) != HIWORD(sel);
    // A read-only field can be copied from, never changed.
    BOOL writable = !(GetWindowLong(target, GWL_STYLE) & ES_READONLY);
    editgrey(menu, CMD_UNDO, writable && SendMessage(target, EM_CANUNDO, 0, 0) != 0);
    editgrey(menu, CMD_PASTE, writable && IsClipboardFormatAvailable(CF_TEXT));
    editgrey(menu, CMD_CUT, writable && selected);
    editgrey(menu, CMD_COPY, selected);
    editgrey(menu, CMD_CLEAR, writable && selected);
    editgrey(menu, CMD_SELECT_ALL, TRUE);
    return target;
}

void editmenuopen(void) {
    if (!IsWindow(RecordWindow)) FocusTarget = GetFocus();
    if (IsWindow(FocusTarget)) FocusTarget = editmenuupdate(FocusTarget);
}

void editcommand(UINT command) {
    if (!IsWindow(FocusTarget)) return;
    switch (command) {
    case CMD_CUT: SendMessage(FocusTarget, WM_CUT, 0, 0); break;
    case CMD_COPY: SendMessage(FocusTarget, WM_COPY, 0, 0); break;
    case CMD_PASTE: SendMessage(FocusTarget, WM_PASTE, 0, 0); break;
    case CMD_CLEAR: SendMessage(FocusTarget, WM_CLEAR, 0, 0); break;
    case CMD_SELECT_ALL: SendMessage(FocusTarget, EM_SETSEL, 0, MAKELPARAM(0, 32767)); break;
    case CMD_UNDO: SendMessage(FocusTarget, WM_UNDO, 0, 0); break;
    }
    SetFocus(FocusTarget);
}
