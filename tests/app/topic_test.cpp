// The topic window and the topic list: IDs, saving under the record lock, deleting with the
// bulletin links, and choosing in the list.
#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "writefault.h"

static void newtopic(BoardTest* t, HWND d, const char* title, const char* description) {
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, title));
    ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, description));
    ASSERT_TRUE(drvclick(drvcontrol(d, CMD_SAVE)));
    (void)t;
}

TEST_F(BoardTest, NewTopicsAreNumberedFromZeroAndTheWindowEmptiesAfterEachSave) {
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
    HWND d = window("SC_TOPIC");
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_DELETE)));
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_LIST)));
    newtopic(this, d, "Canteen", "Menus and opening hours");
    answer("Save Successful");
    EXPECT_EQ(drvboxes().back().caption, " CONFIRMATION ");
    EXPECT_EQ(drvitemtext(d, ID_TITLE), "");
    EXPECT_EQ(drvitemtext(d, ID_DESCRIPTION), "");
    newtopic(this, d, "Canteen", "The same title again");
    answer("Save Successful");
    std::vector<Record> topics = rows(DB_TOPIC);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0], (Record{id(0), "Canteen", "Menus and opening hours", ""}));
    EXPECT_EQ(topics[1], (Record{id(1), "Canteen", "The same title again", ""}));

    // A blank title is refused and nothing is written.
    ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "   "));
    ASSERT_TRUE(drvclick(drvcontrol(d, CMD_SAVE)));
    answer("Must Enter a Title ID");
    EXPECT_EQ(rows(DB_TOPIC).size(), 2u);
    finish();
}

TEST_F(BoardTest, TheIdAfter99Is100AndSortsAfterIt) {
    put(DB_TOPIC, {id(99), "Old", "", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
    newtopic(this, window("SC_TOPIC"), "New", "");
    answer("Save Successful");
    std::vector<Record> topics = rows(DB_TOPIC);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[1][TOPICID], "     100");
    finish();
}

// Equal titles are told apart by their IDs: each entry opens its own topic, locked on disk
// before the window shows it; Save keeps the lock, Close clears it.
TEST_F(BoardTest, ChoosingLocksSaveKeepsTheLockAndCloseReleasesIt) {
    put(DB_TOPIC, {id(0), "Sales", "first", ""});
    put(DB_TOPIC, {id(1), "Sales", "second", ""});
    run(&BoardAdmin);
    for (int nth : {0, 1}) {
        SCOPED_TRACE(nth);
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
        HWND list = window("SC_TOPICLIST");
        EXPECT_EQ(texts(list, ID_LIST), (std::vector<std::string>{"Sales", "Sales"}));
        // Which entry comes first among equal texts is the list's; the item data names the record.
        long chosen = drvlist(list, ID_LIST)[static_cast<size_t>(nth)].data;
        choose(list, "Sales", nth);
        HWND d = window("SC_TOPIC");
        EXPECT_EQ(rows(DB_TOPIC)[static_cast<size_t>(chosen)][TOPICLOCKID], "ALICE");
        EXPECT_EQ(drvitemtext(d, ID_DESCRIPTION), chosen == 0 ? "first" : "second");
        ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "changed"));
        click(d, CMD_SAVE);
        answer("Save Successful");
        EXPECT_EQ(rows(DB_TOPIC)[static_cast<size_t>(chosen)], (Record{id(chosen), "Sales", "changed", "ALICE"}));
        click(d, CMD_CLOSE);
        EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
        EXPECT_EQ(rows(DB_TOPIC)[static_cast<size_t>(chosen)][TOPICLOCKID], "");
        EXPECT_EQ(status(), "Choose an item from the File menu.");
    }
    // "&List" goes back to the list, the lock released.
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Sales");
    click(window("SC_TOPIC"), CMD_LIST);
    EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
    EXPECT_NE(drvdialog("SC_TOPICLIST"), nullptr);
    for (const Record& r : rows(DB_TOPIC)) EXPECT_EQ(r[TOPICLOCKID], "");
    finish();
}

// Deleting the highest topic takes its three bulletin links and leaves the other topic's; the
// next new topic gets the deleted topic's ID again.
TEST_F(BoardTest, DeleteTakesTheTopicsLinksAndItsIdIsReused) {
    put(DB_TOPIC, {id(0), "Keep", "", ""});
    put(DB_TOPIC, {id(1), "Drop", "", ""});
    for (long m : {5, 6, 7}) put(DB_TOPMSG, {id(1), id(m)});
    put(DB_TOPMSG, {id(0), id(5)});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Drop");
    HWND d = window("SC_TOPIC");
    click(d, CMD_DELETE);
    answer("Are you sure you want to delete?", IDNO);
    EXPECT_EQ(rows(DB_TOPIC).size(), 2u);
    click(d, CMD_DELETE);
    EXPECT_EQ(drvbox()->caption, " WARNING ");
    answer("Are you sure you want to delete?", IDYES);
    EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Keep", "", ""}}));
    EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(0), id(5)}}));

    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
    newtopic(this, window("SC_TOPIC"), "Again", "");
    answer("Save Successful");
    EXPECT_EQ(rows(DB_TOPIC).back(), (Record{id(1), "Again", "", ""}));
    finish();
}

// Each write of Delete failing once in turn: the topic goes with every link of it, or Delete
// failed and the topic keeps them all.
TEST_F(BoardTest, AFailedWriteLeavesATopicWithAllItsLinksOrWithoutAny) {
    put(DB_TOPIC, {id(0), "Keep", "", ""});
    put(DB_TOPIC, {id(1), "Drop", "", ""});
    for (long m : {5, 6, 7}) put(DB_TOPMSG, {id(1), id(m)});
    put(DB_TOPMSG, {id(0), id(5)});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Drop");
    HWND d = window("SC_TOPIC");
    const std::vector<Record> topics = rows(DB_TOPIC), links = rows(DB_TOPMSG);
    long failed = 0;
    for (long nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        WriteFault fault;
        click(d, CMD_DELETE);
        fault.arm(nth);
        answer("Are you sure you want to delete?", IDYES);
        WriteFault::disarm();
        if (drvdialog("SC_TOPIC")) {
            ++failed;
            ASSERT_NE(drvbox(), nullptr);
            EXPECT_EQ(drvbox()->caption, " ERROR!! ");
            while (drvbox()) drvanswer(IDOK);
            EXPECT_EQ(rows(DB_TOPIC), topics);
            EXPECT_EQ(rows(DB_TOPMSG), links);
        } else {
            EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Keep", "", ""}}));
            EXPECT_EQ(rows(DB_TOPMSG), (std::vector<Record>{{id(0), id(5)}}));
            break;
        }
        ASSERT_TRUE(fault.fired);
        ASSERT_LT(nth, 400);
    }
    EXPECT_GT(failed, 3);  // the topic and each link failed once at least
    finish();
}

// Whether Save and Delete may go on is the lock as the file has it at that moment: a topic
// locked by another user when chosen, or whose lock another user holds since, is refused with
// the program's wording and left as it is, its lock included.
TEST_F(BoardTest, AnotherUsersLockRefusesSaveAndDeleteInEachProgramsWording) {
    struct Case {
        const PROGRAMDEF* program;
        bool lockedbefore;                    // else the lock changes after the topic was chosen
        const char *message, *deletemessage;  // they name the holder
    };
    const Case cases[] = {
        {&BoardAdmin, true, "Action failed!  Topic locked by bob", "Action failed!  Topic locked by bob"},
        {&BoardPost, true, "Save failed!  Topic locked by bob", "Delete failed!  Topic locked by bob"},
        {&BoardAdmin, false, "Action failed!  Topic locked by bob", "Action failed!  Topic locked by bob"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + std::string(c.lockedbefore ? " before" : " after"));
        put(DB_TOPIC, {id(0), "Shared", "as it was", c.lockedbefore ? "bob" : ""});
        run(c.program);
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
        choose(window("SC_TOPICLIST"), "Shared");
        HWND d = window("SC_TOPIC");
        EXPECT_EQ(drvitemtext(d, ID_DESCRIPTION), "as it was");
        if (!c.lockedbefore) change(DB_TOPIC, id(0), TOPICLOCKID, "bob");
        ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "mine now"));
        click(d, CMD_SAVE);
        answer(c.message);
        click(d, CMD_DELETE);
        answer("Are you sure you want to delete?", IDYES);
        answer(c.deletemessage);
        closerecord(d, true);  // the refused change is not saved
        EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(0), "Shared", "as it was", "bob"}}));
        finish();
        erase(DB_TOPIC, id(0));
    }
}

// A topic deleted after the list was filled is not there to open: never the next one in its
// place.
TEST_F(BoardTest, ATopicDeletedAfterTheListWasFilledOpensNothing) {
    put(DB_TOPIC, {id(0), "Gone", "", ""});
    put(DB_TOPIC, {id(1), "Next", "", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    HWND list = window("SC_TOPICLIST");
    erase(DB_TOPIC, id(0));
    choose(list, "Gone");
    answer("Selection Not Found");
    EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(1), "Next", "", ""}}));

    ASSERT_TRUE(drvkey(VK_ESCAPE));  // as "&Cancel"
    EXPECT_EQ(drvdialog("SC_TOPICLIST"), nullptr);
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();
}

// A topic deleted by another user while it is open: Save must not rewrite the record that
// follows it, and closing must not unlock it.
TEST_F(BoardTest, SaveOfATopicDeletedMeanwhileWritesNothing) {
    put(DB_TOPIC, {id(0), "Gone", "", ""});
    put(DB_TOPIC, {id(1), "Next", "", "bob"});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Gone");
    HWND d = window("SC_TOPIC");
    erase(DB_TOPIC, id(0));
    click(d, CMD_SAVE);
    answer("Save failed");
    click(d, CMD_DELETE);
    answer("Are you sure you want to delete?", IDYES);
    answer("Delete failed");
    click(d, CMD_CLOSE);
    EXPECT_EQ(rows(DB_TOPIC), (std::vector<Record>{{id(1), "Next", "", "bob"}}));
    finish();
}

// The topic and address lists over a record window (commands 300 and 304): Cancel takes only
// the list away; the record window takes input again and the main window still has it.
TEST_F(BoardTest, TopicAndAddressListsAsTheListWindowKeepTheRecordWindow) {
    struct Case {
        UINT command;
        const char* templ;
    };
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
    HWND record = window("SC_TOPIC");
    std::string title = drvtext(drvmainwindow());
    int instances = procinstancecount();
    for (const Case& c : {Case{CMD_SHOW_TOPIC_LIST, "SC_TOPICLIST"}, Case{CMD_SHOW_ADDRESS_LIST, "SC_ADDRESSLIST"}}) {
        SCOPED_TRACE(c.templ);
        drvcall([&] { PostMessage(hwndMain, UM_COMMAND, c.command, 0); });
        if (c.command == CMD_SHOW_TOPIC_LIST) answer("End of file");  // no topic yet
        HWND list = window(c.templ);
        EXPECT_EQ(ListWindow, list);
        EXPECT_FALSE(drvenabled(record));
        click(list, CMD_CLOSE);
        EXPECT_EQ(drvdialog(c.templ), nullptr);
        EXPECT_EQ(ListWindow, nullptr);
        EXPECT_EQ(RecordWindow, record);
        EXPECT_TRUE(drvenabled(record));
        EXPECT_EQ(drvtext(drvmainwindow()), title);
        EXPECT_EQ(procinstancecount(), instances);
    }
    click(record, CMD_CLOSE);
    EXPECT_EQ(RecordWindow, nullptr);
    EXPECT_EQ(procinstancecount(), instances - 1);
    finish();
}

// After the confirmation of a Save that keeps the window open, the keyboard is the window's
// again: its mnemonics work (seen in a terminal: Alt+C closed nothing).
TEST_F(BoardTest, TheKeyboardComesBackToTheTopicWindowAfterSave) {
    put(DB_TOPIC, {id(0), "Sales", "first", ""});
    run(&BoardAdmin);
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Sales");
    HWND d = window("SC_TOPIC");
    ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "changed"));
    ASSERT_TRUE(drvkey('S', KM_ALT));
    answer("Save Successful");
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_DESCRIPTION));
    ASSERT_TRUE(drvkey('C', KM_ALT));
    EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
    EXPECT_EQ(rows(DB_TOPIC)[0], (Record{id(0), "Sales", "changed", ""}));
    finish();
}

// IDs written by another tool, or damaged, may have any number of digits: one past eight is no
// ID of a record this system wrote, and choosing it opens nothing (in every list that lists IDs).
TEST_F(BoardTest, ATopicWithAThirteenDigitIdIsNotFound) {
    put(DB_TOPIC, {"1234567890123", "Huge", "", ""});
    put(DB_TOPIC, {"-12345678901", "Negative", "", ""});
    run(&BoardAdmin);
    for (const char* title : {"Huge", "Negative"}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
        HWND list = window("SC_TOPICLIST");
        choose(list, title);
        answer("Selection Not Found");
        EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
        click(list, CMD_CLOSE);
    }
    EXPECT_EQ(rows(DB_TOPIC)[0][TOPICLOCKID], "");
    finish();
}
