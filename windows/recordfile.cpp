// The steps of the record windows on the record as the file has it. The window's set holds the
// copy read when the record was chosen; whether it may still be saved or deleted is decided by
// the record on disk at that moment, and a record deleted meanwhile is never replaced by the
// one that follows it in the index.
#include <cstring>
#include <string>
#include <vector>

#include "boardwindows.h"
#include "fold.h"
#include "mailaction.h"
#include "mailschema.h"
#include "mailstore.h"

static IsamIndex* idindex(const MailDbDef* def) { return *def->indexes[0].handle; }

void recordclear(int number) {
    const MailDbDef* def = maildbdef(number);
    // The set's blocks belong to the program, not to the file: no database is needed.
    int n = def->nfields;
    for (int i = 0; i < n; i++) def->handles[i] = handleset(def->handles[i], "");
}

int recordfind(int number, const char* id, FieldSet* rec) {
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    IsamIndex* ix = idindex(def);
    const char* key[] = {id, nullptr};
    // Equal keys differ at most in letter case (user IDs); the record is the one spelt so.
    for (int r = isamfind(db, ix, key); r == ISAM_EXACT || r == 1; r = isamnext(db, ix)) {
        if (fieldsread(db, ix, rec->handles.data(), rec->ptrs.data()) != 1) return -1;
        FieldTexts texts(*rec);
        if (std::strcmp(texts[0], id) == 0) return 1;
        if (!foldequal(texts[0], id)) return -1;
    }
    return -1;
}

// Who holds the record that the last refusal met.
static std::string Holder;

// The record of the set's ID as the file has it, read into disk, and whether its lock is the
// logged-on user's: 1, or the string to show (locked: the message that names the holder).
// REQUIRES: the database is held; disk is a set of it.
static int ondisk(const MailDbDef* def, int number, FieldSet* disk, int missing, int locked) {
    std::string id = blocktext(def->handles[0]);
    if (recordfind(number, id.c_str(), disk) != 1) return missing;
    FieldTexts texts(*disk);
    if (foldequal(texts[def->lockfield], LogonId)) return 1;
    Holder = texts[def->lockfield];
    // Nobody's lock: the record was taken over and given up meanwhile; it is not ours to change.
    return Holder.empty() ? missing : locked;
}

void recordrefused(int result) {
    for (int n = DB_TOPIC; n <= DB_ADDRESS; n++) {
        const MailDbDef* def = maildbdef(n);
        if (result == def->lockedmsg || result == def->deletelockedmsg) {
            errorboxfor(result, Holder.c_str(), FALSE);
            return;
        }
    }
    errorbox(result, FALSE);
}

int recordrewrite(int number, int keep) {
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    FieldSet disk;
    setalloc(&disk, db);
    int result = ondisk(def, number, &disk, STR_SAVEFAILED, def->lockedmsg);
    if (result == 1) {
        FieldTexts window(db, def->handles, def->ptrs);
        FieldTexts file(disk);
        std::vector<const char*> values(window.values(), window.values() + def->nfields + 1);
        values[def->lockfield] = file[def->lockfield];
        if (keep >= 0) values[keep] = file[keep];
        if (isamrewrite(db, idindex(def), values.data()) != 1) result = STR_SAVEFAILED;
    }
    setfree(&disk);
    return result;
}

int recordremove(int number) {
    const MailDbDef* def = maildbdef(number);
    FieldSet disk;
    setalloc(&disk, *def->handle);
    int result = ondisk(def, number, &disk, STR_DELETEFAILED, def->deletelockedmsg);
    if (result == 1 && isamdelete(*def->handle, idindex(def)) != 1) result = STR_DELETEFAILED;
    setfree(&disk);
    return result;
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

int linksdelete(int number, IsamIndex** index, int field, const char* id) {
    IsamDb* db = *maildbdef(number)->handle;
    FieldSet link;
    setalloc(&link, db);
    const char* key[] = {id, ""};
    int result = 1;
    // The empty second key sorts before every other, so each find stands on the first link left.
    for (;;) {
        int r = isamfind(db, *index, key);
        if (r == -1) result = -1;
        if (r != ISAM_EXACT && r != ISAM_GREATER) break;
        if (fieldsread(db, *index, link.handles.data(), link.ptrs.data()) != 1) {
            result = -1;
            break;
        }
        if (!foldequal(FieldTexts(link)[field], id)) break;
        if (isamdelete(db, *index) != 1) {
            result = -1;
            break;
        }
    }
    setfree(&link);
    return result;
}
