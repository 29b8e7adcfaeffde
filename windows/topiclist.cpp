// The topic list: every topic by title. The chosen topic goes to the topic window (kind Topic,
// locked for the user in mode Open) or, for reading bulletins, to the bulletin window in mode
// Read.
#include <cstdlib>

#include "boardwindows.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"
#include "windowdef.h"

void topiclistfill(HWND dialog) {
    {
        MailAction act({DB_TOPIC});
        if (!act) return;
        // A record that cannot be read is left out, rather than listing the one before twice.
        std::vector<MailTopic> topics;
        if (topicsall(&topics) == MAILFIND_FOUND) {
            HWND list = GetDlgItem(dialog, ID_LIST);
            for (const MailTopic& t : topics) {
                LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.topic.c_str()));
                if (i >= 0)
                    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(t.id.c_str(), nullptr, 10));
            }
            SendMessage(list, LB_SETCURSEL, 0, 0);
            return;
        }
    }
    errorbox(STR_ENDOFFILE, FALSE);
}

static void topicchoose(HWND dialog) {
    char id[LISTID_SIZE];
    listselid(dialog, id);
    if (listchoose(dialog, DB_TOPIC, id, FALSE) != 1) return;
    int kind = windowkind(dialog);
    PostMessage(hwndMain, UM_COMMAND, kind == CMD_KIND_BULLETIN ? CMD_SHOW_BULLETIN : CMD_SHOW_TOPIC, 0);
    // Over a record window the list has done its work once the topic is on its way.
    if (dialog == ListWindow) PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

extern const LISTWINDOW TopicListWindow = {
    .window = {.templ = "SC_TOPICLIST",
               .proc = listwindowproc<TopicListWindow>,
               .routes = {{CMD_MODE_OPEN, CMD_KIND_TOPIC, CMD_TOPIC_OPEN},
                          {CMD_MODE_READ, CMD_KIND_TOPIC, 0},
                          {CMD_MODE_READ, CMD_KIND_BULLETIN, CMD_BULLETIN_READ}},
               .showlist = CMD_SHOW_TOPIC_LIST},
    .fill = topiclistfill,
    .choose = topicchoose,
};
