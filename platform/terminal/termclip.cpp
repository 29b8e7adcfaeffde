// Copy reaches the terminal's own clipboard too, as an OSC 52 sequence, where the terminal
// allows it (a setting turns it off). Line ends become the terminal's.
#include <unistd.h>

#include <string>

#include "termterm.h"

namespace {

// Terminals refuse longer sequences; a longer copy stays in the program.
const size_t maxencoded = 100000;

}  // namespace

std::string tbase64(const char* data, size_t len) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    for (size_t i = 0; i < len; i += 3) {
        uint32_t v = (uint32_t)(unsigned char)data[i] << 16;
        if (i + 1 < len) v |= (uint32_t)(unsigned char)data[i + 1] << 8;
        if (i + 2 < len) v |= (unsigned char)data[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < len ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < len ? digits[v & 63] : '=';
    }
    return out;
}

void tclipboard(void*, LPCSTR text) {
    if (!term.open || !term.settings.clipboard || term.ownpaste || !text) return;
    std::string plain;
    for (const char* p = text; *p; p++)
        if (!(*p == '\r' && p[1] == '\n')) plain += *p;
    std::string seq = "\033]52;c;" + tbase64(plain.data(), plain.size());
    if (seq.size() > maxencoded) return;
    seq += "\a";
    // ncurses has written everything by now (it writes only in doupdate), so this cannot land
    // inside one of its sequences.
    twriteall(STDOUT_FILENO, seq.data(), seq.size());
}
