/*
 * Turns the mail store's table of databases into the descriptions the engine's repair takes, and
 * the engine's outcome into one of three results.
 */
#include "mailrepair.h"

#include "isam.h"
#include "mailschema.h"
#include "mailstore.h"

// dir goes in front of the base name as it is, so it must bring its own separator: "data/" gives
// "data/TopicDB".
static std::vector<IsamRepairDb> mailset(const std::string& dir) {
    std::vector<IsamRepairDb> set;
    for (int number = DB_TOPIC; number <= DB_TOPMSG; ++number) {
        const MailDbDef* def = maildbdef(number);
        IsamRepairDb db{dir + def->name, {}, {}};
        for (const char* const* f = def->fields; *f; ++f) db.fields.push_back(*f);
        for (int i = 0; i < def->nindexes; ++i) {
            IsamRepairIndex x{def->indexes[i].name, {}};
            for (const char* const* f = def->indexes[i].fields; *f; ++f) x.fields.push_back(*f);
            db.indexes.push_back(x);
        }
        set.push_back(db);
    }
    return set;
}

MailRepair mailrepair(const std::string& dir, IsamRepairProgress progress, void* context,
                      std::vector<IsamRepairReport>* reports) {
    if (isamrepairall(mailset(dir), progress, context, reports) == 1) return MAILREPAIR_CLEAN;
    // isamerrno is read at once, before another engine call can replace it.
    return isamerrno == ISAM_EBUSY ? MAILREPAIR_BUSY : MAILREPAIR_UNCLEAN;
}
