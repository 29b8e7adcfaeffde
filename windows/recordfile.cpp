// The steps of the record windows on the record as the file has it (the mail store's locked
// rewrite and delete), and the boxes that tell a refusal.
#include "boardwindows.h"
#include "mailaction.h"
#include "mailschema.h"
#include "mailstore.h"
#include "mailwrite.h"

void recordclear(int number) {
    const MailDbDef* def = maildbdef(number);
    // The set's blocks belong to the program, not to the file: no database is needed.
    int n = def->nfields;
    for (int i = 0; i < n; i++) def->handles[i] = handleset(def->handles[i], "");
}

// The string that tells a refused write: the lock message, or failed.
static int refusal(MailWrite w, int failed, int locked) {
    if (w == MAILWRITE_DONE) return 1;
    return w == MAILWRITE_LOCKED ? locked : failed;
}

void recordrefused(int result) {
    for (int n = DB_TOPIC; n <= DB_ADDRESS; n++) {
        const MailDbDef* def = maildbdef(n);
        if (result == def->lockedmsg || result == def->deletelockedmsg) {
            errorboxfor(result, lockholder(), FALSE);
            return;
        }
    }
    errorbox(result, FALSE);
}

int recordrewrite(int number, int keep) {
    return refusal(lockedrewrite(number, keep, LogonId), STR_SAVEFAILED, maildbdef(number)->lockedmsg);
}

int recordremove(int number) {
    return refusal(lockedremove(number, LogonId), STR_DELETEFAILED, maildbdef(number)->deletelockedmsg);
}

int recordsave(int number, int keep) {
    int result;
    {
        MailAction act({number});
        if (!act) return -1;
        result = recordrewrite(number, keep);
    }
    // Once the database is no longer held: nobody waits for it while the box does.
    if (result == 1) return 1;
    recordrefused(result);
    return -1;
}

void recordunlock(int number) {
    const MailDbDef* def = maildbdef(number);
    MailAction act({number});
    if (act) recordrelease(number, def->handles, LogonId);
}
