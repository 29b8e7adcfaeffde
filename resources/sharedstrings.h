// The strings both programs word alike (sharedstrings.def). Each program adds its own wording of
// the modes New and Open (CMD_MODE_NEW, CMD_MODE_OPEN) and of the record-lock messages
// (STR_BULLETINLOCKED ...).
#pragma once

#include <array>

#include "platform.h"
#include "stringids.h"

inline constexpr auto SharedStrings = std::to_array<STRINGDEF>({
#define STRING(name, number, text) {name, text},
#include "sharedstrings.def"
#undef STRING
});
