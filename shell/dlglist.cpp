// Finding the record chosen in a list, and the required fields a dialog left blank.
#include <cstdarg>

#include "mailstore.h"
#include "shell.h"

void listselid(HWND dialog, char* out) {
    LRESULT i = SendDlgItemMessage(dialog, ID_LIST, LB_GETCURSEL, 0, 0);
    if (i < 0) {
        out[0] = 0;
        return;
    }
    LRESULT data = SendDlgItemMessage(dialog, ID_LIST, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    // The item data comes from the file: an ID this system never writes (past eight digits, or
    // below zero) names no record, and must not run past out.
    if (data < 0 || data > LISTID_MAX) {
        out[0] = 0;
        return;
    }
    wsprintf(out, "%8ld", static_cast<long>(data));
}

// The control's text into a fixed block of its length plus 25 bytes, so that the count of
// leading blanks can be compared with the length.
static BOOL blank(HWND dialog, int id) {
    int n = static_cast<int>(SendDlgItemMessage(dialog, id, WM_GETTEXTLENGTH, 0, 0));
    if (n < 0) n = 0;
    HLOCAL block = LocalAlloc(LPTR, static_cast<UINT>(n) + 25);
    if (!block) {
        errorbox(STR_ALLOCFAILED, TRUE);
        return FALSE;
    }
    char* text = reinterpret_cast<char*>(block);
    GetDlgItemText(dialog, id, text, n + 1);
    int blanks = 0;
    while (blanks < n && text[blanks] == ' ') blanks++;
    LocalFree(block);
    return blanks == n;
}

int firstblank(HWND dialog, ...) {
    va_list ids;
    va_start(ids, dialog);
    int found = 0;
    for (int id = va_arg(ids, int); id != 0 && !found; id = va_arg(ids, int))
        if (blank(dialog, id)) found = id;
    va_end(ids);
    return found;
}
