// Start-up of both programs: the database directory, creating what is missing, and the logon
// that follows.
#include <filesystem>
#include <fstream>

#include "appfixture.h"
#include "isam.h"
#include "helptext.h"

static const std::vector<std::string> databasefiles = {"ADDRSSDB.DB", "ADDRSSDB.IDX", "ADRMSGDB.DB", "ADRMSGDB.IDX",
                                                       "MSSGDB.DB",   "MSSGDB.IDX",   "TOPICDB.DB",  "TOPICDB.IDX",
                                                       "TOPMSGDB.DB", "TOPMSGDB.IDX"};

// Adds the help file and win.ini to the expected names and sorts them, since the result is
// compared with files() element by element.
static std::vector<std::string> withextras(std::vector<std::string> names) {
    names.push_back("larkpost.hlp");
    names.push_back("win.ini");
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(AppTest, AdminOnEmptyDirectoryCreatesTenFilesAndTheHelpThenAsksForTheLogon) {
    start(&TestAdmin);
    ASSERT_TRUE(drvrunning());
    EXPECT_EQ(files(), withextras(databasefiles));
    EXPECT_EQ(slurp(dir + "larkpost.hlp"), HelpText);

    HWND logondialog = drvdialog("SC_LOGON");
    ASSERT_NE(logondialog, nullptr);
    EXPECT_EQ(drvtext(logondialog), " Larkpost Logon ");
    EXPECT_EQ(drvtext(drvmainwindow()), "Larkpost");
    EXPECT_EQ(status(), "Enter your user ID and password.");
    EXPECT_TRUE(drvmenustate(drvmainwindow(), "File/Close") & MF_GRAYED);
    // Cancelling the logon is an ordinary end with code 0, unlike the failed starts, which give 1.
    ASSERT_TRUE(drvclick(drvcontrol(logondialog, CMD_CANCEL)));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 0);
}

TEST_F(AppTest, UserProgramOnEmptyDirectoryFindsNoDatabasesAndEnds) {
    start(&TestPost);
    answer("Can't find database files");
    answer("File not found");  // the engine's words
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 1);
    // Only win.ini is left: the user's program makes neither databases nor the help file.
    EXPECT_EQ(files(), std::vector<std::string>{"win.ini"});
}

TEST_F(AppTest, AdminCreatesOnlyTheDatabasesWhoseFilesAreMissing) {
    createdatabases();
    adduser("mary", "pw");
    // Each database is a pair of files, .DB and .IDX, so both go. Three complete pairs remain.
    std::filesystem::remove(dir + "MSSGDB.DB");
    std::filesystem::remove(dir + "MSSGDB.IDX");
    std::filesystem::remove(dir + "TOPMSGDB.DB");
    std::filesystem::remove(dir + "TOPMSGDB.IDX");
    start(&TestAdmin);
    ASSERT_NE(drvdialog("SC_LOGON"), nullptr);
    EXPECT_EQ(files(), withextras(databasefiles));
    logon("mary", "pw");  // the existing address database kept its record
    EXPECT_EQ(drvbox(), nullptr);
    EXPECT_TRUE(drvrunning());
    finish();
}

TEST_F(AppTest, UserProgramStopsWhenOneDatabaseIsMissing) {
    createdatabases();
    // One missing pair out of five is enough to stop the user's program.
    std::filesystem::remove(dir + "TOPMSGDB.DB");
    std::filesystem::remove(dir + "TOPMSGDB.IDX");
    start(&TestPost);
    answer("Can't find database files");
    answer("File not found");
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "TOPMSGDB.DB"));
}

TEST_F(AppTest, HelpFileAlreadyThereIsKept) {
    { std::ofstream(dir + "larkpost.hlp") << "@topic own The office's own help\n"; }
    start(&TestAdmin);
    EXPECT_EQ(slurp(dir + "larkpost.hlp"), "@topic own The office's own help\n");
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
}

TEST_F(AppTest, WithoutDBPathTheCurrentDirectoryIsUsed) {
    winini({});
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    start(&TestAdmin);
    // The current directory belongs to the whole process, so it is put back before any check can
    // end the test early.
    std::filesystem::current_path(before);
    EXPECT_EQ(files(), withextras(databasefiles));
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
}

// A checkout deep in a home directory: its full name is past the limit, yet a relative DBPath,
// or none, names the databases there. The logon reads AddrssDB through the same relative name.
TEST_F(AppTest, RelativeOrMissingDBPathWorksInADeepCurrentDirectory) {
    std::string deep = dir + std::string(40, 'p') + "/" + std::string(40, 'q') + "/";
    for (const std::string& dbpath : {std::string("db/"), std::string()}) {
        SCOPED_TRACE("DBPath=" + dbpath);
        std::filesystem::create_directories(deep + "db");
        winini(dbpath.empty() ? std::vector<std::string>{} : std::vector<std::string>{"DBPath=" + dbpath});
        std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dbpath.empty() ? deep + "db" : deep);
        start(&TestAdmin);
        logon("talvo", "any");
        EXPECT_EQ(drvbox(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(deep + "db/ADDRSSDB.IDX"));
        finish();
        std::filesystem::current_path(before);
        std::filesystem::remove_all(deep);
    }
}

// DBPath is a prefix, used as it is: without the final "/" the base names run into the last
// directory name, and a file name has at most 8 characters. With "d" the first two names would
// still fit ("DTOPICDB") and "dAddrssDB" not: all five are checked before any is made, so
// nothing is made, neither in the directory nor beside it.
struct DBPathTest : AppTest {
    // Expects both error boxes, exit code 1 and not one new file for the given prefix.
    void refusedwholly(const std::string& dbpath) {
        winini({"DBPath=" + dbpath});
        start(&TestAdmin);
        answer("Can't form database file names from DBPath");
        answer("Cannot construct name of file");  // the engine's words
        EXPECT_FALSE(drvrunning());
        EXPECT_EQ(drvexitcode(), 1);
        std::vector<std::string> made;
        // The search goes into subdirectories, so a file made inside the named directory would be
        // found as well as one beside it. Directories themselves are not counted.
        for (auto& e : std::filesystem::recursive_directory_iterator(dir))
            if (!e.is_directory()) made.push_back(e.path().filename().string());
        EXPECT_EQ(made, std::vector<std::string>{"win.ini"});
    }
};

TEST_F(DBPathTest, WithoutTrailingSlashAShortLastNameMakesNothingBesideTheDirectory) {
    std::filesystem::create_directory(dir + "d");
    refusedwholly(dir + "d");
}

TEST_F(DBPathTest, WithoutTrailingSlashALongerLastNameMakesNothing) {
    std::filesystem::create_directories(dir + "x/dir");
    // With "dir" in front even the shortest base name is too long: "dirMSSGDB" has 9 characters.
    refusedwholly(dir + "x/dir");
}

TEST_F(AppTest, DBPathTooLongIsRefusedAndNothingIsTouched) {
    std::string longdir = dir + std::string(58 - dir.size() - 1, 'x') + "/";
    ASSERT_EQ(longdir.size(), 58u);
    std::filesystem::create_directory(longdir);
    winini({"DBPath=" + longdir});
    start(&TestAdmin);
    answer(
        "Database directory name too long: DBPath in WIN.INI may have at most 57 characters. Name a shorter path, or "
        "one relative to the directory the program starts in (DBPath=db/).");
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 1);
    // Neither in the directory nor beside it under a cut name.
    EXPECT_TRUE(std::filesystem::is_empty(longdir));
    std::string xname = longdir.substr(dir.size(), longdir.size() - dir.size() - 1);
    EXPECT_EQ(files(), (std::vector<std::string>{"win.ini", xname}));
}

TEST_F(AppTest, DBPathOfTheLongestLengthWorks) {
    // One character less than the refused length: 57 is the longest that works.
    std::string longest = dir + std::string(57 - dir.size() - 1, 'x') + "/";
    ASSERT_EQ(longest.size(), 57u);
    std::filesystem::create_directory(longest);
    winini({"DBPath=" + longest});
    start(&TestAdmin);
    ASSERT_NE(drvdialog("SC_LOGON"), nullptr);
    // This is one of the longest file names: 57 characters of path and 12 of name make 69, and it
    // must arrive uncut.
    EXPECT_TRUE(std::filesystem::exists(longest + "ADRMSGDB.IDX"));
    ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
}

// A wait outside 0 to 600 seconds, or no number at all, is refused before anything is touched;
// the bounds themselves and a missing value (10 seconds) are taken.
TEST_F(AppTest, LockWaitOutsideZeroTo600IsRefusedAtStartUp) {
    for (const char* value : {"-5", "601", "86400", "ten", "5x"}) {
        SCOPED_TRACE(value);
        winini({"DBPath=" + dir, std::string("LockWait=") + value});
        start(&TestAdmin);
        answer("LockWait in WIN.INI must be a number of seconds from 0 to 600");
        EXPECT_FALSE(drvrunning());
        EXPECT_EQ(drvexitcode(), 1);
        EXPECT_EQ(files(), std::vector<std::string>{"win.ini"});
    }
    for (auto [value, ms] : {std::pair{"0", 0}, {"600", 600000}, {" 7 ", 7000}, {"", 10000}}) {
        SCOPED_TRACE(value);
        winini({"DBPath=" + dir, std::string("LockWait=") + value});
        start(&TestAdmin);
        ASSERT_NE(drvdialog("SC_LOGON"), nullptr);
        EXPECT_EQ(isamlockwait, ms);
        ASSERT_TRUE(drvclick(drvcontrol(drvdialog("SC_LOGON"), CMD_CANCEL)));
    }
}
