/*
 * Turns field values into text that fits on one tab-separated line, and back. Escaping leaves no
 * raw tab or newline in a value, so toolsplit can cut at the tabs first and unescape each piece
 * afterwards.
 */
#include "isamtool.h"

std::string toolescape(const std::string& value) {
    std::string s;
    for (char c : value) {
        if (c == '\\')
            s += "\\\\";
        else if (c == '\t')
            s += "\\t";
        else if (c == '\n')
            s += "\\n";
        else
            s += c;
    }
    return s;
}

bool toolunescape(const std::string& text, std::string* value) {
    value->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            *value += text[i];
            continue;
        }
        // Steps to the character after the backslash; on false, value may hold the part already
        // read.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': *value += '\\'; break;
        case 't': *value += '\t'; break;
        case 'n': *value += '\n'; break;
        default: return false;
        }
    }
    return true;
}

bool toolsplit(const std::string& line, Strings* fields) {
    fields->clear();
    size_t at = 0;
    for (;;) {
        // An empty line gives one empty field, and "a\t" with a real tab gives "a" and an empty
        // one.
        size_t tab = line.find('\t', at);
        std::string value;
        if (!toolunescape(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at), &value))
            return false;
        fields->push_back(value);
        if (tab == std::string::npos) return true;
        at = tab + 1;
    }
}
