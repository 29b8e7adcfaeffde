// Saving and deleting a record the user holds the lock of. The window's set holds the copy read
// when the record was chosen; whether it may still be saved or deleted is decided by the record
// on disk at that moment, and a record deleted meanwhile is never replaced by the one that follows
// it in the index.
#include <cstring>
#include <string>
#include <vector>

#include "fold.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "mailwrite.h"

MailFind recordfind(int number, const char* id, FieldSet* rec) {
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    IsamIndex* ix = idindexof(def);
    const char* key[] = {id, nullptr};
    // Equal keys differ at most in letter case (user IDs); the record is the one spelt so.
    for (int r = isamfind(db, ix, key); r == ISAM_EXACT || r == 1; r = isamnext(db, ix)) {
        if (fieldsread(db, ix, rec->handles.data(), rec->ptrs.data()) != 1) return MAILFIND_FAILED;
        FieldTexts texts(*rec);
        if (std::strcmp(texts[0], id) == 0) return MAILFIND_FOUND;
        if (!foldequal(texts[0], id)) return MAILFIND_NOTFOUND;
    }
    return MAILFIND_NOTFOUND;
}

// Who holds the record that the last refusal met.
static std::string Holder;

const char* lockholder(void) { return Holder.c_str(); }

// The record of the set's ID as the file has it, read into disk, and whether its lock is user's.
// REQUIRES: the database is held; disk is a set of it.
static MailWrite ondisk(const MailDbDef* def, int number, FieldSet* disk, const char* user) {
    std::string id = FieldTexts(*def->handle, def->handles, def->ptrs)[0];
    if (recordfind(number, id.c_str(), disk) != MAILFIND_FOUND) return MAILWRITE_GONE;
    FieldTexts texts(*disk);
    if (foldequal(texts[def->lockfield], user)) return MAILWRITE_DONE;
    Holder = texts[def->lockfield];
    // Nobody's lock: the record was taken over and given up meanwhile; it is not ours to change.
    return Holder.empty() ? MAILWRITE_GONE : MAILWRITE_LOCKED;
}

MailWrite lockedrewrite(int number, int keep, const char* user) {
    MailAction act({number});
    if (!act) return MAILWRITE_NOTOPEN;
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    FieldSet disk;
    setalloc(&disk, db);
    MailWrite result = ondisk(def, number, &disk, user);
    if (result == MAILWRITE_DONE) {
        FieldTexts window(db, def->handles, def->ptrs);
        FieldTexts file(disk);
        std::vector<const char*> values(window.values(), window.values() + def->nfields + 1);
        values[def->lockfield] = file[def->lockfield];
        if (keep >= 0) values[keep] = file[keep];
        if (isamrewrite(db, idindexof(def), values.data()) != 1) result = MAILWRITE_FAILED;
    }
    setfree(&disk);
    return result;
}

MailWrite lockedremove(int number, const char* user) {
    MailAction act({number});
    if (!act) return MAILWRITE_NOTOPEN;
    const MailDbDef* def = maildbdef(number);
    FieldSet disk;
    setalloc(&disk, *def->handle);
    MailWrite result = ondisk(def, number, &disk, user);
    if (result == MAILWRITE_DONE && isamdelete(*def->handle, idindexof(def)) != 1) result = MAILWRITE_FAILED;
    setfree(&disk);
    return result;
}
