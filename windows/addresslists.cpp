// Lists of addresses: the entry shows the address's NAME and owns, as its item data, a movable
// block with its ADRUSERID, which moves with the entry from list to list and is freed when the
// entry goes for good.
#include <cstring>

#include "fold.h"
#include "mailaction.h"
#include "mailfind.h"
#include "mailstore.h"
#include "mailwindows.h"

std::string blocktext(HLOCAL block) {
    std::string text;
    if (!block) return text;
    const char* p = LocalLock(block);
    if (!p) {
        errorbox(STR_LOCKFAILED, TRUE);
        return text;
    }
    text = p;
    LocalUnlock(block);
    return text;
}

static HLOCAL itemblock(HWND list, int i) {
    return reinterpret_cast<HLOCAL>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

static std::string itemtext(HWND list, int i) {
    LRESULT n = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(strlen(text.c_str()));
    return text;
}

int addressadd(HWND list, const char* name, const char* userid) {
    LRESULT i = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (i < 0) return -1;
    HLOCAL block = handleset(0, userid);
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(block));
    return static_cast<int>(i);
}

static bool foldprefix(const std::string& text, const char* prefix) {
    size_t n = strlen(prefix);
    if (text.size() < n) return false;
    for (size_t k = 0; k < n; k++)
        if (foldchar(text[k]) != foldchar(prefix[k])) return false;
    return true;
}

void addressremove(HWND list, const char* name, const char* userid) {
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        if (!foldprefix(itemtext(list, i), name)) continue;
        HLOCAL block = itemblock(list, i);
        // The user ID decides with its letter case: the block was copied from the record.
        if (blocktext(block) != userid) continue;
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        if (block) LocalFree(block);
        return;
    }
}

void listmove(HWND fromList, HWND toList, int i) {
    std::string text = itemtext(fromList, i);
    // The find selects what it finds. An entry of the same length that begins with the text is
    // the same text: the other list has it already, and nothing moves.
    LRESULT found =
        SendMessage(toList, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (found >= 0 &&
        SendMessage(toList, LB_GETTEXTLEN, static_cast<WPARAM>(found), 0) == static_cast<LRESULT>(text.size()))
        return;
    // The new entry is made before the old one goes: when the other list has no room, the entry
    // stays where it was with its item data, and nothing is freed. The item data is not always a
    // block (the bulletin window's are topic IDs), so this is the one safe way to fail.
    LRESULT added = SendMessage(toList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (added < 0) return;
    LPARAM data = SendMessage(fromList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    SendMessage(toList, LB_SETITEMDATA, static_cast<WPARAM>(added), data);
    SendMessage(fromList, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
}

void listdatafree(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        HLOCAL block = itemblock(list, i);
        if (!block) continue;
        LocalFree(block);
        // The entry stays; it must not name a freed block when the list is freed once more.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 0);
    }
}

void listempty(HWND dialog, int listId) {
    listdatafree(dialog, listId);
    SendDlgItemMessage(dialog, listId, LB_RESETCONTENT, 0, 0);
}

void addresslistfill(HWND dialog) {
    HWND list = GetDlgItem(dialog, ID_LIST);
    {
        MailAction act({DB_ADDRESS});
        if (!act) return;
        // A record that cannot be read is left out, rather than listing the one before twice.
        std::vector<MailAddress> all;
        if (addressesall(&all) == MAILFIND_FOUND) {
            for (const MailAddress& a : all) addressadd(list, a.name.c_str(), a.userid.c_str());
            SendMessage(list, LB_SETCURSEL, 0, 0);
            return;
        }
    }
    errorbox(STR_ENDOFFILE, FALSE);
}
