// Help files: UTF-8 text. "@title Caption" before the first topic names the viewer; each
// "@topic NAME Title" starts a topic whose text is the lines up to the next "@topic"; a line
// starting "@@" stands for a line starting "@".
#include <sstream>

#include "core.h"
#include "help.h"

// Far more than any help text; a larger file is no help file.
static constexpr size_t helplimit = 4 << 20;

bool helpread(const std::string& path, HelpFile* out, std::string* why) {
    std::string text;
    if (!textfileread(path, helplimit, &text, why)) return false;
    std::istringstream in(text);
    *out = HelpFile{};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@title ", 0) == 0 && out->topics.empty()) {
            out->title = line.substr(7);
            continue;
        }
        if (line.rfind("@topic ", 0) == 0) {
            std::string rest = line.substr(7);
            size_t sp = rest.find(' ');
            HelpTopic t;
            t.name = rest.substr(0, sp);
            t.title = sp == std::string::npos ? t.name : rest.substr(sp + 1);
            out->topics.push_back(t);
            continue;
        }
        if (out->topics.empty()) continue;
        if (line.rfind("@@", 0) == 0) line.erase(0, 1);
        out->topics.back().lines.push_back(line);
    }
    // Blank lines at the end of a topic are the gap before the next one, not its text.
    for (auto& t : out->topics)
        while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
    return true;
}
