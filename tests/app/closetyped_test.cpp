// Closing a record window that holds typed text not saved asks first, whichever way it closes:
// its Close, Escape, File Close, its List, another window chosen from the File menu. No keeps
// the window, the text and the focus; Yes closes it with no second question. Nothing typed,
// everything saved, or a window that only shows a record for reading: no question.
#include <functional>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailcontrols.h"
#include "mailstore.h"

namespace {

// Drives the windows in which records are written or read through their ways of closing, and
// checks when a confirmation box comes up. The first test crosses a table of windows with a table
// of ways: it opens a window, types into one field, closes and answers No, then closes the same
// way and answers Yes. Locks are read back from the database, so a record opened for update must
// stay locked after No and be free after Yes. Each round has to leave no record window behind,
// since the next one finds its window by template name. The second test covers the closings that
// must not ask.
struct RecordWindowCase {
    const char* name;
    const char* templ;
    int field;                          // typed into
    const char* list;                   // what List goes back to; nullptr: a new record, which has no List
    std::function<std::string()> lock;  // the record's lock as the file holds it
};

// A way's close function returns true once its click, key or menu command went through, not once
// the window is gone: it is asserted before No as well as before Yes.
struct Way {
    const char* name;
    int button;        // the button it clicks, which then has the focus; 0: the field keeps it
    bool update;       // only for a record opened for update
    const char* next;  // the window that takes its place; "list": the window's List
    std::function<bool(HWND)> close;
};

class CloseTypedTest : public BoardTest {
   protected:
    // The update cases open exactly these two records, Bob Baker's address and the topic Alpha, so
    // both must exist before the program runs.
    void SetUp() override {
        BoardTest::SetUp();
        adduser("bob", "b", "Bob Baker");
        put(DB_TOPIC, {id(0), "Alpha", "", ""});
    }
    // The question is on top: its look, then the answer.
    void question(int button) {
        // A failed ASSERT here leaves only this helper; the calling test goes on with its own
        // checks.
        const DRVBOX* box = drvbox();
        ASSERT_NE(box, nullptr) << "closed without a question";
        EXPECT_EQ(box->caption, " CONFIRMATION ");
        EXPECT_EQ(box->style & MB_DEFBUTTON2, static_cast<UINT>(MB_DEFBUTTON2)) << "No is the default";
        answer(CloseQuestion, button);
    }
    // The case name steers this function. The two update names are matched literally, and any
    // other name becomes part of a menu path, so "Mail" opens File/Mail/New. Renaming a case in
    // the table therefore changes what is opened.
    HWND open(const RecordWindowCase& w) {
        std::string name = w.name;
        if (name == "Topic opened for update") {
            EXPECT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
            choose(window("SC_TOPICLIST"), "Alpha");
        } else if (name == "Address opened for update") {
            return openaddress("Bob Baker");
        } else {
            EXPECT_TRUE(drvmenu(drvmainwindow(), ("File/" + name + "/New").c_str()));
        }
        return window(w.templ);
    }
};

TEST_F(CloseTypedTest, EveryWayOfClosingAsksAndNoKeepsTheText) {
    // Both lambdas read the database again at each call, so they give the lock as it stands then.
    // Row 0 is Alpha, the only topic, because the new topics typed in this test are never saved.
    auto topiclock = [this] { return rows(DB_TOPIC)[0][TOPICLOCKID]; };
    auto addresslock = [this] { return address("bob")[ADRLOCKID]; };
    // A nullptr in the last column makes an empty function, which is how the lock checks below are
    // skipped for new records.
    const RecordWindowCase windows[] = {
        {"Mail", "SC_MAIL", ID_MESSAGE, nullptr, nullptr},
        {"Bulletin", "SC_MESSAGE", ID_BODY, nullptr, nullptr},
        {"Topic", "SC_TOPIC", ID_DESCRIPTION, nullptr, nullptr},
        {"Address", "SC_ADDRESS", ID_NAME, nullptr, nullptr},
        {"Topic opened for update", "SC_TOPIC", ID_DESCRIPTION, "SC_TOPICLIST", topiclock},
        {"Address opened for update", "SC_ADDRESS", ID_NAME, "SC_ADDRESSLIST", addresslock},
    };
    const Way ways[] = {
        {"Close", CMD_CLOSE, false, nullptr, [](HWND d) { return drvclick(drvcontrol(d, CMD_CLOSE)); }},
        {"Escape", 0, false, nullptr, [](HWND) { return drvkey(VK_ESCAPE); }},
        {"File/Close", 0, false, nullptr, [](HWND) { return drvmenu(drvmainwindow(), "File/Close"); }},
        {"File/Topic/Open", 0, false, "SC_TOPICLIST", [](HWND) { return drvmenu(drvmainwindow(), "File/Topic/Open"); }},
        {"List", CMD_LIST, true, "list", [](HWND d) { return drvclick(drvcontrol(d, CMD_LIST)); }},
    };
    run(&BoardAdmin);
    for (const RecordWindowCase& w : windows)
        for (const Way& way : ways) {
            // A new record has no List button, so four of the thirty pairs drop out and 26 are
            // run.
            if (way.update && !w.list) continue;
            SCOPED_TRACE(std::string(w.name) + ", " + way.name);
            HWND d = open(w);
            ASSERT_NE(d, nullptr);
            ASSERT_TRUE(drvtypeinto(d, w.field, "half written"));
            // The handle and the title are taken before closing, to be compared with what is there
            // after No.
            HWND field = drvcontrol(d, w.field);
            std::string title = drvtext(drvmainwindow());

            ASSERT_TRUE(way.close(d));
            question(IDNO);
            // The same handle, not just the same template: the window must have stayed, not been
            // closed and opened again.
            EXPECT_EQ(drvdialog(w.templ), d);
            EXPECT_EQ(drvitemtext(d, w.field), "half written");
            // Clicking Close or List moves the focus to that button, and the box must give it back
            // there. Escape and the menu leave it in the field.
            EXPECT_EQ(drvfocus(), way.button ? drvcontrol(d, way.button) : field);
            EXPECT_TRUE(drvenabled(d));
            EXPECT_EQ(drvtext(drvmainwindow()), title);
            if (w.lock) {
                EXPECT_EQ(w.lock(), "ALICE");
            }

            // The text was kept by the No, so the same way of closing must ask again.
            ASSERT_TRUE(way.close(d));
            question(IDYES);
            // The message reads the box only when the check fails, that is when there is a box, so
            // the null pointer is not followed on success.
            EXPECT_EQ(drvbox(), nullptr) << "asked twice: " << drvbox()->text;
            EXPECT_EQ(drvdialog(w.templ), nullptr);
            if (w.lock) {
                EXPECT_EQ(w.lock(), "");
            }
            // For List the window comes from the case: SC_TOPICLIST for the topic, SC_ADDRESSLIST
            // for the address. Escape then closes it unasked, so that the next round starts with
            // no list open.
            if (const char* next = way.next) {
                HWND list = window(std::string(next) == "list" ? w.list : next);
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(drvkey(VK_ESCAPE));
                EXPECT_EQ(drvbox(), nullptr);
            }
            // Fatal on purpose: a window left open would be taken for the next round's.
            ASSERT_EQ(drvdialog(w.templ), nullptr);
        }
    finish();
}

TEST_F(CloseTypedTest, NothingTypedSavedOrOnlyReadClosesUnasked) {
    // Message 0 is mail linked to ALICE, for the Read Mail part. Message 1 is a bulletin tied to
    // topic 0, Alpha, through DB_TOPMSG, which is how the last part reaches it.
    put(DB_MSG, {id(0), "Notes", "Read me", "M", "", "ALICE"});
    put(DB_ADRMSG, {"ALICE", id(0), "ALICE", "01/05/91", "10:00:00", "*"});
    put(DB_MSG, {id(1), "News", "Read me too", "B", "", "ALICE"});
    put(DB_TOPMSG, {id(0), id(1)});
    run(&BoardAdmin);
    for (const char* kind : {"Mail", "Bulletin", "Topic", "Address"}) {
        SCOPED_TRACE(std::string("nothing typed: ") + kind);
        ASSERT_TRUE(drvmenu(drvmainwindow(), (std::string("File/") + kind + "/New").c_str()));
        ASSERT_TRUE(drvkey(VK_ESCAPE));
        EXPECT_EQ(drvbox(), nullptr);
    }
    {
        SCOPED_TRACE("saved, then typed again");
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/New"));
        HWND d = window("SC_TOPIC");
        ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Beta"));
        click(d, CMD_SAVE);
        answer("Save Successful");
        // Save leaves the window open, and typing after it counts as unsaved again, so the Escape
        // below must ask.
        ASSERT_TRUE(drvtypeinto(d, ID_TITLE, "Gamma"));
        ASSERT_TRUE(drvkey(VK_ESCAPE));
        question(IDYES);
        EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
        HWND list = window("SC_TOPICLIST");
        // The topic is listed as Beta, the saved title; Gamma was given up with the Yes.
        choose(list, "Beta");
        d = window("SC_TOPIC");
        ASSERT_TRUE(drvtypeinto(d, ID_DESCRIPTION, "changed"));
        click(d, CMD_SAVE);
        answer("Save Successful");
        // Here nothing was typed after the save, so Close goes through without a question, unlike
        // the round with Gamma.
        click(d, CMD_CLOSE);
        EXPECT_EQ(drvbox(), nullptr);
        EXPECT_EQ(drvdialog("SC_TOPIC"), nullptr);
    }
    {
        SCOPED_TRACE("Read Mail");
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Mail/Read"));
        click(window("SC_NEWMAIL"), CMD_READ);
        ASSERT_NE(window("SC_READMAIL"), nullptr);
        ASSERT_TRUE(drvkey(VK_ESCAPE));
        EXPECT_EQ(drvbox(), nullptr);
        EXPECT_EQ(drvdialog("SC_READMAIL"), nullptr);
    }
    {
        SCOPED_TRACE("a bulletin read from its topic");
        ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Read"));
        choose(window("SC_TOPICLIST"), "Alpha");
        choose(window("SC_MESSAGELIST"), "News");
        HWND d = window("SC_MESSAGE");
        // SC_MESSAGE is also the window for writing a bulletin. Its body is filled here, but by
        // the program, and that must not count as typing.
        EXPECT_EQ(drvitemtext(d, ID_BODY), "Read me too");
        click(d, CMD_CLOSE);
        EXPECT_EQ(drvbox(), nullptr);
        EXPECT_EQ(drvdialog("SC_MESSAGE"), nullptr);
    }
    finish();
}

}  // namespace
