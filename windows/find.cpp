// Find, for mail and bulletins: the words ("SC_FIND"), then what holds all of them, newest first
// ("SC_FINDLIST"), from which Open shows one record for reading ("SC_FINDSHOW"). All three are
// modal: the list returns to the words, to try others, and the record to the list. Nothing is
// written: a mail found and read stays as new as it was.
#include <string>
#include <vector>

#include "finddialogs.h"
#include "mailsearch.h"
#include "mailstore.h"
#include "mailwindows.h"

namespace {

struct Found {
    int kind = CMD_KIND_MAIL;  // or CMD_KIND_BULLETIN
    std::vector<MailItem> mail;
    std::vector<BulletinItem> bulletins;
    size_t count() const { return kind == CMD_KIND_MAIL ? mail.size() : bulletins.size(); }
};
Found Results;
size_t Shown;  // the entry that SC_FINDSHOW shows

std::string loaded(int id) {
    char text[80] = "";
    LoadString(hInst, static_cast<UINT>(id), text, sizeof text);
    return text;
}

// The user IDs as the record shows them: the names, else the IDs.
std::string names(const std::vector<std::string>& ids, const std::vector<std::string>& named) {
    std::string s;
    for (size_t i = 0; i < ids.size(); i++) s += (i ? ", " : "") + (named[i].empty() ? ids[i] : named[i]);
    return s;
}

void listfill(HWND dialog) {
    listtabstops(dialog, ID_LIST, {ID_FINDFROMHEAD, ID_FINDSUBJECTHEAD});
    HWND list = GetDlgItem(dialog, ID_LIST);
    for (size_t i = 0; i < Results.count(); i++) {
        std::string entry;
        if (Results.kind == CMD_KIND_MAIL) {
            const MailItem& m = Results.mail[i];
            // Mail of one's own shows whom it went to.
            std::string who = m.received ? m.author : "-> " + (m.to.empty() ? std::string() : m.to[0]);
            if (!m.received && m.to.size() > 1) who += ", ...";
            entry = m.date + "\t" + who + "\t" + m.title;
        } else {
            entry = "\t" + Results.bulletins[i].author + "\t" + Results.bulletins[i].title;
        }
        LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    std::string what = loaded(Results.kind == CMD_KIND_MAIL ? STR_FINDMAIL : STR_FINDBULLETINS);
    std::string count =
        what + ": " + std::to_string(Results.count()) + loaded(Results.count() == 1 ? STR_FOUNDONE : STR_FOUNDMANY);
    SetDlgItemText(dialog, ID_FINDCOUNT, count.c_str());
}

void showfill(HWND dialog) {
    if (Results.kind == CMD_KIND_MAIL) {
        const MailItem& m = Results.mail[Shown];
        SetDlgItemText(dialog, ID_FROM, (m.authorname.empty() ? m.author : m.authorname).c_str());
        SetDlgItemText(dialog, ID_FINDTO, names(m.to, m.tonames).c_str());
        SetDlgItemText(dialog, ID_DATE, m.date.c_str());
        SetDlgItemText(dialog, ID_TIME, m.time.c_str());
        SetDlgItemText(dialog, ID_SUBJECT, m.title.c_str());
        SetDlgItemText(dialog, ID_MESSAGE, m.text.c_str());
    } else {
        const BulletinItem& b = Results.bulletins[Shown];
        SetDlgItemText(dialog, ID_FROM, b.author.c_str());
        SetDlgItemText(dialog, ID_SUBJECT, b.title.c_str());
        SetDlgItemText(dialog, ID_MESSAGE, b.text.c_str());
    }
    // The fields take no focus, so the text scrolls from the button's keys.
    for (int id : {ID_FROM, ID_FINDTO, ID_DATE, ID_TIME, ID_SUBJECT, ID_MESSAGE}) editfilterset(dialog, id);
    scrollkeysset(dialog, ID_MESSAGE);
}

// Runs a modal dialog of this file over owner.
void modal(LPCSTR templ, HWND owner, DLGPROC proc) {
    FARPROC instance = procinstance(proc);
    DialogBox(hInst, templ, owner, dlgproc(instance));
    FreeProcInstance(instance);
}

void findcontinue(HWND dialog) {
    char words[256] = "";
    GetDlgItemText(dialog, ID_FINDWORDS, words, sizeof words);
    if (searchwords(words).empty()) {
        msgbox(STR_NOWORDS, STR_WARNING, MB_OK);
        return;
    }
    // The pointer says busy while the databases are read: long on a slow share.
    HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
    int r = Results.kind == CMD_KIND_MAIL ? mailfind(LogonId, words, &Results.mail)
                                          : bulletinfind(words, &Results.bulletins);
    SetCursor(previous);
    if (r != 1) return;  // the open already told why
    if (Results.count() == 0) {
        msgbox(STR_NOTHINGFOUND, STR_CONFIRMATION, MB_OK);
        return;
    }
    modal("SC_FINDLIST", dialog, FINDLISTDIALOGPROC);
    SetFocus(GetDlgItem(dialog, ID_FINDWORDS));
    SendDlgItemMessage(dialog, ID_FINDWORDS, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

}  // namespace

BOOL FINDDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Results = Found();
        Results.kind = lParam == CMD_KIND_BULLETIN ? CMD_KIND_BULLETIN : CMD_KIND_MAIL;
        centerwindow(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case CMD_CONTINUE: findcontinue(dialog); return TRUE;
        case CMD_CANCEL:
        case IDCANCEL:
            Results = Found();
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL FINDLISTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        listfill(dialog);
        centerwindow(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (wParam) {
        case ID_LIST:
            if (HIWORD(lParam) != LBN_DBLCLK) return FALSE;
            [[fallthrough]];
        case CMD_SELECT: {
            LRESULT at = SendDlgItemMessage(dialog, ID_LIST, LB_GETCURSEL, 0, 0);
            if (at < 0) {
                errorbox(STR_NOSELECTION, FALSE);
                return TRUE;
            }
            Shown =
                static_cast<size_t>(SendDlgItemMessage(dialog, ID_LIST, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
            if (Shown < Results.count()) modal("SC_FINDSHOW", dialog, FINDSHOWDIALOGPROC);
            return TRUE;
        }
        case CMD_CANCEL:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL FINDSHOWDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return showdialogproc(dialog, message, wParam, showfill);
}
