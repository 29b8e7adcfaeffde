// The send-mail window: a subject, a message and the recipients chosen from every address. Send
// stores the message in MssgDB (TYPE "M") and one link per recipient in AdrMsgDB, marked "*"
// until the recipient reads it. In mode New it writes a new mail and clears itself for the next;
// in mode Open it shows a mail the user sent, and Send rewrites it and replaces all its links,
// Delete removes it with its links.
//
// The mail travels in the global field sets: the message in MsgHandles, the sender of a mail
// answered in AdrHandles.
#include "boardwindows.h"
#include "mailaction.h"
#include "mailcontrols.h"
#include "mailfind.h"
#include "mailstore.h"
#include "mailwindows.h"
#include "mailwrite.h"
#include "windowdef.h"

// One send-mail window exists at a time. The subject set aside for a reply: taken from the MssgDB set when the window is cleared, so the
// block has one owner at a time, the set or this.
static HLOCAL ReplySubject;

static void replysubjectfree(void) {
    if (ReplySubject) LocalFree(ReplySubject);
    ReplySubject = 0;
}

static HWND list(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Shows the message of the MssgDB set, with its recipients in Send to and the others left in
// Addresses. An empty set empties the window.
static void mailshow(HWND dialog) {
    dlgtextset(dialog, MsgHandles[TITLE], ID_SUBJECT);
    dlgtextset(dialog, MsgHandles[MESSAGE], ID_MESSAGE);
    listempty(dialog, ID_SENDTO);
    std::string id = blocktext(MsgHandles[MSGMESSAGEID]);
    if (id.empty()) return;
    MailAction act({DB_ADRMSG, DB_ADDRESS});
    if (!act) return;
    std::vector<MailLink> links;
    messagelinks(id.c_str(), &links);
    HWND sendto = list(dialog, ID_SENDTO);
    HWND addresses = list(dialog, ID_ADDRESSES);
    for (const MailLink& link : links) {
        MailAddress adr;
        if (addressfind(link.user.c_str(), &adr) == MAILFIND_FOUND &&
            addressadd(sendto, adr.name.c_str(), adr.userid.c_str()) >= 0)
            addressremove(addresses, adr.name.c_str(), adr.userid.c_str());
    }
}

// The focus on Subject, unless a message box is up: focus given to a control brings its window
// to the top, over the box.
static void focussubject(HWND dialog) {
    if (GetActiveWindow() == dialog) SetFocus(GetDlgItem(dialog, ID_SUBJECT));
}

// A new message: an empty MssgDB set, every address back in Addresses.
static void clearrecord(HWND dialog) {
    replysubjectfree();
    ReplySubject = MsgHandles[TITLE];
    MsgHandles[TITLE] = 0;
    recordclear(DB_MSG);
    listempty(dialog, ID_ADDRESSES);
    addresslistfill(dialog);
    mailshow(dialog);
    focussubject(dialog);
}

// The answer to the mail the new-mail window read: its subject unchanged, its sender (left in the
// AddrssDB set, empty when the sender has no address record) the one recipient.
static void reply(HWND dialog) {
    if (ReplySubject) {
        dlgtextset(dialog, ReplySubject, ID_SUBJECT);
        replysubjectfree();
    }
    std::string userid = blocktext(AdrHandles[ADRUSERID]);
    std::string name = blocktext(AdrHandles[NAME]);
    if (!userid.empty() && addressadd(list(dialog, ID_SENDTO), name.c_str(), userid.c_str()) >= 0)
        addressremove(list(dialog, ID_ADDRESSES), name.c_str(), userid.c_str());
}

// One link per entry of Send to, each with the moment it is written. 1, or -1 when a write
// failed.
// REQUIRES: AdrMsgDB is held.
static int writelinks(HWND dialog) {
    HWND sendto = list(dialog, ID_SENDTO);
    MailLink link;
    link.message = blocktext(MsgHandles[MSGMESSAGEID]);
    link.sender = LogonId;
    link.mark = "*";
    int n = static_cast<int>(SendMessage(sendto, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        char date[9], time[9];
        linkstamp(date, time);
        link.date = date;
        link.time = time;
        link.user = blocktext(reinterpret_cast<HLOCAL>(SendMessage(sendto, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        if (linkwrite(link) != MAILWRITE_DONE) return -1;
    }
    return 1;
}

static void sendmail(HWND dialog) {
    if (firstblank(dialog, ID_SUBJECT, 0)) {
        errorbox(STR_NOTITLE, FALSE);
        return;
    }
    if (SendDlgItemMessage(dialog, ID_SENDTO, LB_GETCOUNT, 0, 0) <= 0) {
        errorbox(STR_NOADDRESS, FALSE);
        return;
    }
    MsgHandles[TITLE] = dlgtextget(dialog, MsgHandles[TITLE], ID_SUBJECT);
    MsgHandles[MESSAGE] = dlgtextget(dialog, MsgHandles[MESSAGE], ID_MESSAGE);
    MsgHandles[TYPE] = handleset(MsgHandles[TYPE], "M");
    static const int labels[] = {0, ID_SUBJECTLABEL, ID_MESSAGELABEL, 0, 0, 0};
    if (fieldcheck(dialog, DB_MSG, labels) != 1) return;
    bool isnew = windowmode(dialog) == CMD_MODE_NEW;
    int result = STR_SENDFAILED;
    {
        MailAction act({DB_MSG, DB_ADRMSG});
        if (!act) return;
        if (isnew) MsgHandles[AUTHORID] = handleset(MsgHandles[AUTHORID], LogonId);
        // The message itself or nothing: one deleted meanwhile is not written anew.
        if ((isnew ? recordwritenew(DB_MSG) : messagerewrite()) == MAILWRITE_DONE) result = 1;
        // The message with every link, or nothing of the send: a failed one stays in the window.
        if (result == 1 && !isnew &&
            linksdelete(LINKS_OFMAIL, blocktext(MsgHandles[MSGMESSAGEID]).c_str()) != MAILWRITE_DONE)
            result = STR_ASSOCFAILED;
        if (result == 1 && writelinks(dialog) != 1) result = STR_ASSOCFAILED;
        if (result == 1 && !act.commit()) result = STR_SENDFAILED;
        // Runs after this command, while the box is up.
        if (result == 1 && isnew) PostMessage(dialog, UM_COMMAND, CMD_CLEAR_RECORD, 0);
    }
    if (result == 1)
        msgbox(STR_SENT, STR_CONFIRMATION, MB_OK);
    else
        errorbox(result, FALSE);
    // The clear posted in mode New ran while the box was up, and left the focus alone.
    if (isnew && result == 1) SetFocus(GetDlgItem(dialog, ID_SUBJECT));
}

static void deletemail(HWND dialog) {
    if (msgbox(STR_ASKDELETE, STR_WARNING, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    MailWrite deleted = messagedelete();
    if (deleted == MAILWRITE_NOTOPEN) return;
    if (deleted != MAILWRITE_DONE) {
        errorbox(STR_DELETEFAILED, FALSE);
        return;
    }
    PostMessage(hwndMain, UM_COMMAND, CMD_RECORD_CLOSED, 0);
    PostMessage(dialog, UM_COMMAND, CMD_CLOSE, CLOSE_DELETED);
}

static void setmode(HWND dialog) {
    if (windowmode(dialog) == CMD_MODE_NEW) return;  // a new message: cleared by the procedure
    mailshow(dialog);
    SetFocus(GetDlgItem(dialog, ID_SUBJECT));
}

// The selected entry of one list to the other.
static void move(HWND dialog, int fromId, int toId) {
    HWND from = list(dialog, fromId);
    LRESULT i = SendMessage(from, LB_GETCURSEL, 0, 0);
    if (i >= 0) listmove(from, list(dialog, toId), static_cast<int>(i));
}

static void destroy(HWND dialog) {
    replysubjectfree();
    listdatafree(dialog, ID_ADDRESSES);
    listdatafree(dialog, ID_SENDTO);
}

static BOOL control(HWND dialog, WPARAM id, LPARAM lParam) {
    switch (id) {
    case CMD_ADD: move(dialog, ID_ADDRESSES, ID_SENDTO); return TRUE;
    case CMD_REMOVE: move(dialog, ID_SENDTO, ID_ADDRESSES); return TRUE;
    case ID_ADDRESSES:
        if (HIWORD(lParam) == LBN_DBLCLK) move(dialog, ID_ADDRESSES, ID_SENDTO);
        return TRUE;
    case ID_SENDTO:
        if (HIWORD(lParam) == LBN_DBLCLK) move(dialog, ID_SENDTO, ID_ADDRESSES);
        return TRUE;
    }
    return FALSE;
}

static void command(HWND dialog, WPARAM cmd, LPARAM) {
    if (cmd == CMD_REPLY) reply(dialog);
}

// A reply: the answer is written in the window just opened.
static void opened(LPARAM lParam) {
    if (LOWORD(lParam) == CMD_REPLY && IsWindow(RecordWindow)) PostMessage(RecordWindow, UM_COMMAND, CMD_REPLY, 0);
}

static const PRINTLAYOUT sendmailprint = {.lines = {{ID_SUBJECTLABEL, ID_SUBJECT}}, .text = ID_MESSAGE};

extern const RECORDWINDOW SendMailWindow = {
    .window = {.templ = "SC_MAIL",
               .proc = recordwindowproc<SendMailWindow>,
               .routes = {{CMD_MODE_NEW, CMD_KIND_MAIL, CMD_MAIL_NEW}},
               .show = CMD_SHOW_MAIL,
               .opened = opened},
    .print = &sendmailprint,
    .init = addresslistfill,
    .setmode = setmode,
    .clear = clearrecord,
    .save = sendmail,
    .remove = deletemail,
    .close = destroy,
    .control = control,
    .command = command,
};
