// UTF-8 helpers shared by the core, the controls and the back ends.
#include "../utf8.h"

// Steps through, decodes and encodes UTF-8 by byte index. The stepping calls look only for
// continuation bytes, while utf8read checks the whole form and answers U+FFFD for a malformed one.
// It moves the index forward even then, so a loop over broken text ends.
int utf8next(LPCSTR s, int len, int i) {
    if (i >= len) return len;
    i++;
    while (i < len && ((unsigned char)s[i] & 0xC0) == 0x80) i++;
    return i;
}

int utf8prev(LPCSTR s, int i) {
    if (i <= 0) return 0;
    i--;
    while (i > 0 && ((unsigned char)s[i] & 0xC0) == 0x80) i--;
    return i;
}

// *i must be below len, since the lead byte is read unchecked; utf8decode tests this first.
uint32_t utf8read(LPCSTR s, int len, int* i) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    int at = *i;
    unsigned char b = p[at];
    int need = -1;  // continuation bytes after the lead byte; -1 for a byte that cannot lead
    if (b < 0x80)
        need = 0;
    else if (b >= 0xC2 && b < 0xE0)
        need = 1;
    else if (b >= 0xE0 && b < 0xF0)
        need = 2;
    else if (b >= 0xF0 && b < 0xF5)
        need = 3;
    if (need < 0) {
        *i = at + 1;
        return 0xFFFD;
    }
    uint32_t cp = need == 0 ? b : need == 1 ? (b & 0x1F) : need == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= need; k++) {
        // The index stops at the byte that broke the sequence, as it may start the next character:
        // E2 82 41 gives U+FFFD, then A.
        if (at + k >= len || (p[at + k] & 0xC0) != 0x80) {
            *i = at + k;
            return 0xFFFD;
        }
        // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (p[at + k] & 0x3F);
    }
    *i = at + need + 1;
    // Over-long forms, surrogates and values past the last plane are malformed.
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[need] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
    return cp;
}

uint32_t utf8decode(LPCSTR s, int len, int i) {
    if (i >= len) return 0;
    return utf8read(s, len, &i);
}

// Writes no terminator; the caller goes by the returned length.
int utf8encode(uint32_t cp, char out[4]) {
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | (cp >> 6));
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (char)(0xE0 | (cp >> 12));
        out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (cp >> 18));
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}
