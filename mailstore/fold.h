// Letters compared as the index keys compare them: A to Z count as a to z, every
// other byte as itself, whatever the locale.
#pragma once

inline char foldchar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool foldequal(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (foldchar(*a) != foldchar(*b)) return false;
    return *a == *b;
}
