// Services the core gives the built-in controls.
#include "../control.h"
#include "core.h"

LRESULT notifyparent(HWND control, UINT code) {
    WndRec* w = wnd(control);
    if (!w || istoplevel(w)) return 0;
    return SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(handleword(control), code));
}
