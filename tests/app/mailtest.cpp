/*
 * Lets a test act as the user of larkpost and as another workstation on the same files. Record
 * helpers go through withdb, which opens, holds, releases and closes the database around one
 * action; window helpers drive the running program through the drv calls. Both share the clock in
 * Now, which SetUp installs as LinkClock and TearDown takes out again.
 */
#include "mailtest.h"

#include <cstdio>
#include <ctime>
#include <functional>

#include "mailschema.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "passwordvalue.h"
#include "resources.h"

const PROGRAMDEF MailPost = {"larkpost", "LARKPOST", "KTV:Larkpost", &PostResources, FALSE, WindowTable};

static struct tm Now;
static void testclock(struct tm* now) { *now = Now; }
// Saved at start-up, before a SetUp replaces LinkClock, so that TearDown can restore it.
static void (*const RealClock)(struct tm*) = LinkClock;

// On the program's thread while it runs, else here.
static void onprogram(const std::function<void()>& fn) {
    if (drvrunning())
        drvcall(fn);
    else
        fn();
}

// Padding on the left makes text order follow number order up to eight digits: 9 is seven blanks
// and "9", and sorts before 10.
std::string msgid(long id) {
    char text[12];
    snprintf(text, sizeof text, "%8ld", id);
    return text;
}

void MailTest::SetUp() {
    AppTest::SetUp();
    createdatabases();
    LinkClock = testclock;
    clockat(1, 5, 1991, 9, 30, 0);
}

void MailTest::TearDown() {
    AppTest::TearDown();
    LinkClock = RealClock;
}

// struct tm counts months from 0 and years from 1900, so January 1991 becomes 0 and 91. The
// weekday and day of the year stay 0.
void MailTest::clockat(int month, int day, int year, int hour, int minute, int second) {
    Now = {};
    Now.tm_mon = month - 1;
    Now.tm_mday = day;
    Now.tm_year = year - 1900;
    Now.tm_hour = hour;
    Now.tm_min = minute;
    Now.tm_sec = second;
}

// Runs fn with the database open and held, as one action of another workstation.
static void withdb(const std::string& dir, int number, const std::function<void(IsamDb*)>& fn) {
    // A failed ASSERT leaves only the lambda it stands in. A failed open therefore skips fn, while
    // a failure inside fn still reaches the release and the close.
    onprogram([&] {
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        ASSERT_EQ(maildbopen(number), 1);
        IsamDb* db = *maildbdef(number)->handle;
        maildbhold(db);
        fn(db);
        maildbrelease(db);
        maildbclose(number);
    });
}

static void put(const std::string& dir, int number, const std::vector<std::string>& values) {
    withdb(dir, number, [&](IsamDb* db) {
        std::vector<const char*> fields;
        for (const std::string& v : values) fields.push_back(v.c_str());
        // The field list ends at a null pointer; the strings it points to belong to values, which
        // outlives the write.
        fields.push_back(nullptr);
        EXPECT_EQ(isamwrite(db, nullptr, fields.data()), 1);
    });
}

void MailTest::putaddress(const std::string& id, const std::string& name) {
    std::string pw = "pw";
    char value[PASSWORDVALUESIZE];
    // The value is made from the ID as well as the password, so it fits this record only. "pw" is
    // what logonas types.
    ASSERT_EQ(passwordvalue(id.c_str(), pw.data(), value, sizeof value), 1);
    put(dir, DB_ADDRESS, {id, name, "", value, ""});
}

void MailTest::putmessage(long id, const std::string& title, const std::string& author, const std::string& type,
                          const std::string& text) {
    put(dir, DB_MSG, {msgid(id), title, text, type, "", author});
}

void MailTest::putlink(const std::string& user, long id, const std::string& sender, const std::string& date,
                       const std::string& time, const std::string& mark) {
    put(dir, DB_ADRMSG, {user, msgid(id), sender, date, time, mark});
}

// The key needs at least one value; a missing second becomes "". The result stays 0 when the
// database could not be opened.
int MailTest::find(int number, IsamIndex* const* index, const std::vector<std::string>& key) {
    int result = 0;
    withdb(dir, number, [&](IsamDb* db) {
        const char* values[2] = {key[0].c_str(), key.size() > 1 ? key[1].c_str() : ""};
        result = isamfind(db, *index, values);
    });
    return result;
}

void MailTest::drop(int number, IsamIndex* const* index, const std::vector<std::string>& key) {
    withdb(dir, number, [&](IsamDb* db) {
        const char* values[2] = {key[0].c_str(), key.size() > 1 ? key[1].c_str() : ""};
        // Deleting works on the record the find stopped at, so anything but an exact hit must stop
        // here.
        ASSERT_EQ(isamfind(db, *index, values), ISAM_EXACT);
        EXPECT_EQ(isamdelete(db, *index), 1);
    });
}

std::vector<Record> MailTest::records(int number, IsamIndex* const* index) {
    std::vector<Record> all;
    withdb(dir, number, [&](IsamDb* db) {
        int n = isamnfields(db);
        for (int r = isamfirst(db, *index); r == 1; r = isamnext(db, *index)) {
            int16_t len = 0;
            ASSERT_EQ(isamreclen(db, *index, &len), 1);
            // The buffer is sized anew for each record, and the values point into it, so they are
            // copied into strings before the pass ends.
            std::vector<char> buffer(static_cast<size_t>(len) + 2);
            std::vector<char*> values(static_cast<size_t>(n) + 1);
            ASSERT_EQ(isamread(db, *index, values.data(), buffer.data(), len + 1), 1);
            all.push_back(Record(values.begin(), values.begin() + n));
        }
    });
    return all;
}

std::vector<Record> MailTest::messages() { return records(DB_MSG, &ixMsgId); }
std::vector<Record> MailTest::links() { return records(DB_ADRMSG, &ixAdrMsg); }

void MailTest::logonas(const std::string& user) {
    start(&MailPost);
    logon(user, "pw");
    ASSERT_EQ(drvbox(), nullptr) << drvbox()->text;
}

// Uses EXPECT because ASSERT cannot return a value; the caller may get null after a failure.
HWND MailTest::menu(const char* item, const char* templ) {
    EXPECT_TRUE(drvmenu(drvmainwindow(), item)) << item;
    HWND d = drvdialog(templ);
    EXPECT_NE(d, nullptr) << templ;
    return d;
}

void MailTest::click(HWND dialog, int id) { ASSERT_TRUE(drvclick(drvcontrol(dialog, id))) << id; }

void MailTest::select(HWND dialog, int list, const std::string& prefix) {
    std::vector<DRVITEM> items = drvlist(dialog, list);
    // The first match wins: "Bob" selects "Bob Baker".
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].text.compare(0, prefix.size(), prefix) == 0) {
            ASSERT_TRUE(drvselect(dialog, list, static_cast<int>(i)));
            return;
        }
    FAIL() << "no entry " << prefix;
}

std::vector<std::pair<std::string, std::string>> MailTest::entries(HWND dialog, int list) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const DRVITEM& item : drvlist(dialog, list)) {
        std::string user;
        // The item data is a memory handle of the program, so it is read on the program's thread,
        // which must be running.
        drvcall([&] { user = blocktext(reinterpret_cast<HLOCAL>(item.data)); });
        out.emplace_back(item.text, user);
    }
    return out;
}

std::vector<std::string> MailTest::texts(HWND dialog, int list) {
    std::vector<std::string> out;
    for (const DRVITEM& item : drvlist(dialog, list)) out.push_back(item.text);
    return out;
}

void MailTest::expectbox(const std::string& text, const std::string& caption, int button) {
    const DRVBOX* box = drvbox();
    ASSERT_NE(box, nullptr) << "no message box; expected \"" << text << "\"";
    // A wrong text or caption is recorded but the box is still answered, so it does not block the
    // steps that follow.
    EXPECT_EQ(box->text, text);
    EXPECT_EQ(box->caption, caption);
    ASSERT_TRUE(drvanswer(button));
}
