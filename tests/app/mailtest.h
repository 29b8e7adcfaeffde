// The mail windows as their users meet them: larkpost with its real windows on database files of
// its own, a wall clock the test sets, and the records such a test puts there or reads back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "appfixture.h"
#include "mailcontrols.h"
#include "mailhandles.h"
#include "mailstore.h"

// larkpost with its real record and list windows.
extern const PROGRAMDEF MailPost;

typedef std::vector<std::string> Record;  // the field values in record order

class MailTest : public AppTest {
   protected:
    void SetUp() override;
    void TearDown() override;

    // The moment links are stamped with from now on.
    static void clockat(int month, int day, int year, int hour, int minute, int second);

    // Records put as another workstation would write them. Message IDs are numbers ("%8ld").
    void putaddress(const std::string& id, const std::string& name);
    void putmessage(long id, const std::string& title, const std::string& author, const std::string& type = "M",
                    const std::string& text = "");
    void putlink(const std::string& user, long id, const std::string& sender, const std::string& date,
                 const std::string& time, const std::string& mark);
    // Deletes the record found exactly by the key, as another workstation would.
    void drop(int number, IsamIndex* const* index, const std::vector<std::string>& key);
    // isamfind's result for the key.
    int find(int number, IsamIndex* const* index, const std::vector<std::string>& key);
    // Every record of the database, in the order of the index.
    std::vector<Record> records(int number, IsamIndex* const* index);
    std::vector<Record> messages();  // by "MsgId"
    std::vector<Record> links();     // by "AdrMsg"

    // larkpost started, and the user logged on (password "pw").
    void logonas(const std::string& user);
    // A File menu item, after which the dialog made from the template is up.
    HWND menu(const char* item, const char* templ);
    void click(HWND dialog, int id);
    void select(HWND dialog, int list, const std::string& prefix);  // the entry beginning so
    // The entries of an address list: name and the user ID its item-data block holds.
    std::vector<std::pair<std::string, std::string>> entries(HWND dialog, int list);
    std::vector<std::string> texts(HWND dialog, int list);
    // Answers the box on top, which must say text and be captioned so.
    void expectbox(const std::string& text, const std::string& caption, int button = IDOK);
};

std::string msgid(long id);  // "%8ld"
