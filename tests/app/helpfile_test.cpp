// The built-in help file against the programs' own resources: its topics are well formed, and it
// names every menu item, every window with its labels and buttons, and every message that the
// programs can show, in the words the user sees.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helptext.h"
#include "resources.h"
#include "stringids.h"

namespace {

// Lower case, "&" dropped, every run of blanks and line ends one space: what a reader sees,
// whichever way a line of the help is wrapped.
std::string plain(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') continue;
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

const std::string& helpplain() {
    static const std::string text = plain(HelpText);
    return text;
}

struct Program {
    const char* name;
    const RESOURCES* resources;
};
const Program programs[] = {{"larkadmin", &AdminResources}, {"larkpost", &PostResources}};

// Strings that are not shown on their own: the mode and kind words of the title, the captions
// of the message boxes, the "User:" label and the credit line.
bool shownalone(UINT id) {
    static const std::set<UINT> parts = {
        CMD_MODE_NEW,  CMD_MODE_OPEN,    CMD_MODE_READ,    STR_ABOUTMENU, CMD_KIND_TOPIC,   CMD_KIND_BULLETIN,
        CMD_KIND_MAIL, CMD_KIND_ADDRESS, STR_WARNING,      STR_ERROR,     STR_CONFIRMATION, STR_USERLABEL,
        STR_CREDIT,    STR_NEWMAILFROM,  STR_NEWMAILSFROM, STR_UNREADONE, STR_UNREADMANY,   STR_FOUNDONE,
        STR_FOUNDMANY, STR_FINDMAIL,     STR_FINDBULLETINS};  // parts of texts made with a number or a name
    return id >= 300 && !parts.count(id);
}

}  // namespace

TEST(HelpFile, TopicsAreWellFormedAndNamedOnce) {
    std::string text = HelpText;
    ASSERT_EQ(text.rfind("@title ", 0), 0u) << "the file begins with its @title";
    std::set<std::string> names;
    size_t topics = 0;
    size_t at = 0;
    while ((at = text.find("\n@", at)) != std::string::npos) {
        size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end - at - 1);
        at = end;
        if (line.rfind("@@", 0) == 0) continue;
        ASSERT_EQ(line.rfind("@topic ", 0), 0u) << line;
        size_t space = line.find(' ', 7);
        ASSERT_NE(space, std::string::npos) << "a topic needs a name and a title: " << line;
        std::string name = line.substr(7, space - 7);
        EXPECT_TRUE(names.insert(name).second) << "topic named twice: " << name;
        EXPECT_FALSE(plain(line.substr(space + 1)).empty()) << line;
        topics++;
    }
    EXPECT_GE(topics, 10u);
}

TEST(HelpFile, NamesEveryMenuItem) {
    for (const Program& p : programs)
        for (int m = 0; m < p.resources->nmenus; m++) {
            const MENUDEF& menu = p.resources->menus[m];
            for (int i = 0; i < menu.count; i++) {
                const MENUITEMDEF& item = menu.items[i];
                if (!item.text) continue;
                std::string label = item.text;
                label = label.substr(0, label.find('\t'));  // the accelerator shown beside it
                EXPECT_NE(helpplain().find(plain(label)), std::string::npos)
                    << p.name << ": the help does not name the menu item \"" << label << "\"";
            }
        }
}

TEST(HelpFile, NamesEveryWindowWithItsLabelsAndButtons) {
    for (const Program& p : programs)
        for (int d = 0; d < p.resources->ndialogs; d++) {
            const DLGTEMPLATEDEF& dialog = p.resources->dialogs[d];
            std::string caption = plain(dialog.caption ? dialog.caption : "");
            if (!caption.empty()) {
                EXPECT_NE(helpplain().find(caption), std::string::npos)
                    << p.name << ": the help does not name the window \"" << dialog.caption << "\"";
            }
            for (int i = 0; i < dialog.count; i++) {
                const DLGITEMDEF& item = dialog.items[i];
                std::string text = item.text ? item.text : "";
                std::string cls = item.className ? item.className : "";
                // Buttons, and the labels of fields (they end in ":"); other static texts are
                // values the window fills in.
                bool label = cls == "STATIC" && !text.empty() && text.back() == ':';
                if (label) text.pop_back();
                if (!(label || (cls == "BUTTON" && !text.empty()))) continue;
                EXPECT_NE(helpplain().find(plain(text)), std::string::npos)
                    << p.name << ", " << dialog.name << ": the help does not name \"" << text << "\"";
            }
        }
}

TEST(HelpFile, NamesEveryMessageInTheProgramsWords) {
    for (const Program& p : programs)
        for (int s = 0; s < p.resources->nstrings; s++) {
            const STRINGDEF& str = p.resources->strings[s];
            if (!shownalone(str.id)) continue;
            // A message that names something is named in the help with one example of it.
            std::string text = str.text;
            if (size_t at = text.find("%s"); at != std::string::npos) text.erase(at, 2);
            EXPECT_NE(helpplain().find(plain(text)), std::string::npos)
                << p.name << ": the help does not name message " << str.id << " \"" << str.text << "\"";
        }
}
