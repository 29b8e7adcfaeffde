// The bulletin list. In mode Open it lists every bulletin and is the record window, leading to
// the bulletin window; in mode Read it lists the bulletins filed under the chosen topic and sits
// over the bulletin window as the list window, shown for each choice and hidden again.
#include <cstdlib>

#include "boardwindows.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"
#include "windowdef.h"

// Adds the message, when it is a bulletin, with its ID as item data.
static void bulletinadd(HWND list, const MailMessage& m) {
    if (m.type[0] != 'B') return;
    LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.title.c_str()));
    if (i >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(m.id.c_str(), nullptr, 10));
}

static void fillall(HWND list) {
    {
        MailAction act({DB_MSG});
        if (!act) return;
        if (messageseach([&](const MailMessage& m) { bulletinadd(list, m); }) == MAILFIND_FOUND) {
            SendMessage(list, LB_SETCURSEL, 0, 0);
            return;
        }
    }
    errorbox(STR_ENDOFFILE, FALSE);
}

// The bulletins linked to the topic of the TopicDB set; an empty list is reported when shown.
static void filltopic(HWND list) {
    MailAction act({DB_MSG, DB_TOPMSG});
    if (!act) return;
    std::vector<TopicLink> links;
    topicmessages(blocktext(TopicHandles[TOPICID]).c_str(), &links);
    for (const TopicLink& l : links) {
        MailMessage m;
        if (messagefind(l.message.c_str(), &m) == MAILFIND_FOUND) bulletinadd(list, m);
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
}

static void setmode(HWND dialog) {
    HWND list = GetDlgItem(dialog, ID_LIST);
    if (windowmode(dialog) == CMD_MODE_READ) {
        filltopic(list);
        PostMessage(dialog, UM_COMMAND, CMD_PICK_BULLETIN, LIST_SHOW);
    } else {
        fillall(list);
    }
}

// Shown over the bulletin window, which waits meanwhile; hidden, it is the bulletin window's
// turn.
static void pick(HWND dialog, LPARAM lParam) {
    if (lParam == LIST_SHOW) {
        ShowWindow(dialog, SW_SHOW);
        if (IsWindow(RecordWindow)) EnableWindow(RecordWindow, FALSE);
        if (SendDlgItemMessage(dialog, ID_LIST, LB_GETCOUNT, 0, 0) <= 0) {
            errorbox(STR_ENDOFFILE, FALSE);
            PostMessage(RecordWindow, UM_COMMAND, CMD_CLEAR_VIEW, 0);
            PostMessage(dialog, UM_COMMAND, CMD_PICK_BULLETIN, LIST_HIDE);
        }
        return;
    }
    ShowWindow(dialog, SW_HIDE);
    if (!IsWindow(RecordWindow)) return;
    EnableWindow(RecordWindow, TRUE);
    // The keys go back to the bulletin window, to the button that brings the list again.
    SetFocus(GetDlgItem(RecordWindow, CMD_PICK_BULLETIN));
}

static void bulletinchoose(HWND dialog) {
    if (windowkind(dialog) != CMD_KIND_BULLETIN) return;
    char id[LISTID_SIZE];
    listselid(dialog, id);
    if (listchoose(dialog, DB_MSG, id, FALSE) != 1) return;
    if (windowmode(dialog) == CMD_MODE_READ) {
        PostMessage(RecordWindow, UM_COMMAND, CMD_REFRESH, 0);
        PostMessage(dialog, UM_COMMAND, CMD_PICK_BULLETIN, LIST_HIDE);
    } else {
        PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_BULLETIN, 0);
    }
}

static void cancel(HWND dialog) {
    if (dialog == ListWindow) {
        PostMessage(RecordWindow, UM_COMMAND, CMD_REFRESH, 0);
        PostMessage(dialog, UM_COMMAND, CMD_PICK_BULLETIN, LIST_HIDE);
    } else {
        listcancel(dialog);
    }
}

static void command(HWND dialog, WPARAM cmd, LPARAM lParam) {
    if (cmd == CMD_PICK_BULLETIN) pick(dialog, lParam);
}

extern const LISTWINDOW MessageListWindow = {
    .window = {.templ = "SC_MESSAGELIST",
               .proc = listwindowproc<MessageListWindow>,
               .routes = {{CMD_MODE_OPEN, CMD_KIND_BULLETIN, CMD_BULLETIN_OPEN}},
               .showlist = CMD_SHOW_BULLETIN_LIST},
    .setmode = setmode,
    .choose = bulletinchoose,
    .cancel = cancel,
    .command = command,
};
