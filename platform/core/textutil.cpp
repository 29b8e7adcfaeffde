// Text helpers: UTF-8 stepping, mnemonics, and the string calls of the platform.
#include <cctype>
#include <cstring>

#include "../control.h"
#include "core.h"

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

uint32_t utf8decode(LPCSTR s, int len, int i) {
    if (i >= len) return 0;
    unsigned char c = (unsigned char)s[i];
    int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (c < 0x80) return c;
    if (c < 0xC0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; k++) {
        if (i + k >= len || ((unsigned char)s[i + k] & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
    }
    return cp;
}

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

static uint32_t foldcp(uint32_t cp) { return cp < 0x80 ? (uint32_t)tolower((int)cp) : cp; }

uint32_t mnemonicof(LPCSTR text) {
    if (!text) return 0;
    int n = (int)strlen(text);
    for (int i = 0; i < n; i++) {
        if (text[i] != '&') continue;
        if (i + 1 < n && text[i + 1] == '&') {
            i++;
            continue;
        }
        return i + 1 < n ? foldcp(utf8decode(text, n, i + 1)) : 0;
    }
    return 0;
}

int stripmnemonic(LPCSTR text, char* out, int max, int* underline) {
    int o = 0;
    if (underline) *underline = -1;
    if (!text || max <= 0) return 0;
    for (int i = 0; text[i] && o < max - 1; i++) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                out[o++] = '&';
                i++;
                continue;
            }
            if (underline && *underline < 0 && text[i + 1]) *underline = o;
            continue;
        }
        out[o++] = text[i];
    }
    out[o] = 0;
    return o;
}

int lstrlen(LPCSTR s) { return s ? (int)strlen(s) : 0; }
LPSTR lstrcpy(LPSTR d, LPCSTR s) { return strcpy(d, s); }
LPSTR lstrcat(LPSTR d, LPCSTR s) { return strcat(d, s); }
int lstrcmp(LPCSTR a, LPCSTR b) { return strcmp(a, b); }

int lstrcmpi(LPCSTR a, LPCSTR b) {
    for (;; a++, b++) {
        int x = tolower((unsigned char)*a), y = tolower((unsigned char)*b);
        if (x != y || !x) return x - y;
    }
}

LPSTR AnsiUpper(LPSTR s) {
    for (char* p = s; p && *p; p++) *p = (char)toupper((unsigned char)*p);
    return s;
}

LPSTR AnsiLower(LPSTR s) {
    for (char* p = s; p && *p; p++) *p = (char)tolower((unsigned char)*p);
    return s;
}
