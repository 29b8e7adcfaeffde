// Reading from the keyboard: in Read Mail and in a bulletin shown for reading, the text that
// never takes the focus scrolls with PgUp, PgDn, Up, Down, Home and End from the buttons.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailcontrols.h"
#include "mailstore.h"
#include "passwordvalue.h"

static std::string longtext(int lines) {
    std::string t;
    for (int i = 1; i <= lines; i++) t += "line " + std::to_string(i) + (i < lines ? "\r\n" : "");
    return t;
}

static int topline(HWND d, int id) {
    int top = -1;
    drvcall([&] { top = static_cast<int>(SendMessage(GetDlgItem(d, id), EM_GETFIRSTVISIBLELINE, 0, 0)); });
    return top;
}

class ReadKeysTest : public BoardTest {
   protected:
    // The keys, pressed in order, with the first line shown after each: the text scrolls, stops
    // at its ends, and Left and Right still move between the buttons.
    void checkkeys(HWND d, int text) {
        HWND focus = drvfocus();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(topline(d, text), 0);
        ASSERT_TRUE(drvkey(VK_DOWN));
        EXPECT_EQ(topline(d, text), 1);
        ASSERT_TRUE(drvkey(VK_NEXT));
        int page = topline(d, text) - 1;
        EXPECT_GT(page, 1);
        ASSERT_TRUE(drvkey(VK_UP));
        EXPECT_EQ(topline(d, text), page);
        ASSERT_TRUE(drvkey(VK_END));
        int last = topline(d, text);
        EXPECT_GT(last, page + 1);
        ASSERT_TRUE(drvkey(VK_DOWN));  // no further than the end
        EXPECT_EQ(topline(d, text), last);
        ASSERT_TRUE(drvkey(VK_PRIOR));
        EXPECT_EQ(topline(d, text), last - page);
        ASSERT_TRUE(drvkey(VK_HOME));
        EXPECT_EQ(topline(d, text), 0);
        ASSERT_TRUE(drvkey(VK_UP));
        EXPECT_EQ(topline(d, text), 0);
        EXPECT_EQ(drvfocus(), focus);  // none of it moved the focus, nor typed into the text
        ASSERT_TRUE(drvkey(VK_RIGHT));
        EXPECT_NE(drvfocus(), focus);
        ASSERT_TRUE(drvkey(VK_LEFT));
        EXPECT_EQ(drvfocus(), focus);
    }
};

TEST_F(ReadKeysTest, ReadMailScrollsItsMessageFromTheKeyboard) {
    put(DB_MSG, {id(0), "Long", longtext(60), "M", "", "ALICE"});
    put(DB_ADRMSG, {"ALICE", id(0), "ALICE", "01/05/91", "10:00:00", "*"});
    run(&BoardPost);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/Read"));
    click(window("SC_NEWMAIL"), CMD_READ);
    HWND d = window("SC_READMAIL");
    checkkeys(d, ID_MESSAGE);
    EXPECT_EQ(drvitemtext(d, ID_MESSAGE), longtext(60));
    finish();
}

TEST_F(ReadKeysTest, ABulletinShownForReadingScrollsFromTheKeyboard) {
    put(DB_TOPIC, {id(0), "Alpha", "", ""});
    put(DB_MSG, {id(0), "Long", longtext(60), "B", "", "ALICE"});
    put(DB_TOPMSG, {id(0), id(0)});
    run(&BoardPost);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Read"));
    choose(window("SC_TOPICLIST"), "Alpha");
    choose(window("SC_MESSAGELIST"), "Long");
    HWND d = window("SC_MESSAGE");
    checkkeys(d, ID_BODY);
    EXPECT_EQ(drvitemtext(d, ID_BODY), longtext(60));
    finish();
}
