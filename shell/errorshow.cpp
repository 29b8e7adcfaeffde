// How the mail store's failures reach the user: a stop box over the window with the focus.
#include "shell.h"

void shellshowerror(const char* text, const char* caption) {
    HWND owner = GetFocus();
    MessageBox(owner, text, caption, MB_OK | MB_ICONSTOP);
    if (owner) SetFocus(owner);
}
