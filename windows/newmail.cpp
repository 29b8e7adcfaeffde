// The new-mail window, the user's in-tray: every link of AdrMsgDB addressed to the user, read or
// unread, with the count of unread ones. Read and Reply mark the chosen mail read and leave it in
// the global field sets for the next window (the message in MsgHandles, the link in
// AdrMsgHandles, the sender's address in AdrHandles); Delete takes away the user's own link only.
#include <cstdlib>

#include "boardwindows.h"
#include "mailaction.h"
#include "mailcontrols.h"
#include "mailfind.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "mailwrite.h"
#include "windowdef.h"

// The list's tab stops under the column headings, in dialog units.
static void tabstops(HWND dialog) {
    static const int headings[] = {ID_DATELABEL, ID_FROMLABEL, ID_NEWLABEL, ID_SUBJECTLABEL};
    int stops[4];
    unsigned base = LOWORD(GetDialogBaseUnits());
    for (int k = 0; k < 4; k++) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, headings[k]), &r);
        POINT left = {r.left, r.top};
        ScreenToClient(dialog, &left);
        stops[k] = static_cast<int>(4u * static_cast<unsigned>(left.x) / base);
    }
    SendDlgItemMessage(dialog, ID_LIST, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(stops));
}

static void fill(HWND dialog) {
    controlsenable(dialog, TRUE, CMD_DELETE, 0);
    tabstops(dialog);
    HWND list = GetDlgItem(dialog, ID_LIST);
    int unread = 0;
    {
        MailAction act({DB_MSG, DB_ADRMSG});
        if (act) {
            std::vector<MailLink> links;
            intray(LogonId, &links);
            for (const MailLink& link : links) {
                // A link whose message is missing, or cannot be read, gets no entry.
                MailMessage m;
                if (messagefind(link.message.c_str(), &m) != MAILFIND_FOUND) continue;
                if (link.unread()) unread++;
                char entry[1100];  // wsprintf writes at most 1024 characters
                wsprintf(entry, "%-8s\t%-5s\t%s\t%-60s", link.date.c_str(), link.sender.c_str(), link.mark.c_str(),
                         m.title.c_str());
                LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
                if (i >= 0)
                    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(m.id.c_str(), nullptr, 10));
            }
        }
    }
    char count[12];
    wsprintf(count, "%d", unread);
    SetDlgItemText(dialog, ID_UNREADCOUNT, count);
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

// Read (the read-mail window) or Reply (the send-mail window in mode New) for the chosen mail.
static void inboxopen(HWND dialog, UINT command) {
    char id[LISTID_SIZE];
    listselid(dialog, id);
    if (!id[0]) {
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    MailWrite opened;
    {
        MailAction act({DB_MSG, DB_ADRMSG, DB_ADDRESS});
        if (!act) return;
        // Only the sender of this mail may stand in the set afterwards.
        recordclear(DB_ADDRESS);
        opened = mailread(LogonId, id);
        if (opened == MAILWRITE_DONE && !act.commit()) opened = MAILWRITE_FAILED;
    }
    if (opened == MAILWRITE_GONE)
        errorbox(STR_NOSELECTION, FALSE);
    else if (opened != MAILWRITE_DONE)
        errorbox(STR_ASSOCFAILED, FALSE);
    else
        PostMessage(hwndMain, UM_COMMAND, command, CMD_REPLY);
}

// Deletes the user's link to the chosen mail; the message and the other recipients' links stay.
static void inboxdelete(HWND dialog) {
    char id[LISTID_SIZE];
    listselid(dialog, id);
    if (!id[0]) {
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    MailWrite deleted = linkdelete(LogonId, id);
    if (deleted == MAILWRITE_NOTOPEN) return;
    if (deleted != MAILWRITE_DONE) {
        errorbox(STR_DELETEFAILED, FALSE);
        return;
    }
    LRESULT i = SendDlgItemMessage(dialog, ID_LIST, LB_GETCURSEL, 0, 0);
    SendDlgItemMessage(dialog, ID_LIST, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

static void deleteasked(HWND dialog) {
    if (msgbox(STR_ASKDELETE, STR_WARNING, MB_YESNO | MB_ICONQUESTION) == IDYES) inboxdelete(dialog);
}

static BOOL control(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (id) {
    case CMD_DELETE: PostMessage(dialog, UM_COMMAND, CMD_DELETE, 0); return TRUE;
    case CMD_READ: inboxopen(dialog, CMD_SHOW_READ_MAIL); return TRUE;
    case CMD_REPLY: inboxopen(dialog, CMD_MODE_NEW); return TRUE;
    case ID_LIST:
        if (HIWORD(lParam) != LBN_DBLCLK) return FALSE;
        inboxopen(dialog, CMD_SHOW_READ_MAIL);
        return TRUE;
    }
    return FALSE;
}

// The in-tray opened: the watch starts afresh.
static void opened(LPARAM) { watchrestart(); }

// The window is the same in every mode.
extern const RECORDWINDOW NewMailWindow = {
    .window = {.templ = "SC_NEWMAIL",
               .proc = recordwindowproc<NewMailWindow>,
               .routes = {{CMD_MODE_READ, CMD_KIND_MAIL, CMD_MAIL_READ}},
               .opened = opened},
    .init = fill,
    .remove = deleteasked,
    .control = control,
};
