// Fixture for the mail store: a fresh temporary database directory, a small
// program on the headless platform (its string table holds the texts the mail
// store shows, a main window and a message loop), and the test as its user.
// Mail store code runs on the program's thread (run); message boxes it shows
// are read and answered here.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"
#include "testdir.h"
#include "testdriver/testdriver.h"

inline const STRINGDEF teststrings[] = {
    {320, "Save failed"},
    {321, "ReAlloc Failed"},
    {323, "LocalAlloc Failed"},
    {324, "LocalLock Failed"},
    {325, "Action failed!  Bulletin locked by %s"},
    {326, "Action failed!  Address locked by %s"},
    {327, "Action failed!  Topic locked by %s"},
    {328, "Database not open"},
    {329, " ERROR!! "},
    {334, "DB Record Lock Failed"},
    {340, " CONFIRMATION "},
    {346, "Database has been reindexed"},
    {350, "Can't find database files"},
    {380,
     "Database directory name too long: DBPath in WIN.INI may have at most 57 characters. Name a shorter path, or one "
     "relative to the directory the program starts in (DBPath=db/)."},
    {381, "Can't create database files"},
    {382, "Can't form database file names from DBPath"},
    {384, "%s is in use on another workstation. Try again in a moment."},
    {385, "Can't open %s"},
};

inline HWND TestMainWindow;

inline LRESULT testmainproc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline int testprogram() {
    static const RESOURCES resources = {nullptr, 0, nullptr, 0, teststrings, static_cast<int>(std::size(teststrings))};
    HINSTANCE inst = CreateProgramInstance("MAILTEST", &resources);
    MailInstance = inst;
    // A plain box for every failure, to be read here; the shell's stop box is the shell's test.
    MailShowError = [](const char* text, const char* caption) { MessageBox(GetFocus(), text, caption, MB_OK); };
    WNDCLASS wc{};
    wc.lpfnWndProc = testmainproc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "MailTest";
    RegisterClass(&wc);
    TestMainWindow = CreateWindow("MailTest", "Larkpost", WS_OVERLAPPEDWINDOW, 2, 2, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, inst, nullptr);
    ShowWindow(TestMainWindow, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

// Another process, holding the database of that base name open (and so locked) from its
// construction, once the open is made, to its destruction.
class HeldElsewhere {
   public:
    explicit HeldElsewhere(const std::string& base) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(done_) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            char c = isamopen(base.c_str()) ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(done_[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        held_ = child_ > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~HeldElsewhere() {
        if (child_ <= 0) return;
        (void)!write(done_[1], "x", 1);
        int status = 0;
        waitpid(child_, &status, 0);
        close(done_[0]);
        close(done_[1]);
    }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;
    bool held() const { return held_; }

   private:
    int done_[2] = {-1, -1};
    pid_t child_ = -1;
    bool held_ = false;
};

// Every database of the schema, as the tests walk them.
inline const std::vector<int> alldbs = {DB_TOPIC, DB_MSG, DB_ADDRESS, DB_ADRMSG, DB_TOPMSG};

class MailStoreTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // Death tests start the program anew in a child, not fork this one's threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_FALSE(dir.empty());
        isamlockwait = 200;
        MailCreate = TRUE;
        // The heap is new with every platform: no block of an earlier test is live.
        for (int number : alldbs) {
            const MailDbDef* def = maildbdef(number);
            for (int i = 0; i < def->nfields; ++i) def->handles[i] = nullptr;
            for (int i = 0; i <= def->nfields; ++i) def->ptrs[i] = nullptr;
        }
        drvbegin();
        drvstart(testprogram);
        run([&] {
            // Unlocked blocks move and their old bytes are poisoned: a text used
            // after its block was unlocked shows at once.
            localheapchecking(TRUE);
            ASSERT_EQ(dbdirset((dir + "/").c_str()), 1);
        });
    }

    void TearDown() override {
        // Nothing of one test may be left open for the next.
        run([] {
            for (int number : alldbs) {
                const MailDbDef* def = maildbdef(number);
                if (*def->handle) maildbclose(number);
            }
            isamexit();
            EXPECT_EQ(localheapcheck(), 0) << "bytes written into blocks after their unlock";
        });
        std::vector<std::string> problems = drvend();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }

    // Runs fn on the program's thread; returns once the program waits again
    // (possibly inside a message box that fn shows).
    static void run(std::function<void()> fn) { drvcall(std::move(fn)); }

    // The text of the box on top, answered with OK; "" when no box is open.
    static std::string answer() {
        const DRVBOX* box = drvbox();
        if (!box) return "";
        std::string text = box->text;
        drvanswer(IDOK);
        return text;
    }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // The ten files of the five databases.
    static std::set<std::string> allfiles() {
        std::set<std::string> names;
        for (int number : alldbs) {
            std::string base = maildbdef(number)->name;
            for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            names.insert(base + ".DB");
            names.insert(base + ".IDX");
        }
        return names;
    }

    TestDir scratch{"lark-mail"};
    const std::string& dir = scratch.path;
};

// Starts every database as the program's start-up does, all being there.
inline void startall() {
    for (int number : alldbs) {
        ASSERT_EQ(maildbstart(number), 1) << maildbdef(number)->name;
        maildbclose(number);
    }
}

// Writes one record of the given values into an open, held database.
inline void put(IsamDb* db, std::vector<const char*> values) {
    values.push_back(nullptr);
    ASSERT_EQ(isamwrite(db, nullptr, values.data()), 1) << isamerrmsg(isamerrno);
}

// The bytes of a file.
inline std::string readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The text of one block.
inline std::string blocktext(HLOCAL block) {
    char* p = LocalLock(block);
    if (!p) return "<not a block>";
    std::string text = p;
    LocalUnlock(block);
    return text;
}
