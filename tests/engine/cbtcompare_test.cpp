// The standard key comparison: bytewise, unsigned, A to Z folded, prefixes first.
#include <gtest/gtest.h>

#include <string>

#include "cbt.h"

namespace {

int compare(const std::string& a, const std::string& b) {
    return cbtcompare(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int16_t>(a.size()),
                      reinterpret_cast<const uint8_t*>(b.data()), static_cast<int16_t>(b.size()));
}

TEST(KeyCompare, FoldsOnlyCapitalsAndSortsPrefixesFirst) {
    struct Case {
        std::string a, b;
        int result;
    } cases[] = {
        {"abc", "ABD", -1},
        {"ab", "ABC", -1},
        {"ABC", "ab", 1},
        {"", "", 0},
        {"", "a", -1},
        {"a", "", 1},
        {"\x5b", "\x61", -1},  // '[' lies between the capitals and the small letters
        {"\x41", "\x61", 0},
        {"\x40", "\x60", -1},  // the bytes just outside A..Z are not folded
        {"\x5a", "\x7a", 0},
        {"\xc4", "\xe4", -1},  // nor are bytes above 0x7F
        {"\xff", "\x01", 1},   // unsigned
        {std::string("a\0b", 3), std::string("A\0B", 3), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(compare(c.a, c.b), c.result) << '"' << c.a << "\" vs \"" << c.b << '"';
}

}  // namespace
