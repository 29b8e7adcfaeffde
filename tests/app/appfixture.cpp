/*
 * Runs a program on the headless platform for one test and reads or writes its database files from
 * beside it. SetUp names a scratch directory in WIN.INI and begins the platform; the databases
 * must be created before users or links are added. A test then calls start, logs on, answers the
 * boxes as they come and ends with finish. The database helpers go through onprogram, so they work
 * both during a run and outside one. What the driver finds wrong becomes a test failure when the
 * platform ends, in TearDown or at the next start.
 */
#include "appfixture.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>

#include "isam.h"
#include "mailhandles.h"
#include "mailstore.h"
#include "passwordvalue.h"

// On the program's thread while it runs, else here.
static void onprogram(const std::function<void()>& fn) {
    // A fatal assertion inside fn returns from fn alone, so a caller of the helpers carries on
    // after such a failure.
    if (drvrunning())
        drvcall(fn);
    else
        fn();
}

std::string slurp(const std::string& path) {
    std::string s;
    // Binary mode keeps the bytes as they are on disk. A 5000-byte file arrives as 4096 bytes and
    // then 904; an empty file and an unreadable one both give "".
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

void AppTest::SetUp() {
    ASSERT_FALSE(scratch.path.empty());
    // The final "/" lets file names be appended directly, as winini does with win.ini.
    dir = scratch.path + "/";
    winini({"DBPath=" + dir});
    // These are globals that outlive a test, so each test clears what the one before left.
    FakeLog.clear();
    FakeLockUser.clear();
    drvbegin();
    localheapchecking(TRUE);  // a text pointer kept past its unlock reads garbage
}

void AppTest::TearDown() {
    std::vector<std::string> problems = drvend();
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // Keeps this test's WIN.INI from being found by whatever runs next in the same process.
    unsetenv("WININI");
}

void AppTest::winini(const std::vector<std::string>& lines) {
    std::vector<std::string> section = {"[LARKPOST]"};
    section.insert(section.end(), lines.begin(), lines.end());
    testwinini(dir + "win.ini", section);
}

void AppTest::createdatabases() {
    onprogram([&] {
        MailCreate = TRUE;
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        // Counts from DB_TOPIC to DB_TOPMSG, so the database numbers must stay consecutive. Each
        // is closed again at once, leaving only the files.
        for (int n = DB_TOPIC; n <= DB_TOPMSG; n++) {
            ASSERT_EQ(maildbstart(n), 1) << n;
            maildbclose(n);
        }
    });
}

void AppTest::adduser(const std::string& id, const std::string& password, const std::string& name) {
    onprogram([&] {
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        // A copy, because passwordvalue takes a writable pointer and the parameter is const.
        std::string pw = password;
        char value[PASSWORDVALUESIZE];
        ASSERT_EQ(passwordvalue(id.c_str(), pw.data(), value, sizeof value), 1);
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        // The write happens between hold and release, and the release comes before the close; the
        // other helpers keep the same order.
        maildbhold(dbAddress);
        // Fields in the record's order: user ID, name, miscellaneous text, password value, lock.
        // The null pointer ends the list.
        const char* fields[] = {id.c_str(), name.c_str(), "", value, "", nullptr};
        EXPECT_EQ(isamwrite(dbAddress, nullptr, fields), 1);
        maildbrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
}

void AppTest::addlink(const std::string& user, long msgid, const std::string& newmail) {
    onprogram([&] {
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        char id[12];
        // Right-aligned in eight places: 42 becomes six spaces and "42". BoardTest::id uses the
        // same format, and the two must agree for a link to match its message.
        snprintf(id, sizeof id, "%8ld", msgid);
        ASSERT_EQ(maildbopen(DB_ADRMSG), 1);
        maildbhold(dbAdrMsg);
        const char* fields[] = {user.c_str(), id, "SENDER", "01/02/03", "04:05:06", newmail.c_str(), nullptr};
        EXPECT_EQ(isamwrite(dbAdrMsg, nullptr, fields), 1);
        maildbrelease(dbAdrMsg);
        maildbclose(DB_ADRMSG);
    });
}

std::vector<std::string> AppTest::address(const std::string& id) {
    std::vector<std::string> fields;
    onprogram([&] {
        ASSERT_EQ(dbdirset(dir.c_str()), 1);
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        maildbhold(dbAddress);
        const char* key[] = {id.c_str(), nullptr};
        int16_t len = 0;
        // Only an exact match counts, as a find may stop at another key. With no match or a failed
        // read, fields stays empty.
        if (isamfind(dbAddress, ixAdrId, key) == ISAM_EXACT && isamreclen(dbAddress, ixAdrId, &len) == 1) {
            // The read may use len + 1 bytes and the buffer has one more: a length of 30 gives a
            // limit of 31 and 32 bytes. A field without a value shows as "(none)", so it differs
            // from an empty one.
            std::vector<char> buffer(static_cast<size_t>(len) + 2);
            char* values[6] = {};
            if (isamread(dbAddress, ixAdrId, values, buffer.data(), len + 1) == 1)
                for (int i = 0; i < 5; i++) fields.push_back(values[i] ? values[i] : "(none)");
        }
        maildbrelease(dbAddress);
        maildbclose(DB_ADDRESS);
    });
    return fields;
}

std::vector<std::string> AppTest::files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    // The directory iterator gives no fixed order, so sorting makes the result comparable with a
    // written list.
    std::sort(names.begin(), names.end());
    return names;
}

void AppTest::start(const PROGRAMDEF* program) {
    // The test programs' tables must be filled before WinMain reads them.
    fakeresourcesready();
    // Each run on a fresh platform, as a new process would have it.
    if (started) {
        // A later start in the same test ends the previous platform first and reports its
        // findings. The directory is kept, so the new run sees what the last one saved.
        for (const std::string& p : drvend()) ADD_FAILURE() << p;
        drvbegin();
        localheapchecking(TRUE);
    }
    started = true;
    isamerrno = ISAM_ENOERROR;  // as in a new process
    // The pointer is captured by value, since the program goes on running after start has returned
    // and its parameter is gone.
    drvstart([program] {
        Program = program;
        HINSTANCE inst = CreateProgramInstance(program->module, program->resources);
        return WinMain(inst, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    });
}

void AppTest::logon(const std::string& id, const std::string& password, const std::string& newpassword) {
    HWND d = drvdialog("SC_LOGON");
    ASSERT_NE(d, nullptr) << "no logon dialog";
    ASSERT_TRUE(drvtypeinto(d, ID_USERID, id.c_str()));
    ASSERT_TRUE(drvtypeinto(d, ID_PASSWORD, password.c_str()));
    // An empty newpassword leaves the field untouched, which is an ordinary logon without a
    // change.
    if (!newpassword.empty()) {
        ASSERT_TRUE(drvtypeinto(d, ID_NEWPASSWORD, newpassword.c_str()));
    }
    ASSERT_TRUE(drvclick(drvcontrol(d, CMD_CONTINUE)));
}

void AppTest::answer(const std::string& text, int button) {
    const DRVBOX* box = drvbox();
    ASSERT_NE(box, nullptr) << "no message box; expected \"" << text << "\"";
    EXPECT_EQ(box->text, text);
    ASSERT_TRUE(drvanswer(button));
}

std::vector<DRVRUN> AppTest::painted() {
    // The headless recorder drops the client's runs when the frame is drawn again (as
    // DrawMenuBar does), without a paint of the client: have the window paint itself afresh.
    drvcall([] { InvalidateRect(hwndMain, 0, TRUE); });
    return drvruns(drvmainwindow());
}

std::string AppTest::status() {
    // The status line is the lowest run in the system font; the title and credit use others.
    std::string text;
    // Starting at -1 lets a run at y = 0 count. With runs at 0 and 300 the second wins; with none
    // in this height the result is "".
    int lowest = -1;
    for (const DRVRUN& run : painted())
        if (run.height == 16 && run.y > lowest) {
            lowest = run.y;
            text = run.text;
        }
    return text;
}

void AppTest::finish() {
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Exit"));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}

void AppTest::finishlosingtyped() {
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Exit"));
    // Without this box the answer fails, so the test also proves that the program asked before
    // ending.
    answer("What you typed is not saved. End the program and lose it?", IDYES);
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}
