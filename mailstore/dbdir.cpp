// The database directory. It is a plain prefix: "/srv/mail/" names files in
// /srv/mail, "/srv/m" names files beside it ("/srv/MTOPICDB.DB") as far as the
// engine's file names of 8 characters reach; start-up checks every name first.
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

#include "isam.h"
#include "mailschema.h"
#include "mailstore.h"

int dbdircheck(const char* dir) {
    if (std::strlen(dir) > static_cast<size_t>(DBDIRMAX)) return STR_DBDIRTOOLONG;
    for (int number = DB_TOPIC; number <= DB_TOPMSG; ++number) {
        std::string datname, idxname;
        if (isamfilenames((std::string(dir) + maildbdef(number)->name).c_str(), &datname, &idxname) != 1)
            return STR_BADDBNAME;
    }
    return 1;
}

std::string dbdirdefault(void) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "./";
    std::string dir = std::string(cwd) + "/";
    return dir.size() > static_cast<size_t>(DBDIRMAX) ? "./" : dir;
}

int dbdirset(const char* dir) {
    size_t n = std::strlen(dir);
    if (n > static_cast<size_t>(DBDIRMAX)) {
        DbDir[0] = '\0';
        errorbox(STR_DBDIRTOOLONG, FALSE);
        return -1;
    }
    std::memcpy(DbDir, dir, n + 1);
    return 1;
}
