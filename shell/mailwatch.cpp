// The cheap watch beside the five-minute look-up: every few seconds (WIN.INI [LARKPOST]
// NewMailCheck, default 15; 0 turns it off) the size and modification time of AdrMsgDB's data
// file and the size of its index file, which a network share shows as well, are compared with
// what they were; when they changed, the look-up runs at once. Every write of a link writes the
// data file; the index file's time is not looked at, since closing it writes its header even
// after a mere look-up, and the workstations would wake each other.
//
// The look-up is the new-mail check (unreadcheck.h), made in slices on a timer so that the keys
// are served between them: a large in-tray never holds the logon or the screen up. When it has
// seen every link of the user the unread mails are counted for the status line, and each new
// arrival is told once: on the desktop, or with the terminal's bell and title, each as its
// setting allows.
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>

#include "mailschema.h"
#include "mailstore.h"
#include "shell.h"
#include "unreadcheck.h"

MAILNOTICE MailNotice;
int UnreadCount = -1;

namespace {

struct FileStamp {
    off_t size = -1;
    struct timespec mtime = {};
    bool operator==(const FileStamp& o) const {
        return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp Stamp[2];  // AdrMsgDB's data and index file, when last counted
UnreadCheck Check;   // the check under way, while Checking
bool Checking;
bool CheckFlashes;              // until the in-tray is opened while the check goes on
std::set<std::string> Noticed;  // unread mails already told
bool TitleShown;

FileStamp stampof(const std::string& path) {
    FileStamp s;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

bool stampnow(FileStamp* out) {
    std::string dat, idx;
    if (maildbfiles(DB_ADRMSG, &dat, &idx) != 1) return false;
    out[0] = stampof(dat);
    out[1] = stampof(idx);
    out[1].mtime = {};
    return true;
}

// On unless the setting says off, no, false or 0.
bool setting(LPCSTR key) {
    char v[16];
    GetProfileString("LARKPOST", key, "on", v, sizeof v);
    return strcasecmp(v, "off") && strcasecmp(v, "no") && strcasecmp(v, "false") && strcmp(v, "0");
}

void titleback(void) {
    if (TitleShown && MailNotice.title) MailNotice.title(nullptr);
    TitleShown = false;
}

void notice(const UnreadMail& newest, int arrivals) {
    char summary[64] = "";
    LoadString(hInst, STR_NEWMAILNOTICE, summary, sizeof summary);
    if (MailNotice.desktop && setting("NewMailDesktop")) {
        char words[64] = "";
        LoadString(hInst, arrivals == 1 ? STR_NEWMAILFROM : STR_NEWMAILSFROM, words, sizeof words);
        std::string body = (arrivals == 1 ? "" : std::to_string(arrivals)) + words + newest.sender;
        MailNotice.desktop(summary, body.c_str());
    }
    if (MailNotice.bell && setting("NewMailBell")) MailNotice.bell();
    if (MailNotice.title && setting("NewMailTitle")) {
        MailNotice.title(summary);
        TitleShown = true;
    }
}

}  // namespace

void mailwatchstart(void) {
    UINT seconds = GetProfileInt("LARKPOST", "NewMailCheck", 15);
    if (seconds == 0) return;
    SetTimer(hwndMain, TIMER_MAILSTAT, (seconds > 3600 ? 3600 : seconds) * 1000, 0);
}

// The check has seen every link: the count, and the notices of new arrivals.
static void counted(const std::vector<UnreadMail>& unread) {
    int arrivals = 0;
    std::set<std::string> now;
    const UnreadMail* newest = nullptr;
    for (const UnreadMail& m : unread) {
        now.insert(m.id);
        if (Noticed.count(m.id)) continue;
        arrivals++;
        if (!newest || m.id > newest->id) newest = &m;
    }
    // A mail read and then sent again unread is an arrival once more.
    Noticed = now;
    if (arrivals) notice(*newest, arrivals);
    if (unread.empty()) titleback();
    if (static_cast<int>(unread.size()) != UnreadCount) {
        UnreadCount = static_cast<int>(unread.size());
        setstatus(StatusId);  // repaints the status line with the count
    }
}

static void checkstop(void) {
    KillTimer(hwndMain, TIMER_CHECK);
    Checking = false;
}

void mailcheckstart(void) {
    stampnow(Stamp);  // before the check: a change meanwhile is seen at the next tick
    Check = unreadcheck(LogonId);
    Checking = true;
    CheckFlashes = true;
    mailcheckslice();
}

void mailcheckslice(void) {
    if (!Checking) {
        checkstop();
        return;
    }
    if (unreadslice(&Check, UNREADSLICE) != MAILFIND_FOUND) {
        checkstop();
        watchbusy();
        return;
    }
    if (CheckFlashes && !Check.unread.empty()) watchfound();
    if (!Check.done) {
        SetTimer(hwndMain, TIMER_CHECK, 1, 0);
        return;
    }
    checkstop();
    counted(Check.unread);
}

void mailwatchtick(void) {
    // A look-up that shows a box runs a modal loop, which serves this timer too: it must not
    // start another look-up from there.
    static bool busy;
    FileStamp now[2];
    if (busy || !stampnow(now) || (now[0] == Stamp[0] && now[1] == Stamp[1])) return;
    Stamp[0] = now[0];
    Stamp[1] = now[1];
    busy = true;
    watchnow();
    busy = false;
}

void mailwatchseen(void) {
    titleback();
    CheckFlashes = false;  // the user sees the mail: what the check finds of it is no news
}

void mailwatchreset(void) {
    Noticed.clear();
    Stamp[0] = Stamp[1] = FileStamp();
    Checking = false;
    TitleShown = false;
    UnreadCount = -1;
}
