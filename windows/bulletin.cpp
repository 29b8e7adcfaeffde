// The bulletin window: a bulletin's subject, text and the topics it is filed under. Mode New
// writes a new bulletin with one TopMsgDB link per related topic; mode Open changes or deletes a
// bulletin the bulletin list locked for the user, replacing its links; mode Read shows the
// bulletins of one topic, chosen one by one in the bulletin list that sits over this window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boardcontrols.h"
#include "boardwindows.h"
#include "fold.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"
#include "mailwrite.h"
#include "windowdef.h"

// Whether text begins with prefix, letter case ignored.
static bool foldprefix(const std::string& text, const char* prefix) {
    size_t k = 0;
    for (; prefix[k]; k++)
        if (k >= text.size() || foldchar(text[k]) != foldchar(prefix[k])) return false;
    return true;
}

static std::string entrytext(HWND list, int i) {
    LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// Takes the topic out of Topics List: the first entry beginning with its title that has its ID.
// Titles may repeat, and one may begin with another; the ID decides.
static void topicsremove(HWND topics, const char* title, LPARAM id) {
    int n = static_cast<int>(SendMessage(topics, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++)
        if (SendMessage(topics, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == id &&
            foldprefix(entrytext(topics, i), title)) {
            SendMessage(topics, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
            return;
        }
}

// Related Topics from the bulletin's links; each related topic leaves Topics List.
static void relatedfill(HWND dialog, const std::string& msgid) {
    HWND related = GetDlgItem(dialog, ID_RELATED);
    HWND topics = GetDlgItem(dialog, ID_LIST);
    std::vector<TopicLink> links;
    if (!msgid.empty()) bulletintopics(msgid.c_str(), &links);
    for (const TopicLink& link : links) {
        MailTopic t;
        if (topicfind(link.topic.c_str(), &t) != MAILFIND_FOUND) continue;
        LRESULT i = SendMessage(related, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.topic.c_str()));
        if (i >= 0) {
            LPARAM id = strtol(t.id.c_str(), nullptr, 10);
            SendMessage(related, LB_SETITEMDATA, static_cast<WPARAM>(i), id);
            topicsremove(topics, t.topic.c_str(), id);
        }
    }
}

void bulletinshow(HWND dialog) {
    dlgtextset(dialog, MsgHandles[TITLE], ID_TITLE);
    dlgtextset(dialog, MsgHandles[MESSAGE], ID_BODY);
    SendDlgItemMessage(dialog, ID_RELATED, LB_RESETCONTENT, 0, 0);
    MailAction act({DB_TOPIC, DB_TOPMSG});
    if (act) relatedfill(dialog, blocktext(MsgHandles[MSGMESSAGEID]));
}

// Every topic again, then the bulletin of the MssgDB set.
static void bulletinrefill(HWND dialog) {
    SendDlgItemMessage(dialog, ID_LIST, LB_RESETCONTENT, 0, 0);
    topiclistfill(dialog);
    bulletinshow(dialog);
}

static void bulletinclear(HWND dialog) {
    recordclear(DB_MSG);
    bulletinrefill(dialog);
    SetFocus(GetDlgItem(dialog, ID_TITLE));
}

static void bulletinrefresh(HWND dialog) {
    bulletinrefill(dialog);
    if (windowmode(dialog) != CMD_MODE_READ) SetFocus(GetDlgItem(dialog, ID_TITLE));
    EnableWindow(dialog, TRUE);
}

static void bulletinsetmode(HWND dialog) {
    switch (windowmode(dialog)) {
    case CMD_MODE_NEW: break;  // a new record: cleared by the procedure
    case CMD_MODE_OPEN:
        topiclistfill(dialog);
        bulletinshow(dialog);
        SetFocus(GetDlgItem(dialog, ID_TITLE));
        break;
    case CMD_MODE_READ:
        controlsenable(dialog, FALSE, CMD_SAVE, CMD_DELETE, ID_TITLE, CMD_ADD, CMD_REMOVE, 0);
        controlsenable(dialog, TRUE, CMD_PICK_BULLETIN, 0);
        editfilterset(dialog, ID_BODY);
        scrollkeysset(dialog, ID_BODY);
        PostMessage(dialog, UM_COMMAND, CMD_CLEAR_VIEW, 0);
        PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_BULLETIN_LIST, 0);
        break;
    }
}

// One link per entry of Related Topics. 1, or the string to show.
// REQUIRES: TopMsgDB is held.
static int linkswrite(HWND dialog) {
    TopicLink link;
    link.message = blocktext(MsgHandles[MSGMESSAGEID]);
    HWND related = GetDlgItem(dialog, ID_RELATED);
    int n = static_cast<int>(SendMessage(related, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        char id[24];
        snprintf(id, sizeof id, "%8ld",
                 static_cast<long>(SendMessage(related, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        link.topic = id;
        if (linkwrite(link) != MAILWRITE_DONE) return STR_ASSOCFAILED;
    }
    return 1;
}

// The new bulletin. 1, or the string to show.
// REQUIRES: MssgDB is held.
static int bulletinwrite(void) {
    MsgHandles[AUTHORID] = handleset(MsgHandles[AUTHORID], LogonId);
    return recordwritenew(DB_MSG) == MAILWRITE_DONE ? 1 : STR_SAVEFAILED;
}

static void bulletinsave(HWND dialog) {
    int mode = windowmode(dialog);
    if (mode != CMD_MODE_NEW && mode != CMD_MODE_OPEN) return;
    if (firstblank(dialog, ID_TITLE, 0)) {
        errorbox(STR_NOTITLE, FALSE);
        return;
    }
    MsgHandles[TITLE] = dlgtextget(dialog, MsgHandles[TITLE], ID_TITLE);
    MsgHandles[MESSAGE] = dlgtextget(dialog, MsgHandles[MESSAGE], ID_BODY);
    MsgHandles[TYPE] = handleset(MsgHandles[TYPE], "B");
    static const int labels[] = {0, ID_SUBJECTLINE, ID_BODYLINE, 0, 0, 0};
    if (fieldcheck(dialog, DB_MSG, labels) != 1) return;
    int r;
    {
        MailAction act({DB_MSG, DB_TOPMSG});
        if (!act) return;
        // The bulletin with all its links, or nothing of the save.
        r = mode == CMD_MODE_NEW ? bulletinwrite() : recordrewrite(DB_MSG, -1);
        if (r == 1 && mode == CMD_MODE_OPEN &&
            linksdelete(LINKS_OFBULLETIN, blocktext(MsgHandles[MSGMESSAGEID]).c_str()) != MAILWRITE_DONE)
            r = STR_ASSOCFAILED;
        if (r == 1) r = linkswrite(dialog);
        if (r == 1 && !act.commit()) r = STR_SAVEFAILED;
    }
    if (r == 1)
        msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK);
    else
        recordrefused(r);
    // A new bulletin is stored: the window is cleared for the next one once the box is answered
    // (clearing under the box would put the focus, and the window, over it). A failed one stays
    // in the window to be saved again.
    if (r == 1 && mode == CMD_MODE_NEW) PostMessage(dialog, UM_COMMAND, CMD_CLEAR_RECORD, 0);
}

static void bulletindelete(HWND dialog) {
    recordwindowdelete(dialog, DB_MSG, STR_WARNING, LINKS_OFBULLETIN, &MsgHandles[MSGMESSAGEID]);
}

// The bulletin list of mode Read goes with this window.
static void bulletinclose(HWND) {
    if (IsWindow(ListWindow)) SendMessage(ListWindow, UM_COMMAND, CMD_CLOSE, 0);
}

// Moves the selected entry of one list to the other; nothing when none is selected.
static void topicmove(HWND dialog, int from, int to) {
    HWND source = GetDlgItem(dialog, from);
    LRESULT i = SendMessage(source, LB_GETCURSEL, 0, 0);
    if (i >= 0) listmove(source, GetDlgItem(dialog, to), static_cast<int>(i));
}

static BOOL bulletincontrol(HWND dialog, WPARAM id, LPARAM lParam) {
    BOOL dblclk = HIWORD(lParam) == LBN_DBLCLK && windowmode(dialog) != CMD_MODE_READ;
    switch (id) {
    case CMD_PICK_BULLETIN:
        if (IsWindow(ListWindow)) PostMessage(ListWindow, UM_COMMAND, CMD_PICK_BULLETIN, LIST_SHOW);
        return TRUE;
    case CMD_ADD: topicmove(dialog, ID_LIST, ID_RELATED); return TRUE;
    case CMD_REMOVE: topicmove(dialog, ID_RELATED, ID_LIST); return TRUE;
    case ID_LIST:
        if (dblclk) topicmove(dialog, ID_LIST, ID_RELATED);
        return TRUE;
    case ID_RELATED:
        if (dblclk) topicmove(dialog, ID_RELATED, ID_LIST);
        return TRUE;
    }
    return FALSE;
}

static void bulletincommand(HWND dialog, WPARAM command, LPARAM) {
    if (command == CMD_CLEAR_VIEW) bulletinclear(dialog);
    if (command == CMD_REFRESH) bulletinrefresh(dialog);
}

static const PRINTLAYOUT bulletinprint = {
    .lines = {{ID_SUBJECTLINE, ID_TITLE}, {ID_TOPICSLINE, 0}}, .list = ID_RELATED, .text = ID_BODY};

extern const RECORDWINDOW MessageWindow = {
    .window = {.templ = "SC_MESSAGE",
               .proc = recordwindowproc<MessageWindow>,
               .routes = {{CMD_MODE_NEW, CMD_KIND_BULLETIN, CMD_BULLETIN_NEW}},
               .show = CMD_SHOW_BULLETIN},
    .database = DB_MSG,
    .print = &bulletinprint,
    .setmode = bulletinsetmode,
    .clear = bulletinclear,
    .save = bulletinsave,
    .remove = bulletindelete,
    .close = bulletinclose,
    .control = bulletincontrol,
    .command = bulletincommand,
};
