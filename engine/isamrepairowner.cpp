// The files a repair makes stand for others: the new index file for the old one
// (for the data file where there was none), a copied backup for the old index
// file, the side file for the data file. Each gets the owner, group and mode of
// the file it stands for before a byte is written to it, never the repairing
// user's umask: every user who could open the database still can, and nobody
// else can read the mail text a side file holds.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "isamint.h"
#include "isamrepairint.h"

int repairmakefile(const std::string& path, const struct stat& like, std::vector<std::string>* lines) {
    isamerrno = ISAM_EIO;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        lines->push_back(path + ": cannot be replaced");
        return -1;
    }
    // Nobody but this user can open it until it has its owner, group and mode.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        lines->push_back(path + ": cannot be made");
        return -1;
    }
    // Only root gives a file away; anyone gives a file of their own to a group
    // they belong to. Without the group the other users would lose the file.
    bool owner = ::fchown(fd, like.st_uid, like.st_gid) == 0;
    bool kept = owner || ::fchown(fd, static_cast<uid_t>(-1), like.st_gid) == 0;
    if (!kept || ::fchmod(fd, like.st_mode & 0777) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(like.st_mode & 0777));
        lines->push_back(path + ": cannot be given group " + std::to_string(like.st_gid) + " and mode " + mode +
                         " of the file it stands for; repair as root or as a member of that group");
        ::close(fd);
        ::unlink(path.c_str());
        return -1;
    }
    if (!owner)
        lines->push_back(path + ": belongs to this user, not to user " + std::to_string(like.st_uid) +
                         " as the file it stands for does (only root can give it away); its group and mode are kept");
    isamerrno = ISAM_ENOERROR;
    return fd;
}
