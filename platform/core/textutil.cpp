// Text helpers: mnemonics and the string calls of the platform.
#include <cstring>

#include "../control.h"
#include "core.h"

// Finds and strips the & marks of mnemonics, and does the case folding behind the string calls.
// Folding changes only ASCII letters, so the bytes of longer UTF-8 characters pass through
// unchanged.
uint32_t asciifold(uint32_t ch) { return ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch; }
static int asciilower(int c) { return (int)asciifold((uint32_t)c); }
static int asciiupper(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// A doubled & is a literal one and is stepped over, so "A&&B&C" gives c. A single & at the very
// end gives 0.
uint32_t mnemonicof(LPCSTR text) {
    if (!text) return 0;
    int n = (int)strlen(text);
    for (int i = 0; i < n; i++) {
        if (text[i] != '&') continue;
        if (i + 1 < n && text[i + 1] == '&') {
            i++;
            continue;
        }
        return i + 1 < n ? asciifold(utf8decode(text, n, i + 1)) : 0;
    }
    return 0;
}

int stripmnemonic(LPCSTR text, char* out, int max, int* underline) {
    int o = 0;
    if (underline) *underline = -1;
    // On this path out is not written, not even with a terminator.
    if (!text || max <= 0) return 0;
    // One byte is kept for the terminator: "&File" with max 4 gives "Fil".
    for (int i = 0; text[i] && o < max - 1; i++) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                out[o++] = '&';
                i++;
                continue;
            }
            // The index counts in the stripped text, and the first mark wins: "Save &As" gives 5.
            if (underline && *underline < 0 && text[i + 1]) *underline = o;
            continue;
        }
        out[o++] = text[i];
    }
    out[o] = 0;
    return o;
}

LPSTR lstrcpy(LPSTR d, LPCSTR s) { return strcpy(d, s); }

int lstrcmpi(LPCSTR a, LPCSTR b) {
    for (;; a++, b++) {
        int x = asciilower((unsigned char)*a), y = asciilower((unsigned char)*b);
        if (x != y || !x) return x - y;
    }
}

// Given a pointer whose high bits are 0, both convert the one character in its low byte and
// return it the same way.
static LPSTR convert(LPSTR s, int (*fn)(int)) {
    if ((UINT_PTR)s >> 16 == 0) return (LPSTR)(UINT_PTR)(BYTE)fn((BYTE)(UINT_PTR)s);
    for (char* p = s; *p; p++) *p = (char)fn((unsigned char)*p);
    return s;
}

LPSTR AnsiUpper(LPSTR s) { return convert(s, asciiupper); }
LPSTR AnsiLower(LPSTR s) { return convert(s, asciilower); }
