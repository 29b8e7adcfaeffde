// The moment a link is written, as the link stores it: "MM/DD/YY" (the year modulo 100) and
// "HH:MM:SS" (0 to 23 hours).
#include <cstdio>

#include "mailwindows.h"

static void localclock(struct tm* now) {
    time_t t = time(nullptr);
    localtime_r(&t, now);
}

void (*LinkClock)(struct tm* now) = localclock;

// Two digits whatever the clock says, so that a field never takes more than its 8 characters.
static unsigned two(int v) { return static_cast<unsigned>((v % 100 + 100) % 100); }

void linkstamp(char* date, char* daytime) {
    struct tm now = {};
    LinkClock(&now);
    snprintf(date, 9, "%02u/%02u/%02u", two(now.tm_mon + 1), two(now.tm_mday), two(now.tm_year));
    snprintf(daytime, 9, "%02u:%02u:%02u", two(now.tm_hour), two(now.tm_min), two(now.tm_sec));
}
