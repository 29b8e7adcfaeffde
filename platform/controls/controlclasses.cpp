// Registers the built-in control classes for every program instance.
#include "button.h"
#include "edit.h"
#include "listbox.h"
#include "scrollbar.h"
#include "static.h"

static void registerone(HINSTANCE system, LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASS wc = {};
    wc.style = CS_GLOBALCLASS | style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = system;
    wc.hCursor = LoadCursor(0, cursor);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void registercontrolclasses(HINSTANCE system) {
    registerone(system, "STATIC", staticwndproc, 0, IDC_ARROW);
    registerone(system, "BUTTON", buttonwndproc, 0, IDC_ARROW);
    // Double-clicks select a word in an edit and choose an entry of a list.
    registerone(system, "EDIT", editwndproc, CS_DBLCLKS, IDC_IBEAM);
    registerone(system, "LISTBOX", listboxwndproc, CS_DBLCLKS, IDC_ARROW);
    registerone(system, "SCROLLBAR", scrollbarwndproc, 0, IDC_ARROW);
}
