// The bulletin board and address windows as they are, in both programs, on real database files:
// a fixture that logs a user on and reads and writes records beside the program.
#pragma once

#include <string>
#include <vector>

#include "appfixture.h"

extern const PROGRAMDEF BoardAdmin;  // larkadmin with its real windows
extern const PROGRAMDEF BoardPost;   // larkpost with its real windows

using Record = std::vector<std::string>;

class BoardTest : public AppTest {
   public:
    // A record ID as the files hold it: "%8ld".
    static std::string id(long n);

   protected:
    // The databases, and the user ALICE (password "a") to log on with.
    void SetUp() override;

    // Starts the program and logs on; the main window then waits for a menu choice.
    void run(const PROGRAMDEF* program, const std::string& user = "ALICE", const std::string& password = "a");

    // Every record of the database in the order of its first named index.
    std::vector<Record> rows(int number);
    void put(int number, const Record& fields);
    // The first record with that ID (field 0): replaced field by field, or deleted.
    void change(int number, const std::string& id, int field, const std::string& value);
    void erase(int number, const std::string& id);
    void clear(int number);  // every record
    // What the consistency check finds in the database (empty when it is sound).
    std::vector<std::string> problems(int number);

    // The window made from the template; fails the test when there is none.
    HWND window(const char* templ);
    // Chooses the entry with that text in list 1000 of the dialog (the nth of equal ones) and
    // presses "&Select". larkadmin's question whether to take over another user's lock is
    // answered with takeover (0: left up).
    void choose(HWND dialog, const std::string& text, int nth = 0, int takeover = IDNO);
    // Answers the question, when it is up, whether to take over another user's lock.
    void answertakeover(int button = IDNO);
    void click(HWND dialog, int id);
    static constexpr const char* CloseQuestion = "What you typed is not saved. Close the window and lose it?";
    // Closes the record window with its Close. With typed text not saved (unsaved) it asks
    // first: answered No once when keepfirst (the window stays), then Yes; else nothing asks.
    void closerecord(HWND dialog, bool unsaved, bool keepfirst = false);
    // File/Address/Open, then the address with that name chosen from the list: its window.
    HWND openaddress(const std::string& name);
    std::vector<std::string> texts(HWND dialog, int listid);
};
