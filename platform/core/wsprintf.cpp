// wsprintf: the C library's conversions one at a time, with the sizes Windows names ("%I64X",
// "%I32d", "%Ix") and pointers as bare upper-case digits; at most 1024 characters, %n writes nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "core.h"

// The terminating zero is not counted, so a buffer for the longest result needs 1025 bytes.
static const int maxout = 1024;

// The directives are built here from the caller's format, so they cannot be literals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

template <typename T>
static void appendf(std::string& out, const std::string& directive, T value) {
    // The first pass only measures, the second writes. An empty result or a failed conversion adds
    // nothing.
    int n = snprintf(nullptr, 0, directive.c_str(), value);
    if (n <= 0) return;
    size_t at = out.size();
    // One byte more than the text, for the zero that snprintf writes; the last resize takes it off
    // again.
    out.resize(at + (size_t)n + 1);
    snprintf(out.data() + at, (size_t)n + 1, directive.c_str(), value);
    out.resize(at + (size_t)n);
}

// One conversion, rewritten into the C library's spelling, with the argument it takes.
static void convert(std::string& out, std::string directive, const char* size, char conv, va_list* args) {
    auto is = [&](const char* s) { return strcmp(size, s) == 0; };
    // An argument must be read with the type the caller passed, or the ones after it are read
    // wrongly. These sizes are read as long long, those in word as long, and the rest as int.
    bool big = is("ll") || is("I64") || is("q") || is("j") || is("L");
    bool word = is("l") || is("z") || is("t") || is("I");
    switch (conv) {
    case 'd':
    case 'i': {
        long long v = big ? va_arg(*args, long long) : word ? va_arg(*args, long) : va_arg(*args, int);
        // Short and char arguments arrive widened to int, so they are cut down here: %hd with
        // 65537 prints 1.
        if (is("h")) v = (short)v;
        if (is("hh")) v = (signed char)v;
        // The value is a long long by now whatever its size was, so "%5I64d" and "%5hd" both
        // become "%5lld".
        appendf(out, directive + "lld", v);
        return;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        unsigned long long v = big    ? va_arg(*args, unsigned long long)
                               : word ? va_arg(*args, unsigned long)
                                      : va_arg(*args, unsigned int);
        if (is("h")) v = (unsigned short)v;
        if (is("hh")) v = (unsigned char)v;
        appendf(out, directive + "ll" + conv, v);
        return;
    }
    case 'p': {
        // As many digits as a pointer holds, whatever precision was asked.
        directive.resize(std::min(directive.size(), directive.find('.')));
        // With 8-byte pointers, "%-20.3p" becomes "%-20.16llX".
        directive += "." + std::to_string(2 * sizeof(void*)) + "llX";
        appendf(out, directive, (unsigned long long)(uintptr_t)va_arg(*args, void*));
        return;
    }
    case 'c':
        if (is("l"))
            appendf(out, directive + "lc", (wint_t)va_arg(*args, wint_t));
        else
            appendf(out, directive + 'c', va_arg(*args, int));
        return;
    case 's': {
        if (is("l")) {
            const wchar_t* w = va_arg(*args, const wchar_t*);
            appendf(out, directive + "ls", w ? w : L"(null)");
            return;
        }
        const char* s = va_arg(*args, const char*);
        appendf(out, directive + 's', s ? s : "(null)");
        return;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (is("L"))
            appendf(out, directive + 'L' + conv, va_arg(*args, long double));
        else
            appendf(out, directive + conv, va_arg(*args, double));
        return;
    // The argument is still taken, so that later conversions get their own.
    case 'n': (void)va_arg(*args, void*); return;
    // An unknown conversion is copied out as text and takes no argument.
    default: out += directive + size + conv; return;
    }
}

#pragma GCC diagnostic pop

int wvsprintf(LPSTR buf, LPCSTR fmt, va_list args) {
    if (!buf || !fmt) return 0;
    va_list ap;
    // The arguments are read from a copy, which leaves the caller's list where it was.
    va_copy(ap, args);
    std::string out;
    // The length is checked only between conversions, so one long string can overshoot the limit;
    // the excess is cut at the end.
    for (const char* p = fmt; *p && (int)out.size() <= maxout;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][size]conversion; a * takes an int.
        std::string directive = "%";
        const char* q = p + 1;
        while (*q && strchr("-+ #0", *q)) directive += *q++;
        // The first turn reads the width, the second the precision if a dot follows.
        for (int part = 0; part < 2; part++) {
            if (part == 1) {
                if (*q != '.') break;
                directive += *q++;
            }
            if (*q == '*') {
                // The number is written into the directive itself, so no star reaches snprintf. A
                // width of -5 gives "%-5", which aligns left.
                directive += std::to_string(va_arg(ap, int));
                q++;
            }
            while (*q >= '0' && *q <= '9') directive += *q++;
        }
        // Longer names come before their own prefixes. If "h" stood before "hh", "%hhd" would be
        // read as size h with conversion h.
        static const char* const sizes[] = {"I64", "I32", "hh", "ll", "I", "h", "l", "q", "j", "z", "t", "L"};
        const char* size = "";
        for (const char* s : sizes)
            if (strncmp(q, s, strlen(s)) == 0) {
                // I32 is a plain int, which is what an empty size means in convert.
                size = strcmp(s, "I32") == 0 ? "" : s;
                q += strlen(s);
                break;
            }
        // The format ended inside a directive, so its text is copied unchanged from the percent
        // sign on.
        if (!*q) {
            out += p;
            break;
        }
        convert(out, directive, size, *q, &ap);
        p = q + 1;
    }
    va_end(ap);
    // A %c given 0 puts a zero byte inside the text. It counts towards n, so the result can exceed
    // what strlen finds.
    int n = std::min((int)out.size(), maxout);
    memcpy(buf, out.data(), (size_t)n);
    buf[n] = 0;
    return n;
}

int wsprintf(LPSTR buf, LPCSTR fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int n = wvsprintf(buf, fmt, ap);
    va_end(ap);
    return n;
}
