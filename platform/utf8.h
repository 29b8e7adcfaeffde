// UTF-8 stepping, decoding and encoding: one set for the core, the controls and the back ends.
#pragma once

#include <cstdint>

#include "platform.h"

int utf8next(LPCSTR s, int len, int i);  // offset of the character after the one at i
int utf8prev(LPCSTR s, int i);           // offset of the character before i
// The next character of s at *i, moving *i past it. A malformed sequence (a stray or missing
// continuation byte, an over-long form, a surrogate, a value past U+10FFFF) reads as U+FFFD and
// *i moves past the bytes that were looked at, so decoding always makes progress.
// REQUIRES: *i < len.
uint32_t utf8read(LPCSTR s, int len, int* i);
uint32_t utf8decode(LPCSTR s, int len, int i);    // the character at i; 0 at or past len
int utf8encode(uint32_t codepoint, char out[4]);  // bytes written
