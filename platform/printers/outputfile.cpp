// New files for documents, made with O_EXCL so that two jobs (or two workstations printing into
// one shared folder) never write the same file.
#include "outputfile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform.h"

// Turns the output setting or port into an absolute path, then creates a file there that did not
// exist before. outputcreate resolves its target itself, while outputwhy expects a path already
// resolved and the errno of the failed attempt. The home directory comes from HOME, then the
// password database, then the root directory.
static std::string home(void) {
    if (const char* h = getenv("HOME"); h && *h) return h;
    if (const passwd* p = getpwuid(getuid()); p && p->pw_dir) return p->pw_dir;
    return "/";
}

// Only a lone ~ or a leading ~/ is expanded: ~/a.pdf becomes a.pdf in the home directory, but
// ~bob/a.pdf counts as a relative path. The slash added to a lone ~ marks it as a folder.
std::string outputresolve(const std::string& path) {
    if (path == "~") return home() + "/";
    if (path.rfind("~/", 0) == 0) return home() + path.substr(1);
    if (!path.empty() && path[0] == '/') return path;
    return home() + "/" + path;
}

// A trailing slash is enough, even if nothing exists there; the folder is not created, so open
// then fails with ENOENT.
static bool isfolder(const std::string& path) {
    struct stat st;
    return (!path.empty() && path.back() == '/') || (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

FILE* outputcreate(const std::string& target, const char* ext, std::string* made) {
    std::string path = outputresolve(target);
    std::string stem, suffix;
    if (isfolder(path)) {
        if (path.back() != '/') path += '/';
        char stamp[32];
        time_t now = time(nullptr);
        tm local;
        localtime_r(&now, &local);
        strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        std::string program = GetProgramShortName();
        stem = path + (program.empty() ? "print" : program) + "-" + stamp;
        suffix = ext;
    } else {
        size_t slash = path.rfind('/');
        size_t dot = path.rfind('.');
        // A dot in a folder name or at the start of the file name begins no extension: in /u/.plan
        // slash is 2 and dot is 3, below 4, so the suffix is empty.
        if (dot == std::string::npos || dot < slash + 2) dot = path.size();
        stem = path.substr(0, dot);
        suffix = path.substr(dot);
    }
    for (int n = 1; n < 10000; n++) {
        std::string name = n == 1 ? stem + suffix : stem + "-" + std::to_string(n) + suffix;
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a taken name moves on to the next number; other errors would meet every name
            // alike.
            if (errno == EEXIST) continue;
            return nullptr;
        }
        FILE* f = fdopen(fd, "wb");
        if (!f) {
            close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        *made = name;
        return f;
    }
    return nullptr;
}

std::string outputwhy(const std::string& path, int err) {
    std::string shown = path;
    if (shown.size() > 60) {
        // A path of 100 bytes is cut at 43, and 57 bytes plus the dots make 60. The loop below
        // then skips UTF-8 continuation bytes, so the text never starts inside a character.
        size_t cut = shown.size() - 57;
        while (cut < shown.size() && ((unsigned char)shown[cut] & 0xC0) == 0x80) cut++;
        shown = "..." + shown.substr(cut);
    }
    std::string what = err == ENOENT         ? "its folder does not exist"
                       : err == ENAMETOOLONG ? "the name is too long"
                                             : strerror(err);
    return "cannot make the file " + shown + ": " + what + ". Choose another output in Printer Setup.";
}
