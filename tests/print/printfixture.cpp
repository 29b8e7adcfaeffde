#include "printfixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printers.h"
#include "sharedstrings.h"
#include "shell.h"
#include "testdriver/testdriver.h"

// Works on real arrays only; given a pointer it would compute a wrong count without an error.
#define COUNT(a) static_cast<int>(sizeof(a) / sizeof((a)[0]))
#define TEXTSTYLE (ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER)

// Each entry gives class, text, id, style, then position and size. The edits start empty and are
// filled by id from window().
static const DLGITEMDEF addressItems[] = {
    {"STATIC", "User ID:", 2008, SS_LEFT, 4, 4, 40, 8}, {"EDIT", "", 1013, ES_AUTOHSCROLL | WS_BORDER, 50, 4, 90, 12},
    {"STATIC", "Name:", 2009, SS_LEFT, 4, 20, 40, 8},   {"EDIT", "", 1014, ES_AUTOHSCROLL | WS_BORDER, 50, 20, 90, 12},
    {"EDIT", "", 1015, TEXTSTYLE, 4, 36, 200, 60},
};
// Two lists on purpose: 1019 takes the topics the bulletin is filed under, 1000 those it could be
// filed under. Only the first belongs on the page.
static const DLGITEMDEF messageItems[] = {
    {"STATIC", "Subject:", 2000, SS_LEFT, 4, 4, 40, 8},
    {"EDIT", "", 1001, ES_AUTOHSCROLL | WS_BORDER, 50, 4, 90, 12},
    {"STATIC", "Topics List:", 2010, SS_LEFT, 4, 20, 50, 8},
    {"LISTBOX", "", 1000, WS_BORDER, 4, 30, 100, 40},
    {"LISTBOX", "", 1019, WS_BORDER, 110, 30, 100, 40},
    {"EDIT", "", 1002, TEXTSTYLE, 4, 74, 200, 60},
};
// 1001 and 1002 are the subject and the text here, as in messageItems and mailItems, though the
// label reads "Re:".
static const DLGITEMDEF readmailItems[] = {
    {"STATIC", "From:", 2003, SS_LEFT, 4, 4, 40, 8},  {"EDIT", "", 1007, ES_AUTOHSCROLL | WS_BORDER, 50, 4, 90, 12},
    {"STATIC", "Date:", 2004, SS_LEFT, 4, 18, 40, 8}, {"EDIT", "", 1008, ES_AUTOHSCROLL | WS_BORDER, 50, 18, 90, 12},
    {"STATIC", "Time:", 2005, SS_LEFT, 4, 32, 40, 8}, {"EDIT", "", 1009, ES_AUTOHSCROLL | WS_BORDER, 50, 32, 90, 12},
    {"STATIC", "Re:", 2000, SS_LEFT, 4, 46, 40, 8},   {"EDIT", "", 1001, ES_AUTOHSCROLL | WS_BORDER, 50, 46, 90, 12},
    {"EDIT", "", 1002, TEXTSTYLE, 4, 62, 200, 60},
};
static const DLGITEMDEF mailItems[] = {
    {"STATIC", "Subject:", 2000, SS_LEFT, 4, 4, 40, 8},
    {"EDIT", "", 1001, ES_AUTOHSCROLL | WS_BORDER, 50, 4, 90, 12},
    {"EDIT", "", 1002, TEXTSTYLE, 4, 20, 200, 60},
};
static const DLGITEMDEF topicItems[] = {
    {"STATIC", "Topic:", 2006, SS_LEFT, 4, 4, 40, 8},
    {"EDIT", "", 1001, ES_AUTOHSCROLL | WS_BORDER, 50, 4, 90, 12},
    {"EDIT", "", 1005, TEXTSTYLE, 4, 20, 200, 60},
};
#define RECORDSTYLE (WS_POPUP | WS_CAPTION | WS_VISIBLE)
// The first field is the name a test passes to window(). An entry's item count must come from the
// same array as its items.
static const DLGTEMPLATEDEF dialogs[] = {
    {"SC_ADDRESS", 0, RECORDSTYLE, 0, 0, 220, 110, "Address", addressItems, COUNT(addressItems)},
    {"SC_MESSAGE", 0, RECORDSTYLE, 0, 0, 220, 150, "Bulletin", messageItems, COUNT(messageItems)},
    {"SC_READMAIL", 0, RECORDSTYLE, 0, 0, 220, 140, "Read Mail", readmailItems, COUNT(readmailItems)},
    {"SC_MAIL", 0, RECORDSTYLE, 0, 0, 220, 100, "Mail", mailItems, COUNT(mailItems)},
    {"SC_TOPIC", 0, RECORDSTYLE, 0, 0, 220, 100, "Topic", topicItems, COUNT(topicItems)},
};
// The programs' own words, for what the print job says.
static const RESOURCES resources = {dialogs, COUNT(dialogs),       nullptr,
                                    0,       SharedStrings.data(), static_cast<int>(SharedStrings.size())};

// The scratch path must exist, or HOME and every file name built from dir would point elsewhere.
// The slash is part of dir, so names are appended to it directly.
void PrintTest::SetUp() {
    ASSERT_FALSE(scratch.path.empty());
    dir = scratch.path + "/";
    setenv("HOME", scratch.path.c_str(), 1);
    winini({});
    SetProgramNames("Larkpost", "larkpost");  // as the programs name themselves
    drvbegin();
    registerprinterdrivers();
    hInst = CreateProgramInstance("PRINTTEST", &resources);
}

// Begins a new session within one test, as if the program were started again. The directory,
// win.ini and program names stay; the drivers are registered anew and hInst is replaced.
void PrintTest::restart() {
    for (const std::string& p : drvend()) ADD_FAILURE() << p;
    drvbegin();
    registerprinterdrivers();
    hInst = CreateProgramInstance("PRINTTEST", &resources);
}

void PrintTest::TearDown() {
    for (const std::string& p : drvend()) ADD_FAILURE() << p;
    SetProgramNames("", "");
}

void PrintTest::winini(const std::vector<std::string>& lines) { testwinini(dir + "win.ini", lines); }

// Empty when there is no win.ini, since cat's complaint goes to standard error, which run() does
// not collect.
std::string PrintTest::wininitext() { return run("cat " + dir + "win.ini"); }

// FALSE for every message leaves them all to the default dialog handling.
static BOOL recordproc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The values go to the controls by id, the items to list 1019, which only SC_MESSAGE has. The
// caller gets the dialog and nothing here destroys it.
HWND PrintTest::window(LPCSTR templ, const std::map<int, std::string>& values, const std::vector<std::string>& items) {
    HWND d = CreateDialog(hInst, templ, nullptr, recordproc);
    EXPECT_NE(d, nullptr) << templ;
    for (auto& [id, text] : values) SetDlgItemText(d, id, text.c_str());
    for (auto& item : items) SendDlgItemMessage(d, 1019, LB_ADDSTRING, 0, (LPARAM)item.c_str());
    // The topics a bulletin could be filed under, which it does not print.
    if (!items.empty()) SendDlgItemMessage(d, 1000, LB_ADDSTRING, 0, (LPARAM) "Not filed here");
    return d;
}

// A folder that cannot be opened gives an empty list. Hidden entries and win.ini are left out, but
// subfolders are listed like files. Sorting is needed because readdir promises no order.
std::vector<std::string> PrintTest::filesin(const std::string& in) {
    std::vector<std::string> names;
    if (DIR* d = opendir(in.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && std::string(e->d_name) != "win.ini") names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Returns standard output only and drops the exit status, so a command that fails looks like one
// that printed nothing. The shell parses the command: paths in it need quoting by the caller.
std::string PrintTest::run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// pdftotext ends each page with a form feed, so pages opens with one entry and each form feed adds
// another: "first\n\f" gives {{"first"}, {}} and, after the last step, {{"first"}}. Standard error
// is read too, so a PDF that cannot be read shows its message in the failed comparison.
std::vector<std::vector<std::string>> PrintTest::pdfpages(const std::string& pdf) {
    std::vector<std::vector<std::string>> pages(1);
    std::istringstream in(run("pdftotext -layout '" + pdf + "' - 2>&1"));
    std::string line;
    while (std::getline(in, line)) {
        // A form feed comes at the head of the next page's first line, as in "\fsecond", and
        // several can follow each other after blank pages. Text ahead of one would be cut off with
        // it, so that is reported.
        for (size_t f; (f = line.find('\f')) != std::string::npos;) {
            if (line.find_first_not_of(' ') < f) ADD_FAILURE() << "text before a page break: " << line;
            pages.emplace_back();
            line = line.substr(f + 1);
        }
        // Word positions are the layout's guess: blanks between words count as one.
        std::istringstream words(line);
        std::string word, joined;
        while (words >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) pages.back().push_back(joined);
    }
    // Drops only the entry opened by the last form feed. A blank last page still counts: "\f"
    // alone leaves one empty page, no output at all leaves none.
    if (pages.back().empty()) pages.pop_back();
    return pages;
}
