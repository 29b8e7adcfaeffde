// A program of the system on the headless back end, on database files in a fresh directory of
// its own named by a WIN.INI of its own; and the records such a test puts there or reads back.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "shell.h"
#include "testdir.h"
#include "testdriver/testdriver.h"

// The two programs as the tests run them: the real resources and settings, with stand-in record
// and list windows (fakewindow.cpp) behind every template the main window opens.
extern const PROGRAMDEF TestAdmin;
extern const PROGRAMDEF TestPost;
// Makes TestAdmin's and TestPost's tables; AppTest::start calls it before a program runs.
void fakeresourcesready(void);

// What the stand-in windows did, one line each: "mode SC_TOPIC 200 209", "close SC_TOPIC",
// "reply SC_MAIL", "command SC_TOPIC 219".
extern std::vector<std::string> FakeLog;
// When set, a stand-in address window opened in mode Open locks this user's address record,
// and releases it when it is closed.
extern std::string FakeLockUser;

// The whole content of a file, "" when it cannot be read.
std::string slurp(const std::string& path);

class AppTest : public ::testing::Test {
   protected:
    TestDir scratch{"larkapp"};
    std::string dir;  // the database directory, scratch with its final "/"
    bool started = false;

    void SetUp() override;
    void TearDown() override;

    // WIN.INI's [LARKPOST] section, as lines "key=value".
    void winini(const std::vector<std::string>& lines);
    // Creates the five databases (without starting a program).
    void createdatabases();
    void adduser(const std::string& id, const std::string& password, const std::string& name = "");
    void addlink(const std::string& user, long msgid, const std::string& newmail);
    // A user's address record, field by field; empty when there is none.
    std::vector<std::string> address(const std::string& id);
    // The names in the database directory, sorted.
    std::vector<std::string> files();

    void start(const PROGRAMDEF* program);
    // Types into the logon dialog and chooses Continue.
    void logon(const std::string& id, const std::string& password, const std::string& newpassword = "");
    // The box on top must say text; answers it with OK.
    void answer(const std::string& text, int button = IDOK);
    std::vector<DRVRUN> painted();  // what the main window paints in its client area
    std::string status();           // the main window's status line
    void finish();                  // File / Exit, and the program has ended with 0
    void finishlosingtyped();       // the same with typed text not saved: asked, and Yes
};
