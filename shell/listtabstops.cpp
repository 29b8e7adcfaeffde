// A list's tab stops under the column headings above it: each stop where a heading's left edge
// is, from the list's left edge, in dialog units.
#include <vector>

#include "shell.h"

void listtabstops(HWND dialog, int listId, std::initializer_list<int> headings) {
    HWND list = GetDlgItem(dialog, listId);
    RECT l;
    GetWindowRect(list, &l);
    unsigned base = LOWORD(GetDialogBaseUnits());
    std::vector<int> stops;
    for (int id : headings) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, id), &r);
        stops.push_back(static_cast<int>(4u * static_cast<unsigned>(r.left - l.left) / base));
    }
    SendMessage(list, LB_SETTABSTOPS, static_cast<WPARAM>(stops.size()), reinterpret_cast<LPARAM>(stops.data()));
}
