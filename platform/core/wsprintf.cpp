// wsprintf: formatting with the C library's conversions, at most 1024 characters.
#include <cstdio>

#include "core.h"

static const int maxout = 1024;

int wvsprintf(LPSTR buf, LPCSTR fmt, va_list args) {
    if (!buf || !fmt) return 0;
    int n = vsnprintf(buf, maxout + 1, fmt, args);
    if (n < 0) {
        buf[0] = 0;
        return 0;
    }
    return n > maxout ? maxout : n;
}

int wsprintf(LPSTR buf, LPCSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = wvsprintf(buf, fmt, ap);
    va_end(ap);
    return n;
}
