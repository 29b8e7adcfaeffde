// Writing the mbox file: in a new file beside the target, which takes the target's place only
// when every mail is in it, so that a failed export leaves whatever was there.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "mbox.h"

MboxResult mboxexport(const char* user, const char* path, const char* domain) {
    MboxResult r;
    std::vector<MailItem> mail;
    if (mailfolderread(user, &mail) != 1) {
        r.error = "the databases cannot be opened";
        return r;
    }
    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkstemp(temp.data());  // mode 0600: the mail is the user's own
    if (fd < 0) {
        r.error = std::string(path) + ": " + strerror(errno);
        return r;
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        r.error = std::string(path) + ": " + strerror(errno);
        close(fd);
        unlink(temp.c_str());
        return r;
    }
    for (const MailItem& item : mail) fputs(mboxmessage(item, domain).c_str(), f);
    bool written = fflush(f) == 0 && fsync(fileno(f)) == 0;
    int err = errno;
    written = fclose(f) == 0 && written;
    if (written && rename(temp.c_str(), path) == 0) {
        r.result = 1;
        r.count = static_cast<int>(mail.size());
        return r;
    }
    r.error = std::string(path) + ": " + strerror(written ? errno : err);
    unlink(temp.c_str());
    return r;
}
