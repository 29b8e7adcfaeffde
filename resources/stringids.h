// String numbers of the programs' string tables. Every text a user sees is one of these; the
// modes and kinds use their command numbers as string numbers.
#pragma once

#include "commands.h"

// The strings both programs word alike, each with its text (sharedstrings.def).
#define STRING(name, number, text) inline constexpr int name = number;
#include "sharedstrings.def"
#undef STRING

// The strings each program words its own way (adminresources.cpp, postresources.cpp).
inline constexpr int STR_BULLETINLOCKED = 325;
inline constexpr int STR_ADDRESSLOCKED = 326;
inline constexpr int STR_TOPICLOCKED = 327;           // 325-327: "%s", the user who holds the lock
inline constexpr int STR_BULLETINDELETELOCKED = 387;  // 387-389 as 325-327, for Delete
inline constexpr int STR_ADDRESSDELETELOCKED = 388;
inline constexpr int STR_TOPICDELETELOCKED = 389;
inline constexpr int STR_TAKEOVER = 405;  // larkadmin's: "%s", the user who holds the record
