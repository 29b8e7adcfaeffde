// Canonical file names of a database. The base name's directory is resolved
// against the current directory ("." and ".." dropped, "\" taken as "/") and
// keeps its letter case; the file name and extension are upper-cased; then the
// extension is replaced by ".DB" or ".IDX". Every spelling of one database thus
// gives one name. The file name may not be empty. Limits: directory as given 63 characters, file name 8,
// extension 4 (with its dot); the resolved name only has to be a path the
// system takes, so a short relative directory works in a deep current one.
#include <climits>
#include <cstring>
#include <unistd.h>

#include "isamint.h"

static constexpr size_t maxgivendir = 63;
static constexpr size_t maxfile = 8;
static constexpr size_t maxext = 4;
static constexpr size_t maxwhole = PATH_MAX - 1;

static std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Resolves dir (ends with "/" or is empty) against the current directory.
static bool resolvedir(const std::string& dir, std::string* out) {
    std::string path = dir;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return false;
        path = std::string(cwd) + "/" + path;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return false;  // above the root
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string r = "/";
    for (const std::string& p : parts) r += p + "/";
    *out = r;
    return true;
}

int isamfilenames(const char* base, std::string* datname, std::string* idxname) {
    std::string s = base ? base : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    if (s.empty()) {
        isamerrno = ISAM_ENAME;
        return -1;
    }
    size_t slash = s.rfind('/');
    std::string dir = slash == std::string::npos ? "" : s.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? s : s.substr(slash + 1);
    if (last == "." || last == "..") {
        dir = s + "/";
        last.clear();
    }
    size_t dot = last.rfind('.');
    std::string file = dot == std::string::npos ? last : last.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : last.substr(dot);
    if (ext == ".") ext.clear();

    std::string resolved;
    // A base names a file in a directory: "/" or "dir/" alone would make "/.DB" and "/.IDX".
    if (file.empty() || dir.size() > maxgivendir || !resolvedir(dir, &resolved) || file.size() > maxfile ||
        ext.size() > maxext || resolved.size() + file.size() + std::strlen(".IDX") > maxwhole) {
        isamerrno = ISAM_ENAME;
        return -1;
    }
    std::string stem = resolved + upper(file);
    *datname = stem + ".DB";
    *idxname = stem + ".IDX";
    return 1;
}
