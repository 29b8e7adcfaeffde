// UTF-8 decoding as every layer reads it: well-formed characters of each length, and each kind of
// malformed sequence reading as U+FFFD while the reader still moves on.
#include <gtest/gtest.h>

#include <string>

#include "utf8.h"

namespace {

// Runs the UTF-8 helpers over a table of single sequences and over a string that mixes all four
// lengths. Reading is checked for the step as well as the character, because a caller's loop ends
// only if malformed bytes also move the index on.
TEST(Utf8, EachSequenceReadsAsOneCharacterOrUFFFD) {
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t cp;
        int step;  // bytes read
    } cases[] = {
        {"ASCII", "A", 0x41, 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"over-long NUL", "\xC0\x80", 0xFFFD, 1},
        {"over-long three bytes", "\xE0\x80\x80", 0xFFFD, 3},
        {"surrogate", "\xED\xA0\x80", 0xFFFD, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0xFFFD, 4},
        {"stray continuation", "\x80", 0xFFFD, 1},
        {"missing continuation",
         "\xC3"
         "A",
         0xFFFD, 1},
        {"cut off at the end", "\xE2\x82", 0xFFFD, 2},
    };
    // C0 can never lead a sequence, so it goes alone, while E0, ED and F4 are real leads and their
    // whole sequence counts as one bad character. After a missing continuation only C3 is taken,
    // which leaves the A to be read next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int n = (int)c.bytes.size(), i = 0;
        EXPECT_EQ(utf8read(c.bytes.data(), n, &i), c.cp);
        EXPECT_EQ(i, c.step);
        EXPECT_EQ(utf8decode(c.bytes.data(), n, 0), c.cp);
    }
    EXPECT_EQ(utf8decode("A", 1, 1), 0u) << "past the end";
}

TEST(Utf8, EncodingRoundTripsAndSteppingFindsCharacterStarts) {
    std::string s;
    for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        char buf[4];
        // The buffer gets no terminator, so the returned length decides how much is appended.
        s.append(buf, (size_t)utf8encode(cp, buf));
    }
    ASSERT_EQ(s, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    int n = (int)s.size();
    int starts[] = {0, 1, 3, 6, 10};
    for (int k = 0; k + 1 < 5; k++) {
        EXPECT_EQ(utf8next(s.data(), n, starts[k]), starts[k + 1]);
        EXPECT_EQ(utf8prev(s.data(), starts[k + 1]), starts[k]);
    }
    // At either end of the text, stepping stays put.
    EXPECT_EQ(utf8next(s.data(), n, n), n);
    EXPECT_EQ(utf8prev(s.data(), 0), 0);
}

}  // namespace
