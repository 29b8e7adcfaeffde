// Enabling and greying menu commands and dialog controls, by zero-terminated lists of ids.
#include <cstdarg>

#include "shell.h"

void menuenable(HWND window, BOOL enable, ...) {
    HMENU menu = GetMenu(window);
    va_list ids;
    va_start(ids, enable);
    for (int id = va_arg(ids, int); id != 0; id = va_arg(ids, int))
        EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    va_end(ids);
    DrawMenuBar(window);
}

void controlsenable(HWND dialog, BOOL enable, ...) {
    va_list ids;
    va_start(ids, enable);
    for (int id = va_arg(ids, int); id != 0; id = va_arg(ids, int)) EnableWindow(GetDlgItem(dialog, id), enable);
    va_end(ids);
}
