#include "adminhelp.h"

#include "mailfind.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "passwordvalue.h"
#include "recordvalues.h"

int passwordreset(const char* user) {
    MailAction held({DB_ADDRESS});
    if (!held) return -1;
    MailAddress adr;
    if (addressfind(user, &adr) != MAILFIND_FOUND) return 0;
    char empty[1] = "";
    char value[PASSWORDVALUESIZE];
    if (passwordvalue(adr.userid.c_str(), empty, value, sizeof value) != 1) return -1;
    adr.password = value;
    return isamrewrite(dbAddress, ixAdrId, valuetexts(adr).data()) == 1 ? 1 : -1;
}

int recordlocksread(std::vector<RecordLockItem>* out) {
    out->clear();
    MailAction held({DB_TOPIC, DB_MSG, DB_ADDRESS});
    if (!held) return -1;
    for (int number : {DB_TOPIC, DB_MSG, DB_ADDRESS}) {
        const MailDbDef* def = maildbdef(number);
        IsamDb* db = *def->handle;
        IsamIndex* ids = *def->indexes[0].handle;
        std::vector<std::string> f;
        for (int r = isamfirst(db, ids); r == 1; r = isamnext(db, ids)) {
            if (!recordvalues(db, ids, &f) || f[def->lockfield].empty()) continue;
            out->push_back({number, f[0], f[1], number == DB_MSG ? f[TYPE] : "", f[def->lockfield]});
        }
    }
    return 1;
}
