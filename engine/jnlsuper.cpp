// The super-journal of a change over several databases: a text file with the
// path of every database's journal, one a line. The change is committed at the
// moment the file is removed; until then every journal that names it is played
// back by whoever opens its database next.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "jnlint.h"
#include "osfile.h"

int jnlsupermake(const std::string& superpath, const std::vector<std::string>& journals, int sync) {
    std::string text;
    for (const std::string& j : journals) text += j + "\n";
    int fd = oscreate(superpath.c_str());
    if (fd < 0) return -1;
    bool ok = oswrite(fd, text.data(), text.size()) == static_cast<long>(text.size());
    // It must last before any journal names it: a journal naming a file that is
    // gone counts as committed.
    if (ok && sync != JNL_SYNC_OFF) ok = ossync(fd) == 1 && ossyncdir(superpath.c_str()) == 1;
    if (osclose(fd) != 1) ok = false;
    if (!ok) osunlink(superpath.c_str());
    return ok ? 1 : -1;
}

int jnlsuperremove(const std::string& superpath, int sync) {
    if (osunlink(superpath.c_str()) != 1) return -1;
    // Removed, the change is committed; the sync only makes that outlast a power cut.
    if (sync == JNL_SYNC_FULL) (void)ossyncdir(superpath.c_str());
    return 1;
}

// The journals a super-journal lists: 1, 0 when it does not exist, -1.
static int readlist(const std::string& superpath, std::vector<std::string>* journals) {
    journals->clear();
    struct stat st;
    if (::stat(superpath.c_str(), &st) != 0) return errno == ENOENT ? 0 : -1;
    int fd = osopen(superpath.c_str());
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    std::string text(static_cast<size_t>(st.st_size), '\0');
    bool ok = osread(fd, text.data(), text.size()) == static_cast<long>(text.size());
    osclose(fd);
    if (!ok) return -1;
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        journals->push_back(text.substr(at, nl - at));
    return 1;
}

int jnlsuperlists(const std::string& superpath, const std::string& journal) {
    std::vector<std::string> journals;
    int r = readlist(superpath, &journals);
    if (r != 1) return r;
    for (const std::string& j : journals)
        if (j == journal) return 1;
    return 0;
}

void jnlsupertidy(const std::string& superpath) {
    std::vector<std::string> journals;
    if (readlist(superpath, &journals) != 1) return;
    for (const std::string& path : journals) {
        int fd = osopen(path.c_str());
        if (fd < 0) {
            if (errno == ENOENT) continue;
            return;
        }
        JnlImage image;
        int r = jnlread(fd, &image);
        osclose(fd);
        if (r != 1 || image.super == superpath) return;  // still to be played back
    }
    osunlink(superpath.c_str());
}

void jnlsupersweep(const std::string& journal) {
    size_t slash = journal.rfind('/');
    std::string dir = slash == std::string::npos ? "." : journal.substr(0, slash);
    std::vector<std::string> supers;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 3 && name.ends_with(".SJ")) supers.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    // A super-journal is named after the first database of its change, whose
    // lock its maker held; ours is held now, so the maker of one with our name
    // is gone, even if it died before writing a line into it.
    std::string ours = journal.substr(0, journal.size() - 4) + "-";
    for (const std::string& super : supers)
        if (super.starts_with(ours) || jnlsuperlists(super, journal) == 1) jnlsupertidy(super);
}
