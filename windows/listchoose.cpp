// Choosing an entry of a topic, bulletin or address list: only the record with exactly the
// chosen ID is read, never the one after it when it was deleted meanwhile.
#include "boardwindows.h"
#include "mailaction.h"
#include "mailschema.h"
#include "mailstore.h"

// The chosen record as read, or -1 when it is not (or not any more) there to open.
static int choose(int number, const char* id, FieldSet* rec) {
    if (recordfind(number, id, rec) != 1) return -1;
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
    {
        MailAction act({number});
        if (!act) return -1;
        FieldSet rec;
        setalloc(&rec, *def->handle);
        result = choose(number, id, &rec);
        if (result == 1) {
            for (int i = 0; i < def->nfields; i++) def->handles[i] = handlecopy(def->handles[i], rec.handles[i]);
            if (windowmode(dialog) == CMD_MODE_OPEN && recordlock(number, def->handles, LogonId, quit) < 0)
                result = -1;
        }
        setfree(&rec);
    }
    if (result != 1) errorbox(STR_NOSELECTION, FALSE);
    return result;
}
