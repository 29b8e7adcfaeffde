// The topic window: a topic's title and description, entered (mode New) or changed and deleted
// with the topic's bulletin links (mode Open, the topic locked for the user by the topic list).
#include "boardcontrols.h"
#include "boardwindows.h"
#include "mailstore.h"
#include "mailwrite.h"
#include "windowdef.h"

// Moves one topic between the dialog's two text fields, the shared TopicHandles blocks and the
// topic database. Button presses and posted UM_COMMAND messages end in the same handlers, except
// close, print and list, which WM_COMMAND handles itself. CMD_SET_MODE has to arrive before the
// others, because saving, deleting and unlocking all depend on the mode stored in the window.
static void topicshow(HWND dialog) {
    dlgtextset(dialog, TopicHandles[TOPIC], ID_TITLE);
    dlgtextset(dialog, TopicHandles[DESCRIPTION], ID_DESCRIPTION);
}

static void topicclear(HWND dialog) {
    recordclear(DB_TOPIC);
    topicshow(dialog);
    SetFocus(GetDlgItem(dialog, ID_TITLE));
}

static void topicsetmode(HWND dialog) {
    switch (windowmode(dialog)) {
    case CMD_MODE_NEW: break;  // a new record: cleared by the procedure
    case CMD_MODE_OPEN:
        topicshow(dialog);
        SetFocus(GetDlgItem(dialog, ID_TITLE));
        break;
    default:  // chosen for reading: the topic list took no lock, so nothing may be written
        controlsenable(dialog, FALSE, CMD_SAVE, CMD_DELETE, ID_TITLE, 0);
        topicshow(dialog);
        break;
    }
}

static void topicsave(HWND dialog) {
    if (firstblank(dialog, ID_TITLE, 0)) {
        errorbox(STR_NOTITLE, FALSE);
        return;
    }
    TopicHandles[TOPIC] = dlgtextget(dialog, TopicHandles[TOPIC], ID_TITLE);
    TopicHandles[DESCRIPTION] = dlgtextget(dialog, TopicHandles[DESCRIPTION], ID_DESCRIPTION);
    static const int labels[] = {0, ID_TOPICLINE, ID_DESCRIPTIONLINE, 0};
    if (fieldcheck(dialog, DB_TOPIC, labels) != 1) return;
    int mode = windowmode(dialog);
    if (mode == CMD_MODE_OPEN) {
        if (recordsave(DB_TOPIC, -1) == 1) msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK);
        return;
    }
    if (mode != CMD_MODE_NEW) return;
    MailWrite written = recordwritenew(DB_TOPIC);
    if (written == MAILWRITE_NOTOPEN) return;
    if (written != MAILWRITE_DONE) {
        errorbox(STR_SAVEFAILED, FALSE);
        return;
    }
    msgbox(STR_SAVED, STR_CONFIRMATION, MB_OK);
    PostMessage(dialog, UM_COMMAND, CMD_CLEAR_RECORD, 0);
}

// The bulletins stay; only their filing under this topic goes.
static void topicdelete(HWND dialog) {
    recordwindowdelete(dialog, DB_TOPIC, STR_WARNING, LINKS_OFTOPIC, &TopicHandles[TOPICID]);
}

static const PRINTLAYOUT topicprint = {.lines = {{ID_TOPICLINE, ID_TITLE}}, .text = ID_DESCRIPTION};

extern const RECORDWINDOW TopicWindow = {
    .window = {.templ = "SC_TOPIC",
               .proc = recordwindowproc<TopicWindow>,
               .routes = {{CMD_MODE_NEW, CMD_KIND_TOPIC, CMD_TOPIC_NEW}},
               .show = CMD_SHOW_TOPIC},
    .database = DB_TOPIC,
    .print = &topicprint,
    .setmode = topicsetmode,
    .clear = topicclear,
    .save = topicsave,
    .remove = topicdelete,
};
