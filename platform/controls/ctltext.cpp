/*
 * Works on UTF-8 text by byte offset, decoding one character at a time. The two comparisons fold
 * both sides through ctlfold, and tab stops are turned into pixels once and then looked up by
 * ctlnexttab.
 */
#include "ctltext.h"

#include <cstring>

uint32_t ctlfold(uint32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 0x20 : cp;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    // Latin Extended-A pairs capital and small letter as even and odd code points, except in
    // the run U+0139..U+0148 and U+0179..U+017E, where the capital is the odd one.
    if (cp >= 0x100 && cp <= 0x137) return cp | 1;
    // U+0139 is odd and becomes U+013A, which stays as it is.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1) ? cp + 1 : cp;
    if (cp >= 0x14A && cp <= 0x177) return cp | 1;
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    return cp;
}

int ctlfoldcmp(LPCSTR a, int alen, LPCSTR b, int blen) {
    int i = 0, j = 0;
    while (i < alen && j < blen) {
        uint32_t ca = ctlfold(utf8decode(a, alen, i));
        uint32_t cb = ctlfold(utf8decode(b, blen, j));
        if (ca != cb) return ca < cb ? -1 : 1;
        i = utf8next(a, alen, i);
        j = utf8next(b, blen, j);
    }
    // With equal beginnings the longer text sorts after the shorter one.
    if (i < alen) return 1;
    if (j < blen) return -1;
    return 0;
}

BOOL ctlfoldprefix(LPCSTR text, int len, LPCSTR prefix, int plen) {
    int i = 0, j = 0;
    while (j < plen) {
        if (i >= len) return FALSE;
        if (ctlfold(utf8decode(text, len, i)) != ctlfold(utf8decode(prefix, plen, j))) return FALSE;
        i = utf8next(text, len, i);
        j = utf8next(prefix, plen, j);
    }
    return TRUE;
}

std::vector<int> ctltabstops(int count, const int* units) {
    int base = LOWORD(GetDialogBaseUnits());
    std::vector<int> stops;
    if (count <= 0 || !units) {
        stops.push_back(32 * base / 4);
        return stops;
    }
    for (int i = 0; i < count; i++) {
        int px = units[i] * base / 4;
        // Stops that do not rise are dropped, so the first one right of x is also the nearest.
        if (px > 0 && (stops.empty() || px > stops.back())) stops.push_back(px);
    }
    return stops;
}

int ctlnexttab(const std::vector<int>& stops, int x, int avgwidth) {
    // A single stop repeats: with 32 and x = 70 the result is (2 + 1) * 32 = 96.
    if (stops.size() == 1) return (x / stops[0] + 1) * stops[0];
    for (int s : stops)
        if (s > x) return s;
    return x + (avgwidth > 0 ? avgwidth : 1);
}

int ctlcopytext(LPCSTR text, int len, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    int n = len;
    // text[n] is the first byte left out; while it continues a character, the cut moves back to
    // that character's start.
    if (n > max - 1) {
        n = max - 1;
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) n--;
    }
    std::memcpy(buf, text, n);
    buf[n] = 0;
    return n;
}
