// The strings both programs word alike: the modes and kinds other than New and Open, and the
// strings of sharedstrings.def. Each program adds its own wording of the modes New and Open
// (CMD_MODE_NEW, CMD_MODE_OPEN) and of the record-lock messages (STR_BULLETINLOCKED ...).
#pragma once

#include <array>

#include "join.h"
#include "platform.h"
#include "stringids.h"

namespace sharedstrings {

inline constexpr STRINGDEF modeskinds[] = {
    {CMD_MODE_READ, "Read"},  {CMD_KIND_TOPIC, "Topic "},     {CMD_KIND_BULLETIN, "Bulletin "},
    {CMD_KIND_MAIL, "Mail "}, {CMD_KIND_ADDRESS, "Address "},
};

inline constexpr STRINGDEF defined[] = {
#define STRING(name, number, text) {name, text},
#include "sharedstrings.def"
#undef STRING
};

}  // namespace sharedstrings

inline constexpr auto SharedStrings =
    join(std::to_array(sharedstrings::modeskinds), std::to_array(sharedstrings::defined));
