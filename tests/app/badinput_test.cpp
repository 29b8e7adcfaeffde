// Whatever a user types into a record window's fields: empty, blank, far past the field's width,
// multi-byte and wide characters, control characters. Each case gives a message or a record
// holding exactly what the field showed; the five databases stay sound after every case.
#include <algorithm>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"

namespace {

struct FieldCase {
    const char* menu;
    const char* templ;
    int field;
    bool required;  // a blank field is refused with this message
    const char* refusal;
    int db, column;
};

const FieldCase Fields[] = {
    {"File/Address/New", "SC_ADDRESS", ID_USERID, true, "Must Enter a User ID", DB_ADDRESS, ADRUSERID},
    {"File/Address/New", "SC_ADDRESS", ID_NAME, true, "Must Enter a User Name", DB_ADDRESS, NAME},
    {"File/Address/New", "SC_ADDRESS", ID_MISCINFO, false, "", DB_ADDRESS, MISCINFO},
    {"File/Topic/New", "SC_TOPIC", ID_TITLE, true, "Must Enter a Title ID", DB_TOPIC, TOPIC},
    {"File/Topic/New", "SC_TOPIC", ID_DESCRIPTION, false, "", DB_TOPIC, DESCRIPTION},
    {"File/Bulletin/New", "SC_MESSAGE", ID_TITLE, true, "Must Enter a Title ID", DB_MSG, TITLE},
    {"File/Bulletin/New", "SC_MESSAGE", ID_BODY, false, "", DB_MSG, MESSAGE},
};

const std::string Long(400, 'x');
const char* const Inputs[] = {"", "   ", Long.c_str(), "Zo\xc3\xab \xc3\x9cnal \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                              "a\x01\x02" "b\x7f" "c"};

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
            if (f.db == DB_ADDRESS && f.field != ID_USERID) {
                ASSERT_TRUE(drvtypeinto(d, ID_USERID, userid.c_str()));
            }
            if (f.db == DB_ADDRESS && f.field != ID_NAME) {
                ASSERT_TRUE(drvtypeinto(d, ID_NAME, "Some One"));
            }
            if (f.db != DB_ADDRESS && f.field != ID_TITLE) {
                ASSERT_TRUE(drvtypeinto(d, ID_TITLE, userid.c_str()));
            }
            ASSERT_TRUE(drvtypeinto(d, f.field, input));
            std::string shown = drvitemtext(d, f.field);
            EXPECT_TRUE(validutf8(shown)) << shown;
            // What the field shows is what was typed, or its beginning when the field is full.
            // (A field may also drop control characters; DEL is the Backspace key.)
            std::string plain;
            for (char c : std::string(input)) {
                if (c == 0x7f && !plain.empty()) plain.pop_back();
                else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) plain += c;
            }
            EXPECT_TRUE(std::string(input).compare(0, shown.size(), shown) == 0 || plain.compare(0, shown.size(), shown) == 0)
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
            if (f.required && blank(shown)) {
                EXPECT_EQ(said, f.refusal);
                EXPECT_EQ(rows(f.db).size(), before);
            } else {
                EXPECT_EQ(said, "Save Successful");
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
            click(d, CMD_CLOSE);
            ASSERT_EQ(drvdialog(f.templ), nullptr);
        }
    }
    finish();
}
