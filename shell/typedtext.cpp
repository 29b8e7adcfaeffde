// Text typed into the record window and not yet saved: closing the window, or ending the
// program, asks before it throws such text away, as a mail program does with a half-written mail.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "shell.h"

// The edit controls of the record window that take typing.
template <typename F>
static void editsof(HWND dialog, F each) {
    if (!IsWindow(dialog)) return;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = "";
        GetClassName(c, cls, sizeof cls);
        if (strcasecmp(cls, "EDIT") == 0 && !(GetWindowLong(c, GWL_STYLE) & ES_READONLY) && IsWindowEnabled(c)) each(c);
    }
}

// Changed by the user since it was filled or saved, and more than blanks.
static BOOL typedinto(HWND edit) {
    if (!SendMessage(edit, EM_GETMODIFY, 0, 0)) return FALSE;
    std::string text((size_t)std::max(0, GetWindowTextLength(edit)) + 1, '\0');
    GetWindowText(edit, text.data(), (int)text.size());
    return text.find_first_not_of(" \t\r\n", 0) < strlen(text.c_str());
}

static BOOL typedtext(HWND dialog) {
    BOOL typed = FALSE;
    editsof(dialog, [&](HWND c) { typed = typed || typedinto(c); });
    return typed;
}

void typedsaved(HWND dialog) {
    editsof(dialog, [](HWND c) { SendMessage(c, EM_SETMODIFY, FALSE, 0); });
}

static BOOL losingconfirmed(HWND dialog, int question) {
    if (!typedtext(dialog)) return TRUE;
    return msgbox(question, STR_CONFIRMATION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

BOOL endconfirmed(void) { return losingconfirmed(RecordWindow, STR_ENDUNSAVED); }

BOOL closeconfirmed(HWND dialog) {
    if (!losingconfirmed(dialog, STR_CLOSEUNSAVED)) return FALSE;
    // Given up: the close that follows, whichever way it comes, asks no second time.
    typedsaved(dialog);
    return TRUE;
}
