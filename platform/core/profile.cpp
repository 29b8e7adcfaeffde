// WIN.INI: an INI file read on every call, so that a change made by another program is seen.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core.h"

static std::string inipath(void) {
    if (const char* p = getenv("WININI"); p && *p) return p;
    std::string base;
    if (const char* x = getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = ".config";
    std::string folder = GetProgramShortName();
    return base + (folder.empty() ? "" : "/" + folder) + "/win.ini";
}

static std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && isspace((unsigned char)s[a])) a++;
    while (b > a && isspace((unsigned char)s[b - 1])) b--;
    return s.substr(a, b - a);
}

// Far more than any WIN.INI; a larger file, or one that is no regular file, is read as empty.
static constexpr size_t inilimit = 1 << 20;

static std::vector<std::string> readlines(void) {
    std::vector<std::string> lines;
    std::string text, why;
    std::string path = inipath();
    if (!textfileread(path, inilimit, &text, &why)) {
        // Missing is the usual case (the defaults hold); anything else is told, once a run.
        static std::string told;
        if (why != std::strerror(ENOENT) && told != path + why) {
            told = path + why;
            std::fprintf(stderr, "WIN.INI %s is not read: %s\n", path.c_str(), why.c_str());
        }
        return lines;
    }
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

static bool issection(const std::string& line, std::string* name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    // Text after the bracket is ignored: "[ Mail ] x" names the section "Mail".
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    *name = trim(t.substr(1, close - 1));
    return true;
}

static bool iskey(const std::string& line, std::string* key, std::string* value) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return false;
    // The first equals sign divides the line, so "a = b=c" has the key "a" and the value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    *key = trim(t.substr(0, eq));
    *value = trim(t.substr(eq + 1));
    return true;
}

// max must be at least 1, because 0 would wrap around to a huge limit; GetProfileString checks
// this first. With max 4, "hello" is stored as "hel" and 3 is returned.
static int copyout(const std::string& s, LPSTR buf, int max) {
    int n = (int)std::min(s.size(), (size_t)max - 1);
    memcpy(buf, s.data(), (size_t)n);
    buf[n] = 0;
    return n;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR dflt, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    buf[0] = 0;
    std::string sec, k, v, cur;
    bool in = false;
    std::string keys;
    for (auto& line : readlines()) {
        if (issection(line, &cur)) {
            in = section && streqi(cur, section);
            continue;
        }
        if (!in || !iskey(line, &k, &v)) continue;
        if (!key) {
            keys += k;
            keys += '\0';
        } else if (streqi(k, key)) {
            return copyout(v, buf, max);
        }
    }
    if (!key) {
        // Each key ends in a zero byte and the list in two; a list cut short still ends in two.
        int n = (int)std::min(keys.size(), (size_t)std::max(0, max - 2));
        // With max 6 and the keys ab and cd, n is 4 and the buffer holds a, b, 0, c, 0, 0.
        memcpy(buf, keys.data(), (size_t)n);
        buf[n] = 0;
        if (n + 1 < max) buf[n + 1] = 0;
        return n;
    }
    return copyout(dflt ? dflt : "", buf, max);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int dflt) {
    char buf[64];
    // The empty default makes a missing key look like an empty value, and both give dflt. So does
    // text without a leading number, while "12abc" gives 12.
    if (!GetProfileString(section, key, "", buf, sizeof buf) || !key) return (UINT)dflt;
    char* end;
    long v = strtol(buf, &end, 10);
    return end == buf ? (UINT)dflt : (UINT)v;
}

static void makeparents(const std::string& path) {
    // Starts at 1 to pass over a leading slash: "/a/b/win.ini" makes "/a", then "/a/b". A
    // directory that already exists makes mkdir fail, which does no harm.
    for (size_t i = 1; i < path.size(); i++)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!section) return FALSE;
    std::vector<std::string> lines = readlines(), out;
    std::string cur, k, v;
    bool in = false, found = false, done = false;
    auto add = [&] {
        if (!done && key && value) out.push_back(std::string(key) + "=" + value);
        done = true;
    };
    for (auto& line : lines) {
        if (issection(line, &cur)) {
            if (in) add();
            in = streqi(cur, section);
            if (in) found = true;
            if (in && !key) continue;
            out.push_back(line);
            continue;
        }
        if (in && !key) continue;
        if (in && iskey(line, &k, &v) && streqi(k, key)) {
            if (value && !done) out.push_back(k + "=" + value);
            done = true;
            continue;
        }
        out.push_back(line);
    }
    if (in) add();
    if (!found && key && value) {
        out.push_back(std::string("[") + section + "]");
        out.push_back(std::string(key) + "=" + value);
    }
    std::string path = inipath();
    makeparents(path);
    // Only over a regular file, or where there is none: writing into a FIFO waits for a reader,
    // and a device is no place for settings.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FALSE;
    std::ofstream o(path, std::ios::trunc);
    if (!o) return FALSE;
    for (auto& l : out) o << l << "\n";
    return o.good();
}
