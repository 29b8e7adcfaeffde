#include "mailsearch.h"

#include <glib.h>

#include <algorithm>

namespace {

// Subject and text as one folded text; the line between them keeps a word from spanning both.
bool found(const std::string& title, const std::string& text, const std::vector<std::string>& words) {
    return searchmatch(searchfold(title + "\n" + text), words);
}

}  // namespace

// A run of text beyond ASCII, folded and composed.
static void foldrun(const char* run, size_t len, std::string* out) {
    gchar* valid = g_utf8_make_valid(run, static_cast<gssize>(len));
    gchar* folded = g_utf8_casefold(valid, -1);
    gchar* composed = g_utf8_normalize(folded, -1, G_NORMALIZE_NFC);
    *out += composed ? composed : folded;
    g_free(composed);
    g_free(folded);
    g_free(valid);
}

std::string searchfold(const std::string& text) {
    // ASCII is folded here, byte by byte; only the runs beyond it go through GLib, each with
    // the ASCII letter before it, which a combining mark may compose with.
    std::string out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            i++;
            continue;
        }
        size_t start = i;
        if (start > 0 && static_cast<unsigned char>(text[start - 1]) < 0x80) {
            start--;
            out.pop_back();
        }
        while (i < n && static_cast<unsigned char>(text[i]) >= 0x80) i++;
        foldrun(text.data() + start, i - start, &out);
    }
    return out;
}

std::vector<std::string> searchwords(const std::string& query) {
    std::vector<std::string> words;
    std::string folded = searchfold(query);
    size_t i = 0;
    while (i < folded.size()) {
        // Blanks: ASCII white space, and the Unicode spaces (which take more than one byte).
        size_t start = i;
        while (i < folded.size()) {
            gunichar c = g_utf8_get_char(folded.c_str() + i);
            if (g_unichar_isspace(c)) break;
            i = static_cast<size_t>(g_utf8_next_char(folded.c_str() + i) - folded.c_str());
        }
        if (i > start) words.push_back(folded.substr(start, i - start));
        if (i < folded.size()) i = static_cast<size_t>(g_utf8_next_char(folded.c_str() + i) - folded.c_str());
    }
    return words;
}

bool searchmatch(const std::string& folded, const std::vector<std::string>& words) {
    if (words.empty()) return false;
    for (const std::string& w : words)
        if (folded.find(w) == std::string::npos) return false;
    return true;
}

int mailfind(const char* user, const std::string& query, std::vector<MailItem>* out) {
    out->clear();
    std::vector<std::string> words = searchwords(query);
    std::vector<MailItem> mail;
    if (mailfolderread(user, &mail) != 1) return -1;
    for (auto it = mail.rbegin(); it != mail.rend(); ++it)  // oldest first there
        if (found(it->title, it->text, words)) out->push_back(*it);
    return 1;
}

int bulletinfind(const std::string& query, std::vector<BulletinItem>* out) {
    out->clear();
    std::vector<std::string> words = searchwords(query);
    std::vector<BulletinItem> all;
    if (bulletinsread(&all) != 1) return -1;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (found(it->title, it->text, words)) out->push_back(*it);
    return 1;
}
