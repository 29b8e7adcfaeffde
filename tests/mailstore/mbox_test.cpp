// The text of an mbox message: headers that stay headers, encoded words a client can decode,
// mboxrd quoting of the body.
#include <gtest/gtest.h>

#include "mbox.h"

// CR and LF each become one blank, so "\r\n" leaves two and what follows can't start a header.
// Text that already looks like an encoded word is encoded once more, and a client that decodes
// once shows what was typed.
TEST(MboxHeaderText, StaysOneHeaderAndEncodesWhatIsNotAscii) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Budget", "Budget"},
        {"Budget\r\nBcc: everyone", "Budget  Bcc: everyone"},  // no header of its own
        {"Köln", "=?UTF-8?B?S8O2bG4=?="},
        {"=?UTF-8?B?S8O2bG4=?=", "=?UTF-8?B?PT9VVEYtOD9CP1M4TzJiRzQ9Pz0=?="},  // not decoded as one
        {"a\xFF"
         "b",
         "=?UTF-8?B?Ye+/vWI=?="},  // U+FFFD for the stray byte
    };
    for (const Case& c : cases) EXPECT_EQ(mboxheadertext(c.in), c.out) << c.in;
}

TEST(MboxHeaderText, LongTextIsFoldedIntoWordsCutBetweenLetters) {
    std::string text;
    for (int i = 0; i < 40; i++) text += "ü";  // 80 bytes
    // A word may have 75 characters, and its frame takes 12 of them ("=?UTF-8?B?" and "?="). Of
    // the 63 left, base64 can use 60, as it comes in fours; that is 45 bytes, or 22 whole letters
    // of two bytes.
    std::string h = mboxheadertext(text);
    ASSERT_EQ(h.find('\r'), std::string::npos);
    size_t start = 0;
    int words = 0;
    for (;;) {
        size_t end = h.find("\n ", start);
        std::string word = h.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LE(word.size(), 75u) << word;
        // 44 bytes of whole letters, not 45 with half of one.
        EXPECT_EQ(word.compare(0, 10, "=?UTF-8?B?"), 0) << word;
        words++;
        if (end == std::string::npos) break;
        // Skips the line feed and the blank that mark the fold; neither belongs to a word.
        start = end + 2;
    }
    EXPECT_EQ(words, 2);
    // 22 letters (44 bytes, 60 characters of base64) in the first word, 18 in the second.
    EXPECT_EQ(h.find("\n "), 10u + 60u + 2u) << h;
    // The other 18 letters are 36 bytes, which make 48 characters without padding.
    EXPECT_EQ(h.size(), 72u + 2u + 10u + 48u + 2u) << h;
}

TEST(MboxAddress, QuotesWhatWouldOtherwiseBeReadAsSyntax) {
    EXPECT_EQ(mboxaddress("bob", "Bob Baker", "x.invalid"), "Bob Baker <bob@x.invalid>");
    EXPECT_EQ(mboxaddress("bob", "", "x.invalid"), "<bob@x.invalid>");
    EXPECT_EQ(mboxaddress("bob", "Baker, Bob", "x.invalid"), "\"Baker, Bob\" <bob@x.invalid>");
    EXPECT_EQ(mboxaddress("mary ann", "M. \"A\"", "x.invalid"), "\"M. \\\"A\\\"\" <\"mary ann\"@x.invalid>");
    // Only the display name becomes an encoded word; the user ID inside the angle brackets stays
    // UTF-8.
    EXPECT_EQ(mboxaddress("zoë", "Zoë", "x.invalid"), "=?UTF-8?B?Wm/Dqw==?= <zoë@x.invalid>");
}

TEST(MboxMessage, QuotesFromLinesAndEndsEveryLineAlike) {
    MailItem m;
    m.id = "      12";
    m.title = "Hi";
    m.author = "bob";
    m.date = "01/05/91";
    m.time = "10:00:00";
    // Covers CR LF, a lone CR and a lone LF. A line gets one more '>' when "From " follows any '>'
    // it has already, so a reader can take exactly one off again. "From" without a blank and
    // "Fromage" stay as they are.
    m.text = "From me\r\n>From you\rFrom\nFromage\r\n>>From them";
    std::string text = mboxmessage(m, "x.invalid");
    EXPECT_EQ(text.substr(0, text.find('\n')), "From bob@x.invalid Sat Jan  5 10:00:00 1991") << text;
    EXPECT_NE(text.find("\nTo: undisclosed-recipients:;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMessage-ID: <12.larkpost@x.invalid>\n"), std::string::npos) << text;
    // The first empty line ends the headers. The body closes with an empty line of its own, which
    // parts it from the next message.
    std::string body = text.substr(text.find("\n\n") + 2);
    EXPECT_EQ(body, ">From me\n>>From you\nFrom\nFromage\n>>>From them\n\n");

    m.date = "";  // no link left: the epoch, still a date a client reads
    text = mboxmessage(m, "x.invalid");
    EXPECT_NE(text.find("\nDate: Thu, 1 Jan 1970 00:00:00 +0000\n"), std::string::npos) << text;
}

TEST(MailSortDate, OrdersByTimeAcrossTheCentury) {
    // The year comes first and with its century, so comparing the texts compares the times: 90
    // becomes 1990 and 07 becomes 2007.
    EXPECT_EQ(mailsortdate("12/24/90", "08:00:00"), "19901224080000");
    EXPECT_EQ(mailsortdate("01/05/07", "23:59:58"), "20070105235958");
    EXPECT_LT(mailsortdate("12/24/99", "00:00:00"), mailsortdate("01/01/00", "00:00:00"));
    EXPECT_EQ(mailsortdate("", ""), "");
    EXPECT_EQ(mailsortdate("garbage", "x"), "");
}

TEST(MboxMessage, ALineTooLongForEightBitsGoesInBase64) {
    MailItem m;
    m.id = "       1";
    m.author = "bob";
    m.text = "From the top\r\n" + std::string(1200, 'x');
    std::string text = mboxmessage(m, "x.invalid");
    EXPECT_NE(text.find("\nContent-Transfer-Encoding: base64\n"), std::string::npos) << text;
    std::string body = text.substr(text.find("\n\n") + 2);
    // Twelve bytes make exactly 16 characters, so this start doesn't depend on what follows. There
    // is no '>' before "From", because an encoded line can't be taken for a separator.
    EXPECT_EQ(body.compare(0, 16, "RnJvbSB0aGUgdG9w"), 0) << body;  // "From the top"
    for (size_t at = 0, end; (end = body.find('\n', at)) != std::string::npos; at = end + 1) EXPECT_LE(end - at, 76u);
    EXPECT_EQ(mboxheadertext(std::string(1000, 'a')).find('\n') != std::string::npos, true);  // folded too
}
