// The terminal's title, for a notice while the program runs: the title that was there is pushed
// onto the terminal's title stack first and popped again afterwards (xterm's CSI 22 t and 23 t).
// A terminal without the stack ignores both, so the fallback title is set before the pop: such a
// terminal keeps no notice that is no longer true.
#include <unistd.h>

#include <string>

#include "terminal.h"
#include "termterm.h"

static bool pushed;
static std::string fallback;

// An OSC 2 sequence with nothing in it that could end it early.
static std::string settitle(const char* text) {
    std::string seq = "\033]2;";
    for (const char* p = text; *p; p++)
        if (static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) seq += *p;
    return seq + "\a";
}

void terminaltitle(LPCSTR text, LPCSTR back) {
    if (!term.open) return;
    std::string seq;
    if (text) {
        if (!pushed) seq = "\033[22;2t";
        pushed = true;
        fallback = back ? back : "";
        seq += settitle(text);
    } else if (pushed) {
        if (!fallback.empty()) seq = settitle(fallback.c_str());
        seq += "\033[23;2t";
        pushed = false;
    }
    // As with the clipboard: ncurses writes only in doupdate, so this cannot land inside one of
    // its sequences.
    if (!seq.empty()) twriteall(STDOUT_FILENO, seq.data(), seq.size());
}
