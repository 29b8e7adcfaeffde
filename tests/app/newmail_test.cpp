// The in-tray and the read-mail window: the user's mail listed with its marks, read, answered
// and deleted.
#include <functional>

#include "mailstore.h"
#include "mailtest.h"

// The tests put addresses, messages and link records into the database, log a user on, open the
// in-tray from the menu and press its buttons. They then compare what the controls show with what
// the database holds. A message is stored once, while a link ties it to one recipient and carries
// that recipient's read mark, so one user's reading or deleting must leave the other links alone.
// SetUp gives every test the same three messages, and each test opens the in-tray only after its
// own extra records are stored, because the list is filled at opening.
typedef std::vector<std::pair<std::string, std::string>> Entries;

// Builds the text of one in-tray row: four fields with tabs between them, the date padded to 8,
// the sender to 5 and the subject to 60 characters. "Party" is thus followed by 55 blanks, and an
// expected row must have them too.
static std::string entry(const char* date, const char* from, const char* mark, const std::string& subject) {
    char text[200];
    snprintf(text, sizeof text, "%-8s\t%-5s\t%s\t%-60s", date, from, mark, subject.c_str());
    return text;
}

class NewMailTest : public MailTest {
   protected:
    // Bob has three mails, one of them unread; bobby's and al's links sort around his.
    void SetUp() override {
        MailTest::SetUp();
        putaddress("alice", "Alice Archer");
        putaddress("bob", "Bob Baker");
        putaddress("carol", "Carol Cole");
        putmessage(0, "Budget", "carol", "M", "Numbers.");
        putmessage(1, "Party", "alice", "M", "Friday at eight.");
        putmessage(2, "Minutes", "carol", "M", "Nothing decided.");
        // The last argument is the read mark: "*" for unread, a blank for read. Only Party, ID 1,
        // is unread for bob.
        putlink("bob", 0, "carol", "12/24/90", "08:00:00", " ");
        putlink("bob", 1, "alice", "01/05/91", "10:00:00", "*");
        putlink("bob", 2, "carol", "03/01/91", "11:15:00", " ");
        // "bobby" begins with "bob", and "al" begins "alice". A search that compared only the
        // start of a user ID would count these unread links as well.
        putlink("bobby", 1, "alice", "01/05/91", "10:00:00", "*");
        putlink("al", 1, "alice", "01/05/91", "10:00:00", "*");
        putlink("alice", 0, "carol", "12/24/90", "08:00:00", "*");
    }
    HWND inbox() { return menu("File/Mail/Read", "SC_NEWMAIL"); }
    // Scans all links for the exact user and message ID. An empty record means that there is no
    // such link.
    Record link(const std::string& user, long id) {
        for (const Record& r : links())
            if (r[ADRMSGUSERID] == user && r[ADRMSGMESSAGEID] == msgid(id)) return r;
        return {};
    }
    // "(none)" differs from both marks, so a missing link cannot pass for a read one.
    std::string mark(const std::string& user, long id) {
        Record r = link(user, id);
        return r.empty() ? "(none)" : r[NEWMAIL];
    }
};

TEST_F(NewMailTest, TheInTrayListsTheUsersMailWithCountMarksAndDateOrder) {
    putlink("bob", 7, "carol", "02/02/91", "09:00:00", "*");  // its message is gone: not listed
    logonas("BOB");                                           // user IDs ignore letter case
    HWND d = inbox();
    EXPECT_EQ(drvtext(d), " New Mail    User BOB ");
    EXPECT_EQ(drvitemtext(d, ID_UNREADCOUNT), "1");
    std::vector<DRVITEM> items = drvlist(d, ID_LIST);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, entry("01/05/91", "alice", "*", "Party"));
    EXPECT_EQ(items[1].text, entry("03/01/91", "carol", " ", "Minutes"));
    EXPECT_EQ(items[2].text, entry("12/24/90", "carol", " ", "Budget"));
    EXPECT_EQ(items[0].data, 1);
    EXPECT_EQ(items[1].data, 2);
    EXPECT_EQ(items[2].data, 0);
    EXPECT_EQ(drvlistsel(d, ID_LIST), 0);
    finish();

    logonas("carol");
    d = inbox();
    EXPECT_EQ(drvitemtext(d, ID_UNREADCOUNT), "0");
    EXPECT_TRUE(drvlist(d, ID_LIST).empty());
    finish();
}

TEST_F(NewMailTest, ReadShowsTheMailAndMarksItRead) {
    logonas("bob");
    HWND d = inbox();
    click(d, CMD_READ);
    HWND r = drvdialog("SC_READMAIL");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(drvdialog("SC_NEWMAIL"), nullptr);
    EXPECT_EQ(status(), "Read the information.");
    EXPECT_EQ(drvtext(r), " Read Mail    User bob ");
    EXPECT_EQ(drvitemtext(r, ID_FROM), "Alice Archer");
    EXPECT_EQ(drvitemtext(r, ID_DATE), "01/05/91");
    EXPECT_EQ(drvitemtext(r, ID_TIME), "10:00:00");
    EXPECT_EQ(drvitemtext(r, ID_SUBJECT), "Party");
    EXPECT_EQ(drvitemtext(r, ID_MESSAGE), "Friday at eight.");
    EXPECT_EQ(mark("bob", 1), " ");
    EXPECT_EQ(mark("bobby", 1), "*");  // the other recipients' links are theirs

    click(r, CMD_LIST);
    // The first in-tray closed when the mail was opened, so its handle must be fetched again.
    d = drvdialog("SC_NEWMAIL");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(drvitemtext(d, ID_UNREADCOUNT), "0");
    EXPECT_EQ(drvlist(d, ID_LIST)[0].text, entry("01/05/91", "alice", " ", "Party"));
    // Nothing unread is left to flash for.
    int flashes = drvflashcount(drvmainwindow());
    // Only the difference counts, as the window may have flashed before the mail was read.
    drvadvance(6 * 60000);
    EXPECT_EQ(drvflashcount(drvmainwindow()), flashes);
    finish();
}

TEST_F(NewMailTest, ReplyFromTheInTrayOrTheReadWindowAnswersTheSenderAndMarksRead) {
    logonas("bob");
    HWND d = inbox();
    click(d, CMD_REPLY);
    HWND s = drvdialog("SC_MAIL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drvitemtext(s, ID_SUBJECT), "Party");
    EXPECT_EQ(drvfocus(), drvcontrol(s, ID_SUBJECT));
    // The sender is moved, not copied: Alice stands in Send to and is missing from the addresses
    // below.
    EXPECT_EQ(entries(s, ID_SENDTO), (Entries{{"Alice Archer", "alice"}}));
    EXPECT_EQ(texts(s, ID_ADDRESSES), (std::vector<std::string>{"Bob Baker", "Carol Cole"}));
    // Opening the reply already marks the mail read, before anything is sent.
    EXPECT_EQ(mark("bob", 1), " ");
    click(s, CMD_SAVE);
    expectbox("Send Successful", " CONFIRMATION ");
    // IDs 0 to 2 are taken, so the reply becomes message 3, unread for alice and with bob as
    // sender.
    EXPECT_EQ(link("alice", 3), (Record{"alice", msgid(3), "bob", "01/05/91", "09:30:00", "*"}));
    EXPECT_EQ(messages()[3][TITLE], "Party");

    d = menu("File/Mail/Read", "SC_NEWMAIL");
    select(d, ID_LIST, "03/01/91");
    click(d, CMD_READ);
    HWND r = drvdialog("SC_READMAIL");
    ASSERT_NE(r, nullptr);
    click(r, CMD_REPLY);
    s = drvdialog("SC_MAIL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drvitemtext(s, ID_SUBJECT), "Minutes");
    EXPECT_EQ(entries(s, ID_SENDTO), (Entries{{"Carol Cole", "carol"}}));
    finish();
}

TEST_F(NewMailTest, DeleteTakesOnlyTheUsersOwnLink) {
    logonas("bob");
    HWND d = inbox();
    select(d, ID_LIST, "12/24/90");
    click(d, CMD_DELETE);
    // Answering No must leave all three rows in place.
    expectbox("Are you sure you want to delete?", " WARNING ", IDNO);
    EXPECT_EQ(drvlist(d, ID_LIST).size(), 3u);
    click(d, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDYES);
    EXPECT_EQ(texts(d, ID_LIST), (std::vector<std::string>{entry("01/05/91", "alice", "*", "Party"),
                                                           entry("03/01/91", "carol", " ", "Minutes")}));
    // The deleted mail had been read, so the unread count stays at 1.
    EXPECT_EQ(drvitemtext(d, ID_UNREADCOUNT), "1");
    EXPECT_EQ(mark("bob", 0), "(none)");
    // Alice has a link to the same message 0. Her link and the message itself must outlive bob's
    // deletion.
    EXPECT_EQ(mark("alice", 0), "*");
    EXPECT_EQ(messages().size(), 3u);
    // Nothing is selected now.
    click(d, CMD_READ);
    expectbox("Selection Not Found", " ERROR!! ");
    EXPECT_EQ(drvdialog("SC_READMAIL"), nullptr);
    finish();
}

// The list is not refreshed: the author deletes the mail after it was filled, and its ID then
// comes back for a mail to others. Bob may never read that one.
TEST_F(NewMailTest, AMailDeletedAfterTheListWasFilledIsNeitherReadNorAnswered) {
    logonas("bob");
    HWND d = inbox();  // Party, ID 1, is selected
    drop(DB_MSG, &ixMsgId, {msgid(1)});
    // These are all the links to message 1 that SetUp made. The open list still shows its row.
    for (const char* user : {"al", "bob", "bobby"}) drop(DB_ADRMSG, &ixAdrMsg, {user, msgid(1)});
    for (int command : {CMD_READ, CMD_REPLY}) {
        click(d, command);
        expectbox("Selection Not Found", " ERROR!! ");
    }
    click(d, CMD_DELETE);
    expectbox("Are you sure you want to delete?", " WARNING ", IDYES);
    // The question comes before the link is looked for, so the failure shows only after Yes.
    expectbox("Delete failed", " ERROR!! ");

    // Bob's old row still carries ID 1, which now names this message. Looking up the message alone
    // would show it to him; the check has to be for his own link.
    putmessage(1, "Secret", "carol", "M", "For bobby only.");
    putlink("bobby", 1, "carol", "01/06/91", "12:00:00", "*");
    for (int command : {CMD_READ, CMD_REPLY}) {
        click(d, command);
        expectbox("Selection Not Found", " ERROR!! ");
    }
    EXPECT_EQ(drvdialog("SC_READMAIL"), nullptr);
    EXPECT_EQ(drvdialog("SC_MAIL"), nullptr);
    // The same handle shows that the in-tray stayed open through all the refusals.
    EXPECT_EQ(drvdialog("SC_NEWMAIL"), d);
    EXPECT_EQ(mark("bobby", 1), "*");
    finish();
}

// The sender's address was deleted: the mail is read and marked read all the same, and no other
// address stands for the sender.
TEST_F(NewMailTest, ASenderWithoutAnAddressRecord) {
    putmessage(3, "Hello", "zed", "M", "From nowhere.");
    putlink("bob", 3, "zed", "04/01/91", "06:00:00", "*");
    logonas("bob");
    HWND d = inbox();
    select(d, ID_LIST, "01/05/91");  // from alice first: her address is in the set
    click(d, CMD_READ);
    ASSERT_NE(drvdialog("SC_READMAIL"), nullptr);
    click(drvdialog("SC_READMAIL"), CMD_LIST);
    d = drvdialog("SC_NEWMAIL");
    ASSERT_NE(d, nullptr);
    select(d, ID_LIST, "04/01/91");
    click(d, CMD_READ);
    HWND r = drvdialog("SC_READMAIL");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(drvitemtext(r, ID_FROM), "");
    EXPECT_EQ(drvitemtext(r, ID_SUBJECT), "Hello");
    EXPECT_EQ(mark("bob", 3), " ");
    click(r, CMD_REPLY);
    HWND s = drvdialog("SC_MAIL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(drvitemtext(s, ID_SUBJECT), "Hello");
    // With no address for zed, the reply opens without a recipient, and all three addresses remain
    // to choose from.
    EXPECT_TRUE(drvlist(s, ID_SENDTO).empty());
    EXPECT_EQ(drvlist(s, ID_ADDRESSES).size(), 3u);
    finish();
}

TEST_F(NewMailTest, TheReadMailFieldsTakeNoTypingAndTheMessageScrolls) {
    std::string text;
    // Thirty lines are meant to overfill the message field, so that there is something to scroll.
    for (int i = 1; i <= 30; i++) text += "Line " + std::to_string(i) + "\r\n";
    putmessage(3, "Long", "alice", "M", text);
    putlink("bob", 3, "alice", "04/01/91", "06:00:00", "*");
    logonas("bob");
    HWND d = inbox();
    select(d, ID_LIST, "04/01/91");
    click(d, CMD_READ);
    HWND r = drvdialog("SC_READMAIL");
    ASSERT_NE(r, nullptr);
    // The clipboard needs text, or Paste would change nothing even in a field that takes typing.
    drvcall([] { SetClipboardText("pasted", -1); });
    for (int id : {ID_FROM, ID_DATE, ID_TIME, ID_SUBJECT, ID_MESSAGE}) {
        SCOPED_TRACE(id);
        std::string before = drvitemtext(r, id);
        drvclick(drvcontrol(r, id));
        drvtype("typed");
        drvkey(VK_BACK);
        drvkey(VK_DELETE);
        drvmenu(drvmainwindow(), "Edit/Paste");  // greyed, or it must change nothing
        drvmenu(drvmainwindow(), "Edit/Clear");
        EXPECT_EQ(drvitemtext(r, id), before);
    }
    HWND message = drvcontrol(r, ID_MESSAGE);
    LRESULT top = 0;
    drvcall([&] {
        SendMessage(message, WM_VSCROLL, SB_PAGEDOWN, 0);
        top = SendMessage(message, EM_GETFIRSTVISIBLELINE, 0, 0);
    });
    // The first visible line counts from 0, so any larger value proves that the text moved.
    EXPECT_GT(top, 0);
    finish();
}

// Escape does what the window's Close button does, wherever the focus is in it.
TEST_F(NewMailTest, EscapeClosesEveryMailWindow) {
    putmessage(3, "Sent by bob", "bob");
    logonas("bob");
    struct Case {
        const char* templ;
        std::function<HWND()> open;
        int focus;  // the control to click into first; 0 leaves the focus where it is
    } cases[] = {
        {"SC_NEWMAIL", [this] { return inbox(); }, ID_LIST},
        {"SC_READMAIL",
         [this] {
             click(inbox(), CMD_READ);
             return drvdialog("SC_READMAIL");
         },
         0},
        {"SC_MAIL", [this] { return menu("File/Mail/New", "SC_MAIL"); }, ID_MESSAGE},
        {"SC_MAILLIST", [this] { return menu("File/Mail/Open", "SC_MAILLIST"); }, ID_LIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        HWND d = c.open();
        ASSERT_NE(d, nullptr);
        if (c.focus) {
            ASSERT_TRUE(drvclick(drvcontrol(d, c.focus)));
        }
        ASSERT_TRUE(drvkey(VK_ESCAPE));
        EXPECT_EQ(drvdialog(c.templ), nullptr);
        EXPECT_EQ(RecordWindow, nullptr);
        EXPECT_EQ(status(), "Choose an item from the File menu.");
    }
    finish();
}
