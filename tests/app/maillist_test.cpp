// The mail list: the mails the user sent, one of which goes into the send-mail window to be
// changed or deleted.
#include "mailstore.h"
#include "mailtest.h"

class MailListTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        putaddress("alice", "Alice Archer");
        putaddress("carol", "Carol Cole");
        putmessage(0, "Plans", "alice");
        putmessage(1, "Other", "carol");
        putmessage(2, "Notice", "alice", "B");  // a bulletin of hers
        putmessage(3, "Plans", "ALICE");        // the same subject again, the ID typed otherwise
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const Record& r : messages()) out.push_back(r[MSGMESSAGEID]);
        return out;
    }
};

TEST_F(MailListTest, ListsTheUsersMailsOnlyAndOpensTheOneChosen) {
    logonas("alice");
    HWND d = menu("File/Mail/Open", "SC_MAILLIST");
    EXPECT_EQ(drvtext(d), " Mail List    User alice ");
    EXPECT_EQ(status(), "Choose an item from the list.");
    std::vector<DRVITEM> items = drvlist(d, ID_LIST);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "Plans");
    EXPECT_EQ(items[1].text, "Plans");
    ASSERT_EQ(items[0].data + items[1].data, 3);  // 0 and 3, in either order
    int three = items[0].data == 3 ? 0 : 1;
    ASSERT_TRUE(drvdblclickitem(d, ID_LIST, three));
    HWND s = drvdialog("SC_MAIL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drvdialog("SC_MAILLIST"), nullptr);
    EXPECT_EQ(drvitemtext(s, ID_SUBJECT), "Plans");
    // The window holds the one chosen: deleting it takes 3 and leaves 0.
    click(s, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDYES);
    EXPECT_EQ(ids(), (std::vector<std::string>{msgid(0), msgid(1), msgid(2)}));
    finish();
}

TEST_F(MailListTest, CancelAndAUserWhoHasSentNothing) {
    logonas("carol");
    HWND d = menu("File/Mail/Open", "SC_MAILLIST");
    click(d, CMD_CLOSE);
    EXPECT_EQ(drvdialog("SC_MAILLIST"), nullptr);
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();

    putaddress("dave", "Dave Dunn");
    logonas("dave");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/Open"));
    expectbox("End of file", " ERROR!! ");
    d = drvdialog("SC_MAILLIST");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(drvlist(d, ID_LIST).empty());
    click(d, CMD_SELECT);
    expectbox("Selection Not Found", " ERROR!! ");
    finish();
}

// The list is not refreshed. What the chosen ID names by then is opened only when it is still a
// mail of the user's own: deleted, it is nothing; come back as another's mail or as her bulletin,
// it is not hers to change.
TEST_F(MailListTest, ChoosingOpensOnlyAMailOfTheUsersOwn) {
    logonas("alice");
    HWND d = menu("File/Mail/Open", "SC_MAILLIST");
    int zero = drvlist(d, ID_LIST)[0].data == 0 ? 0 : 1;
    ASSERT_TRUE(drvselect(d, ID_LIST, zero));
    drop(DB_MSG, &ixMsgId, {msgid(0)});
    click(d, CMD_SELECT);
    expectbox("Selection Not Found", " ERROR!! ");
    putmessage(0, "Carol's", "carol");
    click(d, CMD_SELECT);
    expectbox("Selection Not Found", " ERROR!! ");
    drop(DB_MSG, &ixMsgId, {msgid(0)});
    putmessage(0, "Her bulletin", "alice", "B");
    click(d, CMD_SELECT);
    expectbox("Selection Not Found", " ERROR!! ");
    EXPECT_EQ(drvdialog("SC_MAIL"), nullptr);
    EXPECT_EQ(drvdialog("SC_MAILLIST"), d);
    finish();
}
