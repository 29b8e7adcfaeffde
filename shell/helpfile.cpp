// The help file beside the databases. The administrator program writes it there when it is
// missing, whole or not at all: it goes to a name of its own first and is then linked to
// "larkpost.hlp", which never replaces a file that someone put there meanwhile.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "helptext.h"
#include "mailstore.h"
#include "shell.h"

void helpfilewrite(void) {
    std::string name = std::string(DbDir) + "larkpost.hlp";
    if (access(name.c_str(), F_OK) == 0) return;
    std::string temp = name + "." + std::to_string(getpid()) + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return;  // a directory we may not write: help stays missing, nothing else
    size_t n = strlen(HelpText);
    size_t done = 0;
    while (done < n) {
        ssize_t w = write(fd, HelpText + done, n - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
    bool ok = done == n && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) link(temp.c_str(), name.c_str());
    unlink(temp.c_str());
}
