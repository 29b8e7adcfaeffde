// Text files the programs read whole (the help file, WIN.INI). Either may be anything in a
// directory others write to: only a regular file is read, and no more than a limit, so that a
// link to /dev/zero cannot fill memory and a FIFO cannot hang the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core.h"

bool textfileread(const std::string& path, size_t limit, std::string* text, std::string* why) {
    text->clear();
    // Non-blocking: the open of a FIFO without a writer would wait for one.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    if (fstat(fd, &st) != 0) {
        *why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *why = "not a regular file";
    } else if (static_cast<unsigned long long>(st.st_size) > limit) {
        *why = "larger than " + std::to_string(limit) + " bytes";
    } else {
        char buf[8192];
        ok = true;
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                *why = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // A file that grows while it is read is cut at the limit, not followed.
            if (text->size() + static_cast<size_t>(n) > limit) {
                *why = "larger than " + std::to_string(limit) + " bytes";
                ok = false;
                break;
            }
            text->append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (!ok) text->clear();
    return ok;
}
