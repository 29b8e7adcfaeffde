// The mail list: the mails the user sent (MssgDB records of TYPE "M" whose AUTHORID is the
// user's, through "MsgAuthor"), by subject. The one chosen goes into the send-mail window in mode
// Open through the MssgDB set.
#include <cstdlib>

#include "fold.h"
#include "mailstore.h"
#include "mailwindows.h"

static int Kind;

static BOOL usersmail(char** fields) { return fields[TYPE][0] == 'M' && foldequal(fields[AUTHORID], LogonId); }

static void fill(HWND dialog) {
    titleuser(dialog);
    HWND list = GetDlgItem(dialog, ID_LIST);
    maildbopen(DB_MSG);
    maildbhold(dbMsg);
    HLOCAL handles[6];
    char* fields[7];
    fieldsalloc(dbMsg, handles, fields);
    KeyValues[0] = LogonId;
    if (isamfind(dbMsg, ixMsgAuthor, KeyValues) != 2) {  // the user has written nothing
        fieldsfree(dbMsg, handles, fields);
        maildbrelease(dbMsg);
        maildbclose(DB_MSG);
        errorbox(STR_ENDOFFILE, FALSE);
        return;
    }
    do {
        if (fieldsread(dbMsg, ixMsgAuthor, handles, fields) != 1) continue;
        fieldslock(dbMsg, handles, fields);
        if (!foldequal(fields[AUTHORID], LogonId)) {
            fieldsunlock(dbMsg, handles, fields);
            break;
        }
        if (usersmail(fields)) {
            LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fields[TITLE]));
            if (i >= 0)
                SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), strtol(fields[MSGMESSAGEID], nullptr, 10));
        }
        fieldsunlock(dbMsg, handles, fields);
    } while (isamnext(dbMsg, ixMsgAuthor) == 1);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    fieldsfree(dbMsg, handles, fields);
    maildbrelease(dbMsg);
    maildbclose(DB_MSG);
    centerwindow(dialog);
}

// Reads the chosen mail into the MssgDB set and asks for the send-mail window.
static void choose(HWND dialog) {
    char id[12];
    listselid(dialog, id);
    if (!id[0]) {
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    maildbopen(DB_MSG);
    maildbhold(dbMsg);
    KeyValues[0] = id;
    // Exactly the chosen record (one deleted meanwhile leaves the find on the next), and only a
    // mail of the user's own: the ID may have come back for another message.
    BOOL ok = isamfind(dbMsg, ixMsgId, KeyValues) == 2 && fieldsread(dbMsg, ixMsgId, MsgHandles, MsgFields) == 1;
    if (ok) {
        fieldslock(dbMsg, MsgHandles, MsgFields);
        ok = usersmail(MsgFields);
        fieldsunlock(dbMsg, MsgHandles, MsgFields);
        if (!ok) {  // nothing of another's message stays in the set
            fieldsfree(dbMsg, MsgHandles, MsgFields);
            fieldsalloc(dbMsg, MsgHandles, MsgFields);
        }
    }
    maildbrelease(dbMsg);
    maildbclose(DB_MSG);
    if (!ok) {
        errorbox(STR_NOSELECTION, FALSE);
        return;
    }
    PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_MAIL, 0);
}

BOOL MAILLISTWINDOWPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: fill(dialog); return TRUE;
    case WM_ENABLE:
    case WM_SHOWWINDOW: captionshow(dialog, wParam); return FALSE;
    case WM_CLOSE: PostMessage(dialog, WM_COMMAND, CMD_CLOSE, 0); return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case IDCANCEL:  // Escape: as Close
        case CMD_CLOSE: recordclose(dialog); return TRUE;
        case ID_LIST:
            if (HIWORD(lParam) != LBN_DBLCLK) return FALSE;
            [[fallthrough]];
        case CMD_SELECT:
            if (Kind == CMD_KIND_MAIL) choose(dialog);
            return TRUE;
        }
        return FALSE;
    case UM_COMMAND:
        if (wParam == CMD_CLOSE) recorddestroy(dialog);
        if (wParam == CMD_SET_MODE) Kind = HIWORD(lParam);
        return TRUE;
    }
    return FALSE;
}
