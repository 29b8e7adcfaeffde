// The bulletin window and the bulletin list: new bulletins with their topic links, changing and
// deleting under the record lock, and reading the bulletins of a topic.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"

static Record bulletin(long n, const char* title, const char* lock = "", const char* type = "B") {
    return {BoardTest::id(n), title, std::string("text of ") + title, type, lock, "bob"};
}

// Selects the entry with that text in one of the window's lists and presses the button.
static void move(HWND d, int listid, const std::string& text, int button) {
    std::vector<DRVITEM> items = drvlist(d, listid);
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].text == text) {
            ASSERT_TRUE(drvselect(d, listid, static_cast<int>(i)));
            ASSERT_TRUE(drvclick(drvcontrol(d, button)));
            return;
        }
    FAIL() << "no entry " << text;
}

class BulletinTest : public BoardTest {
   protected:
    void SetUp() override {
        BoardTest::SetUp();
        put(DB_TOPIC, {id(0), "Alpha", "", ""});
        put(DB_TOPIC, {id(1), "Beta", "", ""});
        put(DB_TOPIC, {id(2), "Gamma", "", ""});
    }
};

TEST_F(BulletinTest, ANewBulletinWithTwoTopicsGivesTwoLinks) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
    HWND d = window("SC_MESSAGE");
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_PICK_BULLETIN)));
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    move(d, ID_LIST, "Alpha", CMD_ADD);
    ASSERT_TRUE(drvdblclickitem(d, ID_LIST, 1));  // Gamma, after Alpha went
    EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Beta"}));
    ASSERT_TRUE(drvtypeinto(d, ID_BODY, "Lunch at noon"));
    click(d, CMD_SAVE);
    answer("Must Enter a Title ID");
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Lunch"));
    click(d, CMD_SAVE);
    // The box stays on top, and takes the keys, until it is answered.
    ASSERT_NE(drvbox(), nullptr);
    EXPECT_EQ(drvactive(), drvbox()->hwnd);
    answer("Save Successful");
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_TITLE));
    EXPECT_EQ(rows(DB_MSG), (std::vector<Record>{{id(0), "Lunch", "Lunch at noon", "B", "", "ALICE"}}));
    EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(0), id(0)}, {id(2), id(0)}}));
    // Empty again for the next bulletin.
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "");
    EXPECT_TRUE(texts(d, ID_RELATED).empty());
    EXPECT_EQ(texts(d, ID_LIST).size(), 3u);
    finish();
}

// The bulletin list of mode Open has every bulletin and no mail; the chosen bulletin is locked
// on disk before its window opens; Save replaces its links; Close clears the lock again.
TEST_F(BulletinTest, SaveInModeOpenReplacesTheLinksAndCloseReleasesTheLock) {
    put(DB_MSG, bulletin(0, "Picnic"));
    put(DB_MSG, bulletin(1, "A mail", "", "M"));
    put(DB_TOPMSG, {id(0), id(0)});
    put(DB_TOPMSG, {id(2), id(0)});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
    HWND list = window("SC_MESSAGELIST");
    EXPECT_EQ(texts(list, ID_LIST), (std::vector<std::string>{"Picnic"}));
    choose(list, "Picnic");
    HWND d = window("SC_MESSAGE");
    EXPECT_EQ(rows(DB_MSG)[0][MSGLOCKID], "ALICE");
    EXPECT_EQ(drvitemtext(d, ID_BODY), "text of Picnic");
    EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Alpha", "Gamma"}));
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Beta"}));
    move(d, ID_RELATED, "Gamma", CMD_REMOVE);
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Picnic moved"));
    click(d, CMD_SAVE);
    answer("Save Successful");
    EXPECT_EQ(rows(DB_MSG)[0], (Record{id(0), "Picnic moved", "text of Picnic", "B", "ALICE", "bob"}));
    EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(0), id(0)}}));
    click(d, CMD_CLOSE);
    EXPECT_EQ(rows(DB_MSG)[0][MSGLOCKID], "");
    finish();
}

TEST_F(BulletinTest, ABulletinLockedByAnotherUserIsShownButNotSavedOrDeleted) {
    struct Case {
        const PROGRAMDEF* program;
        const char *message, *deletemessage;  // they name the holder
    };
    for (const Case& c :
         {Case{&BoardAdmin, "Action failed!  Bulletin locked by bob", "Action failed!  Bulletin locked by bob"},
          Case{&BoardPost, "Save failed!  Bulletin locked by bob", "Delete failed!  Bulletin locked by bob"}}) {
        SCOPED_TRACE(c.message);
        put(DB_MSG, bulletin(0, "Picnic", "bob"));
        put(DB_TOPMSG, {id(1), id(0)});
        run(c.program);
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
        choose(window("SC_MESSAGELIST"), "Picnic");
        HWND d = window("SC_MESSAGE");
        EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Beta"}));
        move(d, ID_RELATED, "Beta", CMD_REMOVE);
        click(d, CMD_SAVE);
        answer(c.message);
        click(d, CMD_DELETE);
        answer("Are you sure you want to delete?", IDYES);
        answer(c.deletemessage);
        click(d, CMD_CLOSE);
        EXPECT_EQ(rows(DB_MSG), (std::vector<Record>{bulletin(0, "Picnic", "bob")}));
        EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(1), id(0)}}));
        finish();
        clear(DB_MSG);
        clear(DB_TOPMSG);
    }
}

TEST_F(BulletinTest, DeleteInModeOpenTakesTheLinksAndClosesTheWindow) {
    put(DB_MSG, bulletin(0, "Old news"));
    put(DB_MSG, bulletin(1, "Stays"));
    put(DB_TOPMSG, {id(0), id(0)});
    put(DB_TOPMSG, {id(1), id(0)});
    put(DB_TOPMSG, {id(0), id(1)});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
    choose(window("SC_MESSAGELIST"), "Old news");
    click(window("SC_MESSAGE"), CMD_DELETE);
    answer("Are you sure you want to delete?", IDYES);
    EXPECT_EQ(drvdialog("SC_MESSAGE"), nullptr);
    EXPECT_EQ(rows(DB_MSG), (std::vector<Record>{bulletin(1, "Stays")}));
    EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(0), id(1)}}));
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();
}

// Reading by topic: the bulletin list over the bulletin window, shown for each choice and
// hidden again; a mail that a topic link names is never listed.
TEST_F(BulletinTest, ReadingTheBulletinsOfATopic) {
    put(DB_MSG, bulletin(0, "First"));
    put(DB_MSG, bulletin(1, "Second"));
    put(DB_MSG, bulletin(2, "Private", "", "M"));
    put(DB_TOPMSG, {id(0), id(0)});
    put(DB_TOPMSG, {id(0), id(1)});
    put(DB_TOPMSG, {id(0), id(2)});
    put(DB_TOPMSG, {id(1), id(0)});
    run(&BoardPost);
    int instances = procinstancecount();
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Read"));
    choose(window("SC_TOPICLIST"), "Alpha");
    EXPECT_EQ(drvdialog("SC_TOPICLIST"), nullptr);
    HWND d = window("SC_MESSAGE");
    HWND list = window("SC_MESSAGELIST");
    EXPECT_EQ(ListWindow, list);
    EXPECT_TRUE(drvvisible(list));
    EXPECT_FALSE(drvenabled(d));
    EXPECT_EQ(texts(list, ID_LIST), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(rows(DB_TOPIC)[0][TOPICLOCKID], "");  // reading takes no lock

    choose(list, "First");
    EXPECT_FALSE(drvvisible(list));
    EXPECT_TRUE(drvenabled(d));
    // The keys go to the bulletin window again: "&Bulletin" has the focus.
    EXPECT_EQ(drvfocus(), drvcontrol(d, CMD_PICK_BULLETIN));
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "First");
    EXPECT_EQ(drvitemtext(d, ID_BODY), "text of First");
    EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Gamma"}));
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_SAVE)));
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_DELETE)));
    EXPECT_EQ(rows(DB_MSG)[0][MSGLOCKID], "");

    click(d, CMD_PICK_BULLETIN);
    EXPECT_TRUE(drvvisible(list));
    EXPECT_FALSE(drvenabled(d));
    click(list, CMD_CLOSE);  // Cancel: the window shows what it showed
    EXPECT_FALSE(drvvisible(list));
    EXPECT_TRUE(drvenabled(d));
    EXPECT_EQ(drvfocus(), drvcontrol(d, CMD_PICK_BULLETIN));
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "First");

    click(d, CMD_PICK_BULLETIN);
    ASSERT_TRUE(drvkey(VK_ESCAPE));  // as "&Cancel"
    EXPECT_FALSE(drvvisible(list));
    click(d, CMD_PICK_BULLETIN);
    choose(list, "Second");
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "Second");
    EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Alpha"}));

    click(d, CMD_CLOSE);
    EXPECT_EQ(drvdialog("SC_MESSAGE"), nullptr);
    EXPECT_EQ(drvdialog("SC_MESSAGELIST"), nullptr);
    EXPECT_EQ(ListWindow, nullptr);
    EXPECT_EQ(RecordWindow, nullptr);
    EXPECT_EQ(procinstancecount(), instances);
    finish();
}

TEST_F(BulletinTest, ATopicWithoutBulletinsLeavesTheWindowEmptyAndTheListHidden) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Read"));
    choose(window("SC_TOPICLIST"), "Beta");
    answer("End of file");
    HWND d = window("SC_MESSAGE");
    HWND list = window("SC_MESSAGELIST");
    EXPECT_FALSE(drvvisible(list));
    EXPECT_TRUE(drvenabled(d));
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "");
    EXPECT_TRUE(texts(d, ID_RELATED).empty());
    click(d, CMD_PICK_BULLETIN);
    answer("End of file");
    EXPECT_FALSE(drvvisible(list));
    click(d, CMD_CLOSE);
    finish();
}

// Equal titles, and a title that begins with another: the topic that leaves Topics List is the
// one with the related topic's ID.
TEST_F(BoardTest, RelatedTopicsLeaveTopicsListByTheirIds) {
    put(DB_TOPIC, {id(0), "Sales", "", ""});
    put(DB_TOPIC, {id(1), "Sales", "", ""});
    put(DB_TOPIC, {id(2), "Sales Europe", "", ""});
    put(DB_MSG, bulletin(0, "Figures"));
    put(DB_TOPMSG, {id(1), id(0)});
    put(DB_TOPMSG, {id(2), id(0)});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
    choose(window("SC_MESSAGELIST"), "Figures");
    HWND d = window("SC_MESSAGE");
    std::vector<DRVITEM> left = drvlist(d, ID_LIST);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text, "Sales");
    EXPECT_EQ(left[0].data, 0);
    EXPECT_EQ(texts(d, ID_RELATED), (std::vector<std::string>{"Sales", "Sales Europe"}));
    click(d, CMD_CLOSE);
    finish();
}

// A bulletin deleted after the list was filled, its ID given to a mail since: the mail is never
// opened in the bulletin window, nor locked.
TEST_F(BulletinTest, AnIdReusedByAMailOpensNothing) {
    put(DB_MSG, bulletin(0, "Old"));
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
    HWND list = window("SC_MESSAGELIST");
    erase(DB_MSG, id(0));
    put(DB_MSG, bulletin(0, "Private", "", "M"));
    choose(list, "Old");
    answer("Selection Not Found");
    EXPECT_EQ(drvdialog("SC_MESSAGE"), nullptr);
    EXPECT_EQ(rows(DB_MSG), (std::vector<Record>{bulletin(0, "Private", "", "M")}));
    click(list, CMD_CLOSE);
    finish();
}

// The related topics cannot take one more entry: the topic stays where it was, with its ID, and
// no block is freed in its name (its item data is the ID, not a block).
TEST_F(BulletinTest, ATopicThatTheOtherListCannotTakeStaysWithItsId) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
    HWND d = window("SC_MESSAGE");
    int full = 0, blocks = 0;
    drvcall([&] {
        HWND related = GetDlgItem(d, ID_RELATED);
        while (full < 100000 && SendMessage(related, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("~ filler")) >= 0)
            ++full;
        blocks = localheapblocks();
    });
    ASSERT_LT(full, 100000) << "the list never filled up";
    move(d, ID_LIST, "Beta", CMD_ADD);
    std::vector<DRVITEM> topics = drvlist(d, ID_LIST);
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ(topics[1].text, "Beta");
    EXPECT_EQ(topics[1].data, 1);
    int after = 0;
    drvcall([&] { after = localheapblocks(); });
    EXPECT_EQ(after, blocks);
    EXPECT_EQ(static_cast<int>(drvlist(d, ID_RELATED).size()), full);

    // With room again it moves, ID and all.
    drvcall([&] { SendDlgItemMessage(d, ID_RELATED, LB_DELETESTRING, 0, 0); });
    move(d, ID_LIST, "Beta", CMD_ADD);
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{"Alpha", "Gamma"}));
    std::vector<DRVITEM> related = drvlist(d, ID_RELATED);
    ASSERT_EQ(static_cast<int>(related.size()), full);
    EXPECT_EQ(related[0].text, "Beta");
    EXPECT_EQ(related[0].data, 1);
    finish();
}

// A record holds at most 32767 bytes: a longer text says so, by the field's name, and nothing is
// written.
TEST_F(BoardTest, ABulletinTextPastTheRecordLimitIsRefusedByName) {
    put(DB_TOPIC, {id(0), "News", "", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
    HWND d = window("SC_MESSAGE");
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Long"));
    std::string text(33000, 'x');
    drvcall([&] { SetDlgItemText(d, ID_BODY, text.c_str()); });
    click(d, CMD_SAVE);
    answer("Bulletin is too long to be stored");
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_EQ(drvitemtext(d, ID_BODY).size(), text.size());
    EXPECT_TRUE(rows(DB_MSG).empty());
    EXPECT_TRUE(problems(DB_MSG).empty());
    finishlosingtyped();
}

// One letter and 300 combining marks take one column in a terminal; the "MsgTitle" key cannot
// take their 601 bytes. Save says so by the field's name and writes nothing, however often it
// is tried: no record without its index entries, nothing for the check to find.
TEST_F(BoardTest, ASubjectTooLongForItsKeyIsRefusedByName) {
    std::string subject = "a";
    for (int i = 0; i < 300; i++) subject += "\xCC\x81";  // U+0301
    put(DB_TOPIC, {id(0), "News", "", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/New"));
    HWND d = window("SC_MESSAGE");
    drvcall([&] { SetDlgItemText(d, ID_TITLE, subject.c_str()); });
    ASSERT_EQ(drvitemtext(d, ID_TITLE), subject);
    for (int attempt = 0; attempt < 2; attempt++) {
        click(d, CMD_SAVE);
        answer("Subject is too long to be stored");
        EXPECT_EQ(drvbox(), nullptr);
    }
    EXPECT_EQ(drvitemtext(d, ID_TITLE), subject);
    EXPECT_TRUE(rows(DB_MSG).empty());
    EXPECT_TRUE(problems(DB_MSG).empty());
    finish();
}

// Escape does what the window's Close button does, from any field; in the lists as their Cancel.
TEST_F(BulletinTest, EscapeClosesTheTopicBulletinAndAddressWindows) {
    adduser("carol", "pw", "Carol Cole");
    run(&BoardAdmin);
    const struct {
        const char* item;
        const char* templ;
        int field;
    } cases[] = {
        {"File/Topic/New", "SC_TOPIC", ID_DESCRIPTION}, {"File/Bulletin/New", "SC_MESSAGE", ID_BODY},
        {"File/Bulletin/New", "SC_MESSAGE", ID_LIST},   {"File/Address/New", "SC_ADDRESS", ID_NAME},
        {"File/Topic/Open", "SC_TOPICLIST", 0},         {"File/Address/Open", "SC_ADDRESSLIST", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.field));
        ASSERT_TRUE(drvmenu(drvmainwindow(), c.item));
        HWND d = window(c.templ);
        ASSERT_NE(d, nullptr);
        if (c.field) {
            ASSERT_TRUE(drvclick(drvcontrol(d, c.field)));
        }
        ASSERT_TRUE(drvkey(VK_ESCAPE));
        EXPECT_EQ(drvdialog(c.templ), nullptr);
        EXPECT_EQ(status(), "Choose an item from the File menu.");
    }
    finish();
}
