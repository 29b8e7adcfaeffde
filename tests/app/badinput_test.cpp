// Whatever a user types into a record window's fields: empty, blank, far past the field's width,
// multi-byte and wide characters, control characters. Each case gives a message or a record
// holding exactly what the field showed; the five databases stay sound after every case.
#include <algorithm>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailcontrols.h"
#include "mailstore.h"

namespace {

struct FieldCase {
    const char* menu;
    const char* templ;
    int field;
    bool required;  // a blank field is refused with this message
    const char* refusal;
    int db, column;
    const char* confirmation;
};
// The subject of a mail and the title of a topic or bulletin are the same control of their window.
static_assert(ID_SUBJECT == ID_TITLE);

const FieldCase Fields[] = {
    {"File/Address/New", "SC_ADDRESS", ID_USERID, true, "Must Enter a User ID", DB_ADDRESS, ADRUSERID,
     "Save Successful"},
    {"File/Address/New", "SC_ADDRESS", ID_NAME, true, "Must Enter a User Name", DB_ADDRESS, NAME, "Save Successful"},
    {"File/Address/New", "SC_ADDRESS", ID_MISCINFO, false, "", DB_ADDRESS, MISCINFO, "Save Successful"},
    {"File/Topic/New", "SC_TOPIC", ID_TITLE, true, "Must Enter a Title ID", DB_TOPIC, TOPIC, "Save Successful"},
    {"File/Topic/New", "SC_TOPIC", ID_DESCRIPTION, false, "", DB_TOPIC, DESCRIPTION, "Save Successful"},
    {"File/Bulletin/New", "SC_MESSAGE", ID_TITLE, true, "Must Enter a Title ID", DB_MSG, TITLE, "Save Successful"},
    {"File/Bulletin/New", "SC_MESSAGE", ID_BODY, false, "", DB_MSG, MESSAGE, "Save Successful"},
    {"File/Mail/New", "SC_MAIL", ID_SUBJECT, true, "Must Enter a Title ID", DB_MSG, TITLE, "Send Successful"},
    {"File/Mail/New", "SC_MAIL", ID_MESSAGE, false, "", DB_MSG, MESSAGE, "Send Successful"},
};

const std::string Long(400, 'x');
const char* const Inputs[] = {"", "   ", Long.c_str(),
                              "Zo\xc3\xab \xc3\x9cnal \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                              "a\x01\x02"
                              "b\x7f"
                              "c"};

bool validutf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

TEST_F(BoardTest, EveryInputInEveryFieldGivesAMessageOrTheRecordAsShown) {
    run(&BoardAdmin);
    int n = 0;
    for (const FieldCase& f : Fields) {
        for (const char* input : Inputs) {
            SCOPED_TRACE(std::string(f.templ) + " field " + std::to_string(f.field) + " input \"" + input + "\"");
            std::string userid = "u" + std::to_string(n++);
            ASSERT_TRUE(drvmenu(drvmainwindow(), f.menu));
            HWND d = window(f.templ);
            ASSERT_NE(d, nullptr);
            // The other fields a Save needs, then the field under test.
            bool othertyped = false;
            if (f.db == DB_ADDRESS && f.field != ID_USERID) {
                ASSERT_TRUE(drvtypeinto(d, ID_USERID, userid.c_str()));
                othertyped = true;
            }
            if (f.db == DB_ADDRESS && f.field != ID_NAME) {
                ASSERT_TRUE(drvtypeinto(d, ID_NAME, "Some One"));
                othertyped = true;
            }
            if (f.db != DB_ADDRESS && f.field != ID_TITLE) {
                ASSERT_TRUE(drvtypeinto(d, ID_TITLE, userid.c_str()));
                othertyped = true;
            }
            if (std::string(f.templ) == "SC_MAIL") {
                ASSERT_TRUE(drvselect(d, ID_ADDRESSES, 0));
                click(d, CMD_ADD);
            }
            ASSERT_TRUE(drvtypeinto(d, f.field, input));
            std::string shown = drvitemtext(d, f.field);
            EXPECT_TRUE(validutf8(shown)) << shown;
            // What the field shows is what was typed, or its beginning when the field is full.
            // (A field may also drop control characters; DEL is the Backspace key.)
            std::string plain;
            for (char c : std::string(input)) {
                if (c == 0x7f && !plain.empty())
                    plain.pop_back();
                else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                    plain += c;
            }
            EXPECT_TRUE(std::string(input).compare(0, shown.size(), shown) == 0 ||
                        plain.compare(0, shown.size(), shown) == 0)
                << shown;
            if (!blank(input)) {
                EXPECT_FALSE(shown.empty());
            }
            std::vector<Record> old = rows(f.db);
            size_t before = old.size();
            ASSERT_TRUE(drvclick(drvcontrol(d, CMD_SAVE)));
            const DRVBOX* box = drvbox();
            ASSERT_NE(box, nullptr) << "Save gave no answer";
            std::string said = box->text;
            ASSERT_TRUE(drvanswer(IDOK));
            bool refused = f.required && blank(shown);
            if (refused) {
                EXPECT_EQ(said, f.refusal);
                EXPECT_EQ(rows(f.db).size(), before);
            } else {
                EXPECT_EQ(said, f.confirmation);
                std::vector<Record> now = rows(f.db);
                ASSERT_EQ(now.size(), before + 1);
                // The new record: the one not there before.
                const Record* added = nullptr;
                for (const Record& r : now)
                    if (std::find(old.begin(), old.end(), r) == old.end()) added = &r;
                ASSERT_NE(added, nullptr);
                EXPECT_EQ((*added)[static_cast<size_t>(f.column)], shown);
            }
            for (int db : {DB_TOPIC, DB_MSG, DB_ADDRESS, DB_ADRMSG, DB_TOPMSG})
                EXPECT_EQ(problems(db), std::vector<std::string>{}) << "database " << db;
            // A refused Save keeps what was typed, which the close then asks to lose.
            closerecord(d, refused && othertyped);
            ASSERT_EQ(drvdialog(f.templ), nullptr);
        }
    }
    finish();
}

// The logon: any user ID gets an answer and changes nothing; any new password, once confirmed,
// is the one the next logon takes.
TEST_F(BoardTest, EveryInputAsUserIdOrNewPasswordAtTheLogon) {
    std::vector<Record> addresses = rows(DB_ADDRESS);
    for (const char* input : Inputs) {
        SCOPED_TRACE(std::string("user ID \"") + input + "\"");
        start(&BoardPost);
        logon(input, "x");
        const DRVBOX* box = drvbox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, "Invalid password.");
        ASSERT_TRUE(drvanswer(IDOK));
        EXPECT_FALSE(drvrunning());
        EXPECT_EQ(rows(DB_ADDRESS), addresses);
        EXPECT_EQ(problems(DB_ADDRESS), std::vector<std::string>{});
    }
    std::string current = "a";
    for (const char* input : Inputs) {
        if (!*input) continue;  // no new password: no change
        SCOPED_TRACE(std::string("new password \"") + input + "\"");
        start(&BoardPost);
        logon("ALICE", current, input);
        HWND confirm = drvdialog("SC_CONFIRM");
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(drvtypeinto(confirm, ID_NEWPASSWORD, input));
        ASSERT_TRUE(drvclick(drvcontrol(confirm, CMD_CONTINUE)));
        answer("New Pass Word Accepted");
        finish();
        current = input;
        start(&BoardPost);
        logon("ALICE", current);
        EXPECT_EQ(drvbox(), nullptr) << drvbox()->text;
        EXPECT_EQ(status(), "Choose an item from the File menu.");
        finish();
        Record alice = address("ALICE");
        ASSERT_EQ(alice.size(), 5u);
        EXPECT_EQ(alice[NAME], addresses[0][NAME]);
        EXPECT_EQ(problems(DB_ADDRESS), std::vector<std::string>{});
    }
}

// The same inputs saved one after another into an address opened for change: every Save
// rewrites the record (longer, shorter, in place or elsewhere) to what the fields show.
TEST_F(BoardTest, EveryInputSavedIntoAnOpenedAddressIsTheRecordAsShown) {
    adduser("carol", "pw", "Carol");
    run(&BoardAdmin);
    HWND d = openaddress("Carol");
    ASSERT_NE(d, nullptr);
    for (int field : {ID_NAME, ID_MISCINFO}) {
        for (const char* input : Inputs) {
            SCOPED_TRACE("field " + std::to_string(field) + " input \"" + std::string(input) + "\"");
            Record before = address("carol");
            ASSERT_TRUE(drvtypeinto(d, field, input));
            std::string shown = drvitemtext(d, field);
            ASSERT_TRUE(drvclick(drvcontrol(d, CMD_SAVE)));
            const DRVBOX* box = drvbox();
            ASSERT_NE(box, nullptr) << "Save gave no answer";
            std::string said = box->text;
            ASSERT_TRUE(drvanswer(IDOK));
            Record now = address("carol");
            if (field == ID_NAME && blank(shown)) {
                EXPECT_EQ(said, "Must Enter a User Name");
                EXPECT_EQ(now, before);
                ASSERT_TRUE(drvtypeinto(d, ID_NAME, "Carol"));  // for the cases after this one
            } else {
                EXPECT_EQ(said, "Save Successful");
                EXPECT_EQ(now[static_cast<size_t>(field == ID_NAME ? NAME : MISCINFO)], shown);
                EXPECT_EQ(now[ADRUSERID], "carol");
                EXPECT_EQ(now[PASSWORD], before[PASSWORD]);
            }
            EXPECT_EQ(rows(DB_ADDRESS).size(), 2u);  // ALICE and carol, never a copy
            for (int db : {DB_ADDRESS, DB_ADRMSG})
                EXPECT_EQ(problems(db), std::vector<std::string>{}) << "database " << db;
        }
    }
    click(d, CMD_CLOSE);
    finish();
}
