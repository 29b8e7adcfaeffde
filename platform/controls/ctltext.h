// Text services shared by the built-in controls: letter-case folding for the list boxes' order
// and search, tab stops, and copying a window text out.
#pragma once

#include <string>
#include <vector>

#include "../control.h"

// Folds one character to lower case (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic).
uint32_t ctlfold(uint32_t cp);
// Compares two UTF-8 texts character by character without regard to letter case: <0, 0, >0.
int ctlfoldcmp(LPCSTR a, int alen, LPCSTR b, int blen);
// TRUE when text begins with prefix, letter case ignored.
BOOL ctlfoldprefix(LPCSTR text, int len, LPCSTR prefix, int plen);

// Tab stops in pixels from dialog units (LB_SETTABSTOPS, EM_SETTABSTOPS): none gives the default
// of one every 32 units, one gives a stop every n units, more give those stops.
std::vector<int> ctltabstops(int count, const int* units);
// The first tab stop right of x (pixels from the start of the line); after the last stop of a
// list, tabs advance by one average character.
int ctlnexttab(const std::vector<int>& stops, int x, int avgwidth);

// The window text a control keeps: copies at most max - 1 bytes (never part of a character) and
// a terminating zero; result the bytes copied.
int ctlcopytext(LPCSTR text, int len, LPSTR buf, int max);
