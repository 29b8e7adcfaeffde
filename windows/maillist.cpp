// The mail list: the mails the user sent (MssgDB records of TYPE "M" whose AUTHORID is the
// user's, through "MsgAuthor"), by subject. The one chosen goes into the send-mail window in mode
// Open through the MssgDB set.
#include <cstdlib>

#include "boardwindows.h"
#include "fold.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "windowdef.h"

static BOOL usersmail(const MailMessage& m) { return m.type[0] == 'M' && foldequal(m.author.c_str(), LogonId); }

static void fill(HWND dialog) {
    HWND list = GetDlgItem(dialog, ID_LIST);
    {
        MailAction act({DB_MSG});
        if (!act) return;
        std::vector<MailMessage> mine;
        if (authored(LogonId, &mine) == MAILFIND_FOUND) {
            for (const MailMessage& m : mine) {
                if (!usersmail(m)) continue;
                LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.title.c_str()));
                if (i >= 0)
                    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(m.id.c_str(), nullptr, 10));
            }
            SendMessage(list, LB_SETCURSEL, 0, 0);
            return;
        }
    }
    errorbox(STR_ENDOFFILE, FALSE);  // the user has written nothing
}

// Reads the chosen mail into the MssgDB set and asks for the send-mail window.
static void choose(HWND dialog) {
    char id[LISTID_SIZE];
    listselid(dialog, id);
    if (!id[0]) {
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    BOOL ok;
    {
        MailAction act({DB_MSG});
        if (!act) return;
        // Exactly the chosen record (one deleted meanwhile leaves the find on the next), and only a
        // mail of the user's own: the ID may have come back for another message.
        MailMessage m;
        ok = messagefind(id, &m) == MAILFIND_FOUND && usersmail(m) && valueput(m, MsgHandles) == 1;
    }
    if (!ok) {
        recordclear(DB_MSG);  // nothing of another's message stays in the set
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_MAIL, 0);
}

static BOOL control(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (id) {
    case ID_LIST:
        if (HIWORD(lParam) != LBN_DBLCLK) return FALSE;
        [[fallthrough]];
    case CMD_SELECT:
        if (windowkind(dialog) == CMD_KIND_MAIL) choose(dialog);
        return TRUE;
    }
    return FALSE;
}

extern const RECORDWINDOW MailListWindow = {
    .window = {.templ = "SC_MAILLIST",
               .proc = recordwindowproc<MailListWindow>,
               .routes = {{CMD_MODE_OPEN, CMD_KIND_MAIL, CMD_MAIL_OPEN}}},
    .init = fill,
    .control = control,
};
