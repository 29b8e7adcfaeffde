// The error box through which the application reports every failure: first in
// its own words, then, when an engine call failed, in the engine's.
#include <cstdlib>

#include "mailstore.h"

static void showbox(HWND owner, const char* text, const char* caption) {
    MessageBox(owner, text, caption, MB_OK | MB_ICONSTOP);
    if (owner) SetFocus(owner);
}

void errorbox(int number, BOOL quit) {
    char text[256] = "";
    char caption[80] = "";
    LoadString(MailInstance, number, text, sizeof text);
    LoadString(MailInstance, IDS_ERROR, caption, sizeof caption);
    HWND focus = GetFocus();
    showbox(focus, text, caption);
    if (isamerrno != 0) showbox(focus, isamerrmsg(isamerrno), caption);
    // Whoever called cannot go on without the memory or database it lacks, so
    // the program ends here instead of returning into that code.
    if (quit) {
        MailExit(1);
        std::exit(1);
    }
}
