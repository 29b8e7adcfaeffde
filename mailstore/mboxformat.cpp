// The text of an mbox message: separator line, headers and quoted body.
#include <cstdio>
#include <ctime>
#include <vector>

#include "mbox.h"

namespace {

// The text with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string validutf8(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size() && !(n == 2 && c < 0xC2) && !(n == 4 && c > 0xF4);
        for (size_t k = 1; ok && k < n; k++) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (ok && n == 3) {  // no overlong forms, no surrogates
            unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        }
        if (ok && n == 4) {
            unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);
        }
        if (ok) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            i++;
        }
    }
    return out;
}

std::string base64(const std::string& s) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < s.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(s[i]) << 16;
        if (i + 1 < s.size()) v |= static_cast<unsigned char>(s[i + 1]) << 8;
        if (i + 2 < s.size()) v |= static_cast<unsigned char>(s[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < s.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < s.size() ? digits[v & 63] : '=';
    }
    return out;
}

// The text's lines, whatever ends them ("\r\n", "\n" or "\r").
std::vector<std::string> bodylines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The date of the mail in the form of RFC 5322, taking the stored time as this machine's local
// time; the Unix epoch when the mail has no date left. English names whatever the locale.
struct tm maildate(const MailItem& item, bool* known) {
    std::string d = mailsortdate(item.date, item.time);
    struct tm t = {};
    *known = !d.empty();
    if (!*known) {
        time_t zero = 0;
        gmtime_r(&zero, &t);
        return t;
    }
    sscanf(d.c_str(), "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    mktime(&t);  // fills the weekday and the zone
    return t;
}

const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A user ID as the local part of an address: a dot-atom when it is one (letters beyond ASCII
// count as atom letters, as in internationalised mail), else a quoted string.
std::string localpart(const std::string& user) {
    static const std::string atom = "!#$%&'*+-/=?^_`{|}~";
    bool plain = !user.empty() && user.front() != '.' && user.back() != '.';
    for (size_t i = 0; plain && i < user.size(); i++) {
        char c = user[i];
        plain = static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                (c >= '0' && c <= '9') || atom.find(c) != std::string::npos || (c == '.' && user[i + 1] != '.');
    }
    if (plain) return validutf8(user);
    std::string q = "\"";
    for (char c : validutf8(user)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

}  // namespace

std::string mboxheadertext(const std::string& text) {
    std::string s = validutf8(text);
    bool ascii = true;
    for (char& c : s) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
    }
    // Plain text that could be read as an encoded word is encoded too, and so is text too long
    // for one header line.
    if (ascii && s.find("=?") == std::string::npos && s.size() <= 900) return s;
    // Each word holds at most 45 bytes (60 characters of base64, within the 75 allowed), cut
    // only between characters.
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t n = 0;
        while (i + n < s.size()) {
            size_t len = 1;
            while (i + n + len < s.size() && (static_cast<unsigned char>(s[i + n + len]) & 0xC0) == 0x80) len++;
            if (n + len > 45) break;
            n += len;
        }
        if (!out.empty()) out += "\n ";
        out += "=?UTF-8?B?" + base64(s.substr(i, n)) + "?=";
        i += n;
    }
    return out;
}

std::string mboxaddress(const std::string& user, const std::string& name, const std::string& domain) {
    std::string addr = "<" + localpart(user) + "@" + domain + ">";
    if (name.empty()) return addr;
    std::string shown = mboxheadertext(name);
    // A plain name with specials is quoted; an encoded one stands as it is.
    if (shown == validutf8(name) && shown.find_first_of("()<>[]:;@\\,.\"") != std::string::npos) {
        std::string q = "\"";
        for (char c : shown) {
            if (c == '"' || c == '\\') q += '\\';
            q += c;
        }
        shown = q + "\"";
    }
    return shown + " " + addr;
}

std::string mboxmessage(const MailItem& item, const std::string& domain) {
    bool known;
    struct tm t = maildate(item, &known);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%s %s %2d %02d:%02d:%02d %d", Days[t.tm_wday % 7], Months[t.tm_mon % 12], t.tm_mday,
             t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    long zone = known ? t.tm_gmtoff / 60 : 0;
    char date[80];
    snprintf(date, sizeof date, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", Days[t.tm_wday % 7], t.tm_mday,
             Months[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, zone < 0 ? '-' : '+',
             (zone < 0 ? -zone : zone) / 60, (zone < 0 ? -zone : zone) % 60);

    std::string sender = localpart(item.author) + "@" + domain;
    for (char& c : sender)
        if (c == ' ') c = '_';  // the separator line has no room for blanks
    std::string m = "From " + sender + " " + stamp + "\n";
    m += std::string("Date: ") + date + "\n";
    m += "From: " + mboxaddress(item.author, item.authorname, domain) + "\n";
    std::string to;
    for (size_t i = 0; i < item.to.size(); i++)
        to += (i ? ",\n " : "") + mboxaddress(item.to[i], item.tonames[i], domain);
    m += "To: " + (to.empty() ? std::string("undisclosed-recipients:;") : to) + "\n";
    m += "Subject: " + mboxheadertext(item.title) + "\n";
    size_t first = item.id.find_first_not_of(' ');
    m += "Message-ID: <" + (first == std::string::npos ? item.id : item.id.substr(first)) + ".larkpost@" + domain +
         ">\n";
    m += "MIME-Version: 1.0\n";
    m += "Content-Type: text/plain; charset=UTF-8\n";
    std::vector<std::string> lines = bodylines(validutf8(item.text));
    bool longline = false;  // 8bit allows at most 998 bytes a line
    for (const std::string& line : lines) longline = longline || line.size() > 998;
    m += std::string("Content-Transfer-Encoding: ") + (longline ? "base64" : "8bit") + "\n";
    m += std::string("Status: ") + (item.unread ? "O" : "RO") + "\n";
    m += "\n";
    if (longline) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        std::string coded = base64(text);
        for (size_t i = 0; i < coded.size(); i += 76) m += coded.substr(i, 76) + "\n";
    } else {
        // Every line that reads "From " after its ">"s is quoted with one ">" more.
        for (const std::string& line : lines) {
            size_t quotes = line.find_first_not_of('>');
            if (quotes != std::string::npos && line.compare(quotes, 5, "From ") == 0) m += ">";
            m += line + "\n";
        }
    }
    m += "\n";
    return m;
}
