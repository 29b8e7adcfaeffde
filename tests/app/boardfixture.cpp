/*
 * Gives a test ready databases with one user, ALICE, and drives the record windows while reading
 * or changing records behind the program's back. The database helpers go through withdb, which
 * opens, holds, releases and closes around each piece of work, so nothing stays open between
 * calls. The window helpers build on each other: openaddress uses window and choose, and choose
 * ends in answertakeover. A test normally calls run first, works through the windows, compares
 * rows or problems, and finishes.
 */
#include "boardfixture.h"

#include "isamcheck.h"

#include <functional>

#include "isam.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "resources.h"

const PROGRAMDEF BoardAdmin = {"larkadmin", "LARKADMIN", "KTV:LarkAdm", &AdminResources, TRUE, WindowTable};
const PROGRAMDEF BoardPost = {"larkpost", "LARKPOST", "KTV:Larkpost", &PostResources, FALSE, WindowTable};

// On the program's thread while it runs, else here.
static void beside(const std::function<void()>& fn) {
    if (drvrunning())
        drvcall(fn);
    else
        fn();
}

// The order matters: the base class sets the directory, the databases are created in it, and only
// then can a user be written.
void BoardTest::SetUp() {
    AppTest::SetUp();
    createdatabases();
    adduser("ALICE", "a", "Alice Admin");
}

void BoardTest::run(const PROGRAMDEF* program, const std::string& user, const std::string& password) {
    start(program);
    logon(user, password);
    // For logons that should go straight through; one that brings up a box needs start and logon
    // instead. The text is read only when the check fails, and then a box exists.
    ASSERT_EQ(drvbox(), nullptr) << drvbox()->text;
}

std::string BoardTest::id(long n) {
    char text[24];
    snprintf(text, sizeof text, "%8ld", n);
    return text;
}

// Runs fn with the database open and held.
static void withdb(const std::string& dir, int number, const std::function<void(IsamDb*, IsamIndex*, int)>& fn) {
    // A fatal failure here returns before fn runs. One inside fn leaves only fn, so the release
    // and the close still happen.
    beside([&] {
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        const MailDbDef* def = maildbdef(number);
        ASSERT_EQ(maildbopen(number), 1);
        // The handle is read after the open, which is what fills it in.
        IsamDb* db = *def->handle;
        maildbhold(db);
        // The first index of the definition is passed on, so the keys given to change and erase
        // are keys of that index.
        fn(db, *def->indexes[0].handle, def->nfields);
        maildbrelease(db);
        maildbclose(number);
    });
}

// Reads the record the index stands on, so a find, first or next must have succeeded before. A
// failed read gives an empty Record, and a field without a value becomes "", unlike in
// AppTest::address.
static Record current(IsamDb* db, IsamIndex* ix, int nfields) {
    Record r;
    int16_t len = 0;
    if (isamreclen(db, ix, &len) != 1) return r;
    std::vector<char> buffer(static_cast<size_t>(len) + 2);
    std::vector<char*> values(static_cast<size_t>(nfields) + 1);
    if (isamread(db, ix, values.data(), buffer.data(), len + 1) != 1) return r;
    for (int i = 0; i < nfields; i++) r.push_back(values[i] ? values[i] : "");
    return r;
}

std::vector<Record> BoardTest::rows(int number) {
    std::vector<Record> all;
    withdb(dir, number, [&](IsamDb* db, IsamIndex* ix, int n) {
        // The records come in the order of the first index. Any result but 1 ends the walk, an
        // error as well as the end.
        for (int r = isamfirst(db, ix); r == 1; r = isamnext(db, ix)) all.push_back(current(db, ix, n));
    });
    return all;
}

std::vector<std::string> BoardTest::problems(int number) {
    std::vector<std::string> found;
    withdb(dir, number, [&](IsamDb* db, IsamIndex*, int) {
        IsamStats stats;
        // A check that could not run adds an entry of its own, so an empty result means that it
        // ran and found nothing.
        if (isamcheck(db, &found, &stats) != 1) found.push_back("the check itself failed");
    });
    return found;
}

void BoardTest::put(int number, const Record& fields) {
    withdb(dir, number, [&](IsamDb* db, IsamIndex*, int) {
        // The pointers refer into the caller's strings, which outlive the write; the null pointer
        // marks the end of the fields.
        std::vector<const char*> values;
        for (const std::string& f : fields) values.push_back(f.c_str());
        values.push_back(nullptr);
        EXPECT_EQ(isamwrite(db, nullptr, values.data()), 1);
    });
}

void BoardTest::change(int number, const std::string& key, int field, const std::string& value) {
    withdb(dir, number, [&](IsamDb* db, IsamIndex* ix, int n) {
        const char* k[] = {key.c_str(), nullptr};
        ASSERT_EQ(isamfind(db, ix, k), ISAM_EXACT) << key;
        // The whole record is read and written back with one field replaced. The index still
        // stands on the record found above, and that is the one rewritten.
        Record r = current(db, ix, n);
        r[static_cast<size_t>(field)] = value;
        std::vector<const char*> values;
        for (const std::string& f : r) values.push_back(f.c_str());
        values.push_back(nullptr);
        EXPECT_EQ(isamrewrite(db, ix, values.data()), 1);
    });
}

void BoardTest::erase(int number, const std::string& key) {
    withdb(dir, number, [&](IsamDb* db, IsamIndex* ix, int) {
        const char* k[] = {key.c_str(), nullptr};
        // The find is also what places the index: isamdelete takes no key and removes the record
        // it stands on.
        ASSERT_EQ(isamfind(db, ix, k), ISAM_EXACT) << key;
        EXPECT_EQ(isamdelete(db, ix), 1);
    });
}

void BoardTest::clear(int number) {
    // Starts again from the first record after each delete, so it never has to step on from one
    // that is gone.
    withdb(dir, number, [&](IsamDb* db, IsamIndex* ix, int) {
        while (isamfirst(db, ix) == 1) ASSERT_EQ(isamdelete(db, ix), 1);
    });
}

HWND BoardTest::window(const char* templ) {
    // A missing dialog is reported but nullptr is still returned, so a caller that goes on must be
    // ready for it.
    HWND d = drvdialog(templ);
    EXPECT_NE(d, nullptr) << "no " << templ;
    return d;
}

void BoardTest::choose(HWND dialog, const std::string& text, int nth, int takeover) {
    std::vector<DRVITEM> items = drvlist(dialog, ID_LIST);
    // nth goes down only on entries whose text matches. For nth = 1 in A, B, A, the first A lowers
    // it to 0, B is passed over and the last A is chosen.
    for (size_t i = 0; i < items.size(); i++)
        if (items[i].text == text && nth-- == 0) {
            ASSERT_TRUE(drvselect(dialog, ID_LIST, static_cast<int>(i)));
            click(dialog, CMD_SELECT);
            answertakeover(takeover);
            return;
        }
    FAIL() << "no entry " << text;
}

void BoardTest::answertakeover(int button) {
    const DRVBOX* box = drvbox();
    // Button 0 leaves the question open for the test to answer itself. Any other box is left alone
    // too, and no box at all is no failure.
    if (button && box && box->text.find("Take it over?") != std::string::npos) {
        ASSERT_TRUE(drvanswer(button));
    }
}

void BoardTest::click(HWND dialog, int id) { ASSERT_TRUE(drvclick(drvcontrol(dialog, id))) << id; }

void BoardTest::closerecord(HWND dialog, bool unsaved, bool keepfirst) {
    click(dialog, CMD_CLOSE);
    if (!unsaved) {
        EXPECT_EQ(drvbox(), nullptr) << "asked: " << drvbox()->text;
        return;
    }
    // Answers No first to show that the window stays open, then closes again; the question must
    // come back the second time.
    if (keepfirst) {
        answer(CloseQuestion, IDNO);
        EXPECT_TRUE(drvvisible(dialog));
        click(dialog, CMD_CLOSE);
    }
    answer(CloseQuestion, IDYES);
}

HWND BoardTest::openaddress(const std::string& name) {
    EXPECT_TRUE(drvmenu(drvmainwindow(), "File/Address/Open"));
    HWND list = window("SC_ADDRESSLIST");
    if (!list) return nullptr;
    // A failure in choose returns only from choose, so the lookup below still runs and reports a
    // window that did not open.
    choose(list, name);
    return window("SC_ADDRESS");
}

std::vector<std::string> BoardTest::texts(HWND dialog, int listid) {
    std::vector<std::string> t;
    for (const DRVITEM& item : drvlist(dialog, listid)) t.push_back(item.text);
    return t;
}
