// The topic list: every topic by title. The chosen topic goes to the topic window (kind Topic,
// locked for the user in mode Open) or, for reading bulletins, to the bulletin window in mode
// Read.
#include <cstdlib>

#include "boardwindows.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"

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
                if (i >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(t.id.c_str(), nullptr, 10));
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

BOOL TOPICLISTWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        titleuser(dialog);
        centerwindow(dialog);
        topiclistfill(dialog);
        return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_CLOSE: PostMessage(dialog, WM_COMMAND, CMD_CLOSE, 0); return TRUE;
    case WM_COMMAND:
        if (wParam == CMD_CLOSE || wParam == IDCANCEL) {  // "&Cancel", or Escape
            listcancel(dialog);
            return TRUE;
        }
        if (listchosen(wParam, lParam)) {
            topicchoose(dialog);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        switch (wParam) {
        case CMD_SET_MODE: windowmodeset(dialog, lParam); break;
        case CMD_CLOSE: windowdestroy(dialog); break;
        }
        return TRUE;
    }
    return FALSE;
}
