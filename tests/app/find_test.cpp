// Find: the words typed, what holds all of them listed newest first, and one found record shown
// for reading; the user's own mail (in-tray and sent) or every bulletin.
#include <algorithm>

#include "backend.h"
#include "finddialogs.h"
#include "mailtest.h"

// Runs the search from the words dialog through the list of finds to the record shown for reading,
// and checks that each step back returns to the window before. The fixture stores five messages
// and ties the four mails to their receivers by links, so that one word, budget, separates a
// user's own mail from others' mail and from bulletins. The tests add messages or remove users
// before logging on, then work the dialogs as a user would.
class FindTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        putaddress("alice", "Alice Archer");
        putaddress("bob", "Bob Baker");
        putaddress("carol", "Carol Cole");
        // For bob, budget must match message 0 by its subject, 1 by its text in capitals and 2 as
        // mail he sent. Message 3 went from carol to alice and 4 is a bulletin, so neither may
        // show in his mail.
        putmessage(0, "Budget 1990", "carol", "M", "The numbers for the year.");
        putmessage(1, "Lunch", "alice", "M", "About the BUDGET: lunch first.");
        putmessage(2, "Re: Budget", "bob", "M", "Fine by me.");
        putmessage(3, "Budget secret", "carol", "M", "For alice only.");
        putmessage(4, "Budget bulletin", "carol", "B", "Pinned to the board.");
        // A link names the receiver, the message, the sender, the date and time, and a flag.
        // Message 2 is linked to carol only, so bob's sent mail has to be found through its
        // sender.
        putlink("bob", 0, "carol", "12/24/90", "08:00:00", " ");
        putlink("bob", 1, "alice", "01/05/91", "10:00:00", "*");
        putlink("carol", 2, "bob", "01/06/91", "11:15:00", " ");
        putlink("alice", 3, "carol", "01/07/91", "12:00:00", "*");
    }
    // Types the words into the Find dialog and chooses Find.
    void find(HWND d, const char* words) {
        // The dialog stays open behind the list, so a test can call this again on the same handle
        // with other words.
        ASSERT_TRUE(drvtypeinto(d, ID_FINDWORDS, words));
        click(d, CMD_CONTINUE);
    }
};

TEST_F(FindTest, TheUsersMailHoldingTheWordsIsListedNewestFirstAndShownForReading) {
    logonas("bob");
    ASSERT_TRUE(drvkey('F', KM_CTRL));  // the key, with nothing open: mail
    HWND d = drvdialog("SC_FIND");
    ASSERT_NE(d, nullptr);
    find(d, "budget");
    HWND list = drvdialog("SC_FINDLIST");
    ASSERT_NE(list, nullptr);
    // Another's mail and the bulletin are not the user's mail; the newest comes first.
    EXPECT_EQ(texts(list, ID_LIST),
              (std::vector<std::string>{"01/06/91\t-> carol\tRe: Budget", "01/05/91\talice\tLunch",
                                        "12/24/90\tcarol\tBudget 1990"}));
    // The count covers received and sent mail together: messages 0, 1 and 2.
    EXPECT_EQ(drvitemtext(list, ID_FINDCOUNT), "Your mail: 3 found, newest first");

    // The date picks the middle row, Lunch, which holds the word only in its text.
    select(list, ID_LIST, "01/05/91");
    click(list, CMD_SELECT);
    HWND shown = drvdialog("SC_FINDSHOW");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(drvitemtext(shown, ID_FROM), "Alice Archer");
    EXPECT_EQ(drvitemtext(shown, ID_FINDTO), "Bob Baker");
    EXPECT_EQ(drvitemtext(shown, ID_DATE), "01/05/91");
    EXPECT_EQ(drvitemtext(shown, ID_TIME), "10:00:00");
    EXPECT_EQ(drvitemtext(shown, ID_SUBJECT), "Lunch");
    EXPECT_EQ(drvitemtext(shown, ID_MESSAGE), "About the BUDGET: lunch first.");
    ASSERT_TRUE(drvtype("x"));  // read-only: typing changes nothing
    EXPECT_EQ(drvitemtext(shown, ID_MESSAGE), "About the BUDGET: lunch first.");
    click(shown, CMD_CANCEL);
    EXPECT_EQ(drvdialog("SC_FINDSHOW"), nullptr);
    click(list, CMD_CANCEL);  // back to the words, to try others
    EXPECT_EQ(drvitemtext(d, ID_FINDWORDS), "budget");
    click(d, CMD_CANCEL);
    EXPECT_EQ(drvdialog("SC_FIND"), nullptr);
    // Found and read, the mail is as new as it was.
    std::vector<Record> all = links();
    // The whole link is compared, so a changed date, time or flag fails as much as a missing link.
    EXPECT_NE(std::find(all.begin(), all.end(), Record{"bob", msgid(1), "alice", "01/05/91", "10:00:00", "*"}),
              all.end());
    finish();
}

TEST_F(FindTest, BulletinsAreFoundFromTheBulletinMenu) {
    // This one lacks the word budget and must stay out of the first list; the second search is for
    // it.
    putmessage(5, "Ferien", "alice", "B", "Die GRÜSSE aus Köln.");
    // With an empty text it can be found by its subject alone, where a comma follows the word.
    putmessage(6, "Budget, again", "alice", "B", "");
    logonas("bob");
    HWND d = menu("File/Bulletin/Find...", "SC_FIND");
    find(d, "budget");
    HWND list = drvdialog("SC_FINDLIST");
    ASSERT_NE(list, nullptr);
    // Bulletins are listed with an empty date column, and message 6 comes before message 4.
    EXPECT_EQ(texts(list, ID_LIST), (std::vector<std::string>{"\talice\tBudget, again", "\tcarol\tBudget bulletin"}));
    click(list, CMD_CANCEL);
    // Small letters must find GRÜSSE, so ü has to match Ü and ß has to match SS.
    find(d, "grüße köln");
    list = drvdialog("SC_FINDLIST");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(drvdblclickitem(list, ID_LIST, 0));
    HWND shown = drvdialog("SC_FINDSHOW");
    ASSERT_NE(shown, nullptr);
    // A bulletin shows the sender's user ID here, where mail shows the full name.
    EXPECT_EQ(drvitemtext(shown, ID_FROM), "alice");
    EXPECT_EQ(drvitemtext(shown, ID_MESSAGE), "Die GRÜSSE aus Köln.");
    // One Escape for each open window: the record, the list, then the words.
    ASSERT_TRUE(drvkey(VK_ESCAPE));
    ASSERT_TRUE(drvkey(VK_ESCAPE));
    ASSERT_TRUE(drvkey(VK_ESCAPE));
    EXPECT_EQ(drvdialog("SC_FIND"), nullptr);
    finish();
}

TEST_F(FindTest, NoWordsOrNothingFoundIsSaidAndTheWordsStay) {
    logonas("bob");
    HWND d = menu("File/Mail/Find...", "SC_FIND");
    find(d, "  ");
    expectbox("Type the words to find", " WARNING ");
    // Budget alone would find mail, but april is in none of it, so this fails unless all the words
    // are required.
    find(d, "budget april");
    expectbox("Nothing holds all these words", " CONFIRMATION ");
    EXPECT_EQ(drvdialog("SC_FINDLIST"), nullptr);
    EXPECT_NE(drvdialog("SC_FIND"), nullptr);
    click(d, CMD_CANCEL);
    finish();
}

TEST_F(FindTest, TheKeyFindsNothingWhileItsMenuIsGrey) {
    winini({"DBPath=" + dir, "BootstrapUserId=TALVO"});
    // The three users from SetUp must go, or talvo would not be the first user and the menus would
    // not be grey.
    drop(DB_ADDRESS, &ixAdrId, {"alice"});
    drop(DB_ADDRESS, &ixAdrId, {"bob"});
    drop(DB_ADDRESS, &ixAdrId, {"carol"});
    start(&MailPost);
    logon("talvo", "any");  // the first user: Mail and Bulletin are grey
    ASSERT_TRUE(drvkey('F', KM_CTRL));
    EXPECT_EQ(drvdialog("SC_FIND"), nullptr);
    finish();
}
