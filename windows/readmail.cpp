// The read-mail window: the mail the new-mail window read into the global field sets, shown
// for reading only (sender, date and time of sending, subject, message). It reads and writes no
// database; from it the user answers the mail or goes back to the in-tray.
#include "mailcontrols.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "windowdef.h"

static void show(HWND dialog) {
    dlgtextset(dialog, AdrHandles[NAME], ID_FROM);
    dlgtextset(dialog, AdrMsgHandles[DATE], ID_DATE);
    dlgtextset(dialog, AdrMsgHandles[TIME], ID_TIME);
    dlgtextset(dialog, MsgHandles[TITLE], ID_SUBJECT);
    dlgtextset(dialog, MsgHandles[MESSAGE], ID_MESSAGE);
}

// None of the fields takes the focus, so none can be typed into; the message still scrolls.
static void init(HWND dialog) {
    show(dialog);
    for (int id : {ID_FROM, ID_DATE, ID_TIME, ID_SUBJECT, ID_MESSAGE}) editfilterset(dialog, id);
    scrollkeysset(dialog, ID_MESSAGE);  // and the keys scroll it from the buttons
}

static BOOL control(HWND, WPARAM id, LPARAM) {
    if (id != CMD_REPLY) return FALSE;
    PostMessage(hwndMain, UM_COMMAND, CMD_MODE_NEW, CMD_REPLY);
    return TRUE;
}

static const PRINTLAYOUT readmailprint = {
    .lines = {{ID_FROMLABEL, ID_FROM}, {ID_DATELABEL, ID_DATE}, {ID_TIMELABEL, ID_TIME}, {ID_SUBJECTLABEL, ID_SUBJECT}},
    .text = ID_MESSAGE};

// Opened from the in-tray, in mode Read: its "&List" brings the in-tray back, afresh.
extern const RECORDWINDOW ReadMailWindow = {
    .window = {.templ = "SC_READMAIL",
               .proc = recordwindowproc<ReadMailWindow>,
               .show = CMD_SHOW_READ_MAIL,
               .showstatus = STR_STATUS_READ},
    .print = &readmailprint,
    .init = init,
    .control = control,
};
