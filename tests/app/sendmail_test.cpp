// The send-mail window: writing a mail to chosen addresses, and changing or deleting one sent
// before.
#include "mailstore.h"
#include "osfile.h"
#include "mailtest.h"
#include "writefault.h"

typedef std::vector<std::pair<std::string, std::string>> Entries;

static const Entries everyone = {
    {"Alice Archer", "alice"}, {"Bob Baker", "bob"}, {"Carol Cole", "carol"}, {"Dave Dunn", "dave"}};

class SendMailTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        putaddress("carol", "Carol Cole");
        putaddress("alice", "Alice Archer");
        putaddress("dave", "Dave Dunn");
        putaddress("bob", "Bob Baker");
    }
    void add(HWND d, const std::string& name) {
        select(d, ID_ADDRESSES, name);
        click(d, CMD_ADD);
    }
    // The confirmation, on top of the window (which clears itself meanwhile).
    void sent() {
        ASSERT_NE(drvbox(), nullptr);
        EXPECT_EQ(drvactive(), drvbox()->hwnd);
        expectbox("Send Successful", " CONFIRMATION ");
    }
    // Alice's mail 0 "Plans" to bob (read) and carol (unread), and carol's mail 1 to bob; alice
    // then opens her mail from the mail list.
    HWND openplans() {
        putmessage(0, "Plans", "alice", "M", "Old text");
        putlink("bob", 0, "alice", "12/24/90", "08:00:00", " ");
        putlink("carol", 0, "alice", "12/24/90", "08:00:00", "*");
        putmessage(1, "Other", "carol");
        putlink("bob", 1, "carol", "12/25/90", "07:00:00", "*");
        logonas("alice");
        HWND list = menu("File/Mail/Open", "SC_MAILLIST");
        EXPECT_EQ(texts(list, ID_LIST), std::vector<std::string>{"Plans"});
        click(list, CMD_SELECT);
        HWND d = drvdialog("SC_MAIL");
        EXPECT_NE(d, nullptr);
        return d;
    }
    Record other() { return {msgid(1), "Other", "", "M", "", "carol"}; }
    Record otherlink() { return {"bob", msgid(1), "carol", "12/25/90", "07:00:00", "*"}; }
};

TEST_F(SendMailTest, BlankSubjectOrNoRecipientWritesNothing) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "   "));
    add(d, "Bob");
    click(d, CMD_SAVE);
    expectbox("Must Enter a Title ID", " ERROR!! ");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Lunch"));
    select(d, ID_SENDTO, "Bob");
    click(d, CMD_REMOVE);
    click(d, CMD_SAVE);
    expectbox("Address Required", " ERROR!! ");
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(links().empty());
    finishlosingtyped();
}

TEST_F(SendMailTest, MailToThreeRecipientsThenTheWindowIsEmptyAgain) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    EXPECT_EQ(drvtext(d), " Send Mail    User alice ");
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_SUBJECT));
    EXPECT_EQ(entries(d, ID_ADDRESSES), everyone);
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_DELETE)));
    EXPECT_FALSE(drvenabled(drvcontrol(d, CMD_LIST)));
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Lunch at noon"));
    ASSERT_TRUE(drvtypeinto(d, ID_MESSAGE, "Bring your plate."));
    select(d, ID_ADDRESSES, "Dave");
    ASSERT_TRUE(drvdblclickitem(d, ID_ADDRESSES, drvlistsel(d, ID_ADDRESSES)));
    add(d, "Bob");
    add(d, "Carol");
    EXPECT_EQ(entries(d, ID_SENDTO), (Entries{{"Bob Baker", "bob"}, {"Carol Cole", "carol"}, {"Dave Dunn", "dave"}}));
    EXPECT_EQ(entries(d, ID_ADDRESSES), (Entries{{"Alice Archer", "alice"}}));
    click(d, CMD_SAVE);
    sent();
    EXPECT_EQ(messages(), (std::vector<Record>{{msgid(0), "Lunch at noon", "Bring your plate.", "M", "", "alice"}}));
    std::vector<Record> expected;
    for (const char* user : {"bob", "carol", "dave"})
        expected.push_back({user, msgid(0), "alice", "01/05/91", "09:30:00", "*"});
    EXPECT_EQ(links(), expected);

    // Ready for the next mail: empty, every address back, the focus on the subject.
    EXPECT_EQ(drvitemtext(d, ID_SUBJECT), "");
    EXPECT_EQ(drvitemtext(d, ID_MESSAGE), "");
    EXPECT_TRUE(drvlist(d, ID_SENDTO).empty());
    EXPECT_EQ(entries(d, ID_ADDRESSES), everyone);
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_SUBJECT));
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Second"));
    add(d, "Bob");
    clockat(12, 31, 2000, 23, 59, 58);
    click(d, CMD_SAVE);
    sent();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1][MSGMESSAGEID], msgid(1));
    EXPECT_EQ(links()[1], (Record{"bob", msgid(1), "alice", "12/31/00", "23:59:58", "*"}));
    finish();
}

TEST_F(SendMailTest, AnAddressMovesWithItsUserIdAndNamesEqualButForCaseGoOnlyOnce) {
    putaddress("ed", "Ed Eel");
    putaddress("ed2", "ED EEL");
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    Entries all = entries(d, ID_ADDRESSES);
    add(d, "Carol");
    EXPECT_EQ(entries(d, ID_SENDTO), (Entries{{"Carol Cole", "carol"}}));
    ASSERT_TRUE(drvdblclickitem(d, ID_SENDTO, 0));
    EXPECT_EQ(entries(d, ID_ADDRESSES), all);
    EXPECT_TRUE(drvlist(d, ID_SENDTO).empty());

    add(d, "Ed Eel");
    Entries sendto = entries(d, ID_SENDTO);
    Entries addresses = entries(d, ID_ADDRESSES);
    add(d, "ED EEL");
    EXPECT_EQ(entries(d, ID_SENDTO), sendto);
    EXPECT_EQ(entries(d, ID_ADDRESSES), addresses);
    finish();
}

// Whatever the window did, closing it gives back every block and the procedure instance.
TEST_F(SendMailTest, ClosingGivesBackEveryBlock) {
    putmessage(0, "Plans", "carol");
    putlink("alice", 0, "carol", "12/24/90", "08:00:00", "*");
    logonas("alice");
    int blocks = 0, instances = 0;
    drvcall([&] { blocks = localheapblocks(), instances = procinstancecount(); });
    HWND d = menu("File/Mail/New", "SC_MAIL");
    add(d, "Bob");
    add(d, "Dave");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Hello"));
    click(d, CMD_SAVE);
    sent();
    add(d, "Carol");
    click(d, CMD_CLOSE);
    // A reply sets the subject aside, takes it over and frees it.
    HWND inbox = menu("File/Mail/Read", "SC_NEWMAIL");
    click(inbox, CMD_REPLY);
    ASSERT_NE(drvdialog("SC_MAIL"), nullptr);
    EXPECT_EQ(drvitemtext(drvdialog("SC_MAIL"), ID_SUBJECT), "Plans");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Close"));
    int after = 0, afterinstances = 0;
    drvcall([&] { after = localheapblocks(), afterinstances = procinstancecount(); });
    EXPECT_EQ(after, blocks);
    EXPECT_EQ(afterinstances, instances);
    finish();
}

TEST_F(SendMailTest, SendInModeOpenReplacesTheRecipients) {
    HWND d = openplans();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(status(), "Update the information.");
    EXPECT_EQ(drvitemtext(d, ID_SUBJECT), "Plans");
    EXPECT_EQ(drvitemtext(d, ID_MESSAGE), "Old text");
    EXPECT_EQ(entries(d, ID_SENDTO), (Entries{{"Bob Baker", "bob"}, {"Carol Cole", "carol"}}));
    EXPECT_EQ(entries(d, ID_ADDRESSES), (Entries{{"Alice Archer", "alice"}, {"Dave Dunn", "dave"}}));
    EXPECT_TRUE(drvenabled(drvcontrol(d, CMD_DELETE)));
    select(d, ID_SENDTO, "Carol");
    click(d, CMD_REMOVE);
    add(d, "Dave");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Plans for Monday"));
    clockat(1, 6, 1991, 14, 5, 9);
    click(d, CMD_SAVE);
    sent();
    EXPECT_EQ(messages(), (std::vector<Record>{{msgid(0), "Plans for Monday", "Old text", "M", "", "alice"}, other()}));
    // Bob had read it: it is new to him again. Carol lost it; Dave has it.
    EXPECT_EQ(links(), (std::vector<Record>{{"bob", msgid(0), "alice", "01/06/91", "14:05:09", "*"},
                                            otherlink(),
                                            {"dave", msgid(0), "alice", "01/06/91", "14:05:09", "*"}}));
    EXPECT_EQ(drvitemtext(d, ID_SUBJECT), "Plans for Monday");  // still showing the mail
    finish();
}

TEST_F(SendMailTest, DeleteInModeOpenRemovesTheMessageWithAllItsLinks) {
    HWND d = openplans();
    ASSERT_NE(d, nullptr);
    click(d, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDNO);
    EXPECT_EQ(messages().size(), 2u);
    click(d, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDYES);
    EXPECT_EQ(messages(), std::vector<Record>{other()});
    EXPECT_EQ(links(), std::vector<Record>{otherlink()});
    EXPECT_EQ(drvdialog("SC_MAIL"), nullptr);
    EXPECT_EQ(RecordWindow, nullptr);
    EXPECT_EQ(status(), "Choose an item from the File menu.");
    finish();
}

// The mail was deleted meanwhile from another workstation: a find for it stands on the next
// message, carol's, which neither Send nor Delete may touch.
TEST_F(SendMailTest, SendAndDeleteInModeOpenTouchOnlyTheMessageItself) {
    HWND d = openplans();
    ASSERT_NE(d, nullptr);
    drop(DB_MSG, &ixMsgId, {msgid(0)});
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Overwritten?"));
    click(d, CMD_SAVE);
    expectbox("Send failed", " ERROR!! ");
    click(d, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDYES);
    expectbox("Delete failed", " ERROR!! ");
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_EQ(messages(), std::vector<Record>{other()});
    EXPECT_EQ(links().size(), 3u);  // the old links stay
    EXPECT_EQ(links()[1], otherlink());
    finishlosingtyped();
}

// A recipient whose address is gone: the find stands on the next address, another user's, who
// must not appear in Send to.
TEST_F(SendMailTest, OnlyRecipientsWithTheirOwnAddressAreShown) {
    putaddress("bobby", "Bobby Bell");
    putmessage(0, "Plans", "alice");
    putlink("bo", 0, "alice", "12/24/90", "08:00:00", "*");
    putlink("carol", 0, "alice", "12/24/90", "08:00:00", "*");
    logonas("alice");
    HWND list = menu("File/Mail/Open", "SC_MAILLIST");
    click(list, CMD_SELECT);
    HWND d = drvdialog("SC_MAIL");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(entries(d, ID_SENDTO), (Entries{{"Carol Cole", "carol"}}));
    EXPECT_EQ(texts(d, ID_ADDRESSES),
              (std::vector<std::string>{"Alice Archer", "Bob Baker", "Bobby Bell", "Dave Dunn"}));
    finish();
}

// Fails the nth read of a record's length word (two bytes) from the arming on: a read error of
// the moment, as a network share gives one, after which the same record reads again.
struct LengthReadFault {
    long nth = 0, seen = 0, fired = 0;
    static long hook(OsOp op, int, size_t count, void* context) {
        auto* f = static_cast<LengthReadFault*>(context);
        if (op != OS_READ || count != 2 || ++f->seen != f->nth) return 0;
        f->fired++;
        return -1;
    }
};

// A link that cannot be read is not known to be the mail's: removing the links stops there, and
// the link under the cursor, which may be the next message's, stays. Every length read of Send
// in turn fails once.
TEST_F(SendMailTest, ReplacingTheLinksNeverTakesAnotherMessagesLink) {
    putmessage(0, "Plans", "alice");
    putlink("bob", 0, "alice", "12/24/90", "08:00:00", "*");
    putmessage(1, "Other", "carol");
    putlink("carol", 1, "carol", "12/25/90", "07:00:00", "*");
    logonas("alice");
    HWND list = menu("File/Mail/Open", "SC_MAILLIST");
    click(list, CMD_SELECT);
    HWND d = drvdialog("SC_MAIL");
    ASSERT_NE(d, nullptr);
    for (long nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        for (const Record& r : links()) drop(DB_ADRMSG, &ixAdrMsg, {r[ADRMSGUSERID], r[ADRMSGMESSAGEID]});
        putlink("bob", 0, "alice", "12/24/90", "08:00:00", "*");
        putlink("carol", 1, "carol", "12/25/90", "07:00:00", "*");
        LengthReadFault fault;
        fault.nth = nth;
        ossetfaulthook(&LengthReadFault::hook, &fault);
        drvclick(drvcontrol(d, CMD_SAVE));
        ossetfaulthook(nullptr, nullptr);
        while (drvbox()) drvanswer(IDOK);  // success or the failure and the engine's message
        EXPECT_EQ(find(DB_ADRMSG, &ixAdrMsg, {"carol", msgid(1)}), ISAM_EXACT);
        if (!fault.fired) break;  // every read of Send has failed once
        ASSERT_LT(nth, 100);
    }
    finish();
}

// Send to cannot take one more entry: the address stays in Addresses with its block, which is
// neither freed nor lost.
TEST_F(SendMailTest, AnAddressThatSendToCannotTakeStaysWithItsBlock) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    int full = 0, blocks = 0;
    drvcall([&] {
        HWND sendto = GetDlgItem(d, ID_SENDTO);
        while (full < 100000 &&
               SendMessage(sendto, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("~ filler")) >= 0)
            ++full;
        blocks = localheapblocks();
    });
    ASSERT_LT(full, 100000) << "the list never filled up";
    add(d, "Bob");
    EXPECT_EQ(entries(d, ID_ADDRESSES), everyone);
    int after = 0;
    drvcall([&] { after = localheapblocks(); });
    EXPECT_EQ(after, blocks);
    drvcall([&] { SendDlgItemMessage(d, ID_SENDTO, LB_RESETCONTENT, 0, 0); });
    add(d, "Bob");
    EXPECT_EQ(entries(d, ID_SENDTO), (Entries{{"Bob Baker", "bob"}}));
    finish();
}

namespace {
TEST_F(SendMailTest, ShiftTabStepsBackThroughTheFields) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    EXPECT_EQ(drvfocus(), drvcontrol(d, ID_SUBJECT));
    std::vector<HWND> forward{drvfocus()};
    for (int i = 0; i < 4; ++i) {
        drvkey(VK_TAB);
        forward.push_back(drvfocus());
    }
    for (int i = 4; i > 0; --i) {
        drvkey(VK_TAB, KM_SHIFT);
        EXPECT_EQ(drvfocus(), forward[static_cast<size_t>(i - 1)]) << "step back from " << i;
    }
    finish();
}
}  // namespace

// One letter and 300 combining marks take one column but 601 bytes: more than the "MsgTitle" key
// takes (the field takes fewer from the keyboard; the program may put in more). The send is
// refused before anything is written, naming the field; the window keeps it.
TEST_F(SendMailTest, ASubjectTooLongForItsKeyIsRefusedBeforeAnythingIsWritten) {
    std::string subject = "a";
    for (int i = 0; i < 300; i++) subject += "\xCC\x81";  // U+0301
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    drvcall([&] { SetDlgItemText(d, ID_SUBJECT, subject.c_str()); });
    ASSERT_EQ(drvitemtext(d, ID_SUBJECT), subject);
    add(d, "Bob");
    for (int attempt = 0; attempt < 2; attempt++) {  // a retry adds nothing either
        click(d, CMD_SAVE);
        expectbox("Subject is too long to be stored", " ERROR!! ");
        EXPECT_EQ(drvbox(), nullptr);
    }
    EXPECT_EQ(drvitemtext(d, ID_SUBJECT), subject);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(links().empty());
    finish();
}

// A half-written mail is not lost without a question: Exit and the close box ask, No keeps the
// program and the text; once sent nothing is asked.
TEST_F(SendMailTest, EndingWithAHalfWrittenMailAsksFirst) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    ASSERT_TRUE(drvtypeinto(d, ID_MESSAGE, "Dear Bob,"));
    const std::string question = "What you typed is not saved. End the program and lose it?";
    for (const char* way : {"Exit", "Close"}) {
        SCOPED_TRACE(way);
        if (std::string(way) == "Exit") {
            ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Exit"));
        } else {
            ASSERT_TRUE(drvsysmenu(drvmainwindow(), "Close"));
        }
        ASSERT_NE(drvbox(), nullptr);
        EXPECT_EQ(drvbox()->style & MB_DEFBUTTON2, (UINT)MB_DEFBUTTON2) << "No is the default";
        expectbox(question, " CONFIRMATION ", IDNO);
        EXPECT_TRUE(drvrunning());
        EXPECT_EQ(drvitemtext(d, ID_MESSAGE), "Dear Bob,");
        EXPECT_EQ(drvfocus(), drvcontrol(d, ID_MESSAGE));
    }
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Hello"));
    add(d, "Bob");
    click(d, CMD_SAVE);
    sent();
    finish();
}

// Each write of Send (the message, every link, the journals) fails once in turn: either the whole
// mail is stored and the confirmation says so, or nothing of it is, a failure box says so and
// the window keeps the mail to send again.
TEST_F(SendMailTest, AFailedWriteLeavesTheWholeMailOrNoneOfIt) {
    logonas("alice");
    HWND d = menu("File/Mail/New", "SC_MAIL");
    ASSERT_NE(d, nullptr);
    const std::vector<std::string> users = {"bob", "carol", "dave"};
    bool typed = false;
    long stored = 0, none = 0;
    for (long nth = 1;; nth++) {
        SCOPED_TRACE(nth);
        if (!typed) {
            ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Lunch"));
            for (const char* name : {"Bob", "Carol", "Dave"}) add(d, name);
            typed = true;
        }
        WriteFault fault;
        fault.arm(nth);
        click(d, CMD_SAVE);
        WriteFault::disarm();
        ASSERT_NE(drvbox(), nullptr);
        std::string box = drvbox()->text;
        while (drvbox()) drvanswer(IDOK);
        std::vector<Record> msgs = messages();
        std::vector<Record> got = links();
        if (box == "Send Successful") {
            ++stored;
            ASSERT_EQ(msgs.size(), 1u);
            ASSERT_EQ(got.size(), 3u);
            for (size_t i = 0; i < users.size(); ++i) EXPECT_EQ(got[i][ADRMSGUSERID], users[i]);
            drop(DB_MSG, &ixMsgId, {msgid(0)});
            for (const std::string& u : users) drop(DB_ADRMSG, &ixAdrMsg, {u, msgid(0)});
            typed = false;
        } else {
            ++none;
            EXPECT_TRUE(msgs.empty()) << box;
            EXPECT_TRUE(got.empty()) << box;
            EXPECT_EQ(drvitemtext(d, ID_SUBJECT), "Lunch");
            EXPECT_EQ(drvlist(d, ID_SENDTO).size(), 3u);
        }
        if (!fault.fired) break;
        ASSERT_LT(nth, 400);
    }
    EXPECT_GT(none, 3);  // the message and each link failed once at least
    EXPECT_GT(stored, 0);
    finish();
}

// Resend and Delete of a mail sent before, each write failing once in turn: the mail as it was
// with its old links, or as it became, never a mixture.
TEST_F(SendMailTest, AFailedWriteLeavesAResendOrDeleteWholeOrUndone) {
    HWND d = openplans();
    ASSERT_NE(d, nullptr);
    select(d, ID_SENDTO, "Carol");
    click(d, CMD_REMOVE);
    add(d, "Dave");
    ASSERT_TRUE(drvtypeinto(d, ID_SUBJECT, "Plans for Monday"));
    for (int deleting = 0; deleting < 2; ++deleting)
        for (long nth = 1;; nth++) {
            SCOPED_TRACE(testing::Message() << (deleting ? "delete " : "resend ") << nth);
            // Back to the mail as alice sent it.
            for (const Record& r : links())
                if (r[ADRMSGMESSAGEID] == msgid(0)) drop(DB_ADRMSG, &ixAdrMsg, {r[ADRMSGUSERID], r[ADRMSGMESSAGEID]});
            drop(DB_MSG, &ixMsgId, {msgid(0)});
            putmessage(0, "Plans", "alice", "M", "Old text");
            putlink("bob", 0, "alice", "12/24/90", "08:00:00", " ");
            putlink("carol", 0, "alice", "12/24/90", "08:00:00", "*");
            const std::vector<Record> oldmsgs = messages(), oldlinks = links();
            WriteFault fault;
            fault.arm(nth);
            click(d, deleting ? CMD_DELETE : CMD_SAVE);
            if (deleting && drvbox()) drvanswer(IDYES);
            WriteFault::disarm();
            bool failed = false;
            for (const DRVBOX* b; (b = drvbox());) {
                failed = failed || b->caption == " ERROR!! ";
                drvanswer(IDOK);
            }
            std::vector<Record> msgs = messages(), got = links();
            if (failed) {
                EXPECT_EQ(msgs, oldmsgs);
                EXPECT_EQ(got, oldlinks);
            } else if (deleting) {
                EXPECT_EQ(msgs, std::vector<Record>{other()});
                EXPECT_EQ(got, std::vector<Record>{otherlink()});
            } else {
                ASSERT_EQ(msgs.size(), 2u);
                EXPECT_EQ(msgs[0][TITLE], "Plans for Monday");
                ASSERT_EQ(got.size(), 3u);
                EXPECT_EQ(got[0][ADRMSGUSERID], "bob");
                EXPECT_EQ(got[1], otherlink());
                EXPECT_EQ(got[2][ADRMSGUSERID], "dave");
            }
            if (!fault.fired) break;
            ASSERT_LT(nth, 400);
        }
    // A delete that went through closed the window.
    EXPECT_EQ(drvdialog("SC_MAIL"), nullptr);
    finish();
}
