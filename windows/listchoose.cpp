// Choosing an entry of a topic, bulletin or address list: only the record with exactly the
// chosen ID is read, never the one after it when it was deleted meanwhile.
#include <string>

#include "boardwindows.h"
#include "fold.h"
#include "mailaction.h"
#include "mailschema.h"
#include "mailstore.h"
#include "mailwrite.h"

// The chosen record as read, or -1 when it is not (or not any more) there to open.
static int choose(int number, const char* id, FieldSet* rec) {
    if (recordfind(number, id, rec) != MAILFIND_FOUND) return -1;
    if (number != DB_MSG) return 1;
    // A reused ID may name a mail now: the bulletin window shows bulletins only.
    return FieldTexts(*rec)[TYPE][0] == 'B' ? 1 : -1;
}

int listchoose(HWND dialog, int number, const char* id, BOOL quit) {
    if (!id[0]) {
        errorbox(STR_NOSELECTION, FALSE);
        return -1;
    }
    const MailDbDef* def = maildbdef(number);
    int result;
    std::string holder;  // another user's, who has the record open for change
    {
        MailAction act({number});
        if (!act) return -1;
        FieldSet rec;
        setalloc(&rec, number);
        result = choose(number, id, &rec);
        if (result == 1) {
            for (int i = 0; i < def->nfields; i++) def->handles[i] = handlecopy(def->handles[i], rec.handles[i]);
            int locked = windowmode(dialog) == CMD_MODE_OPEN ? recordlock(number, def->handles, LogonId, quit) : 1;
            if (locked < 0) result = -1;
            if (locked == 2) holder = blocktext(def->handles[def->lockfield]);
            if (foldequal(holder.c_str(), LogonId)) holder.clear();
        }
        setfree(&rec);
    }
    if (result != 1) {
        errorbox(STR_NOSELECTION, FALSE);
        return result;
    }
    // The administrator may free a record whose holder's workstation stopped; the question is
    // asked with nothing held, and the lock passes only if it is still that user's.
    if (!holder.empty() && Program->admin &&
        msgboxfor(STR_TAKEOVER, holder.c_str(), STR_WARNING, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        MailAction act({number});
        if (act) recordtakeover(number, def->handles, holder.c_str(), LogonId);
    }
    return 1;
}
