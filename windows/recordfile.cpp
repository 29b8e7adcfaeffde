// The steps of the record windows on the record as the file has it. The window's set holds the
// copy read when the record was chosen; whether it may still be saved or deleted is decided by
// the record on disk at that moment, and a record deleted meanwhile is never replaced by the
// one that follows it in the index.
#include <cstring>
#include <string>
#include <vector>

#include "boardwindows.h"
#include "fold.h"
#include "mailschema.h"
#include "mailstore.h"

static IsamIndex* idindex(const MailDbDef* def) { return *def->indexes[0].handle; }

void recordclear(int number) {
    const MailDbDef* def = maildbdef(number);
    maildbopen(number);
    maildbhold(*def->handle);
    fieldsfree(*def->handle, def->handles, def->ptrs);
    fieldsalloc(*def->handle, def->handles, def->ptrs);
    maildbrelease(*def->handle);
    maildbclose(number);
}

int recordfind(int number, const char* id, FieldSet* rec) {
    const MailDbDef* def = maildbdef(number);
    IsamDb* db = *def->handle;
    IsamIndex* ix = idindex(def);
    const char* key[] = {id, nullptr};
    // Equal keys differ at most in letter case (user IDs); the record is the one spelt so.
    for (int r = isamfind(db, ix, key); r == 2 || r == 1; r = isamnext(db, ix)) {
        if (fieldsread(db, ix, rec->handles.data(), rec->ptrs.data()) != 1) return -1;
        fieldslock(db, rec->handles.data(), rec->ptrs.data());
        bool exact = std::strcmp(rec->ptrs[0], id) == 0;
        bool same = foldequal(rec->ptrs[0], id);
        fieldsunlock(db, rec->handles.data(), rec->ptrs.data());
        if (exact) return 1;
        if (!same) return -1;
    }
    return -1;
}

// Opens and holds the database, reads the record of the set's ID from the file into disk and
// checks its lock. 1; otherwise the string to show (the database stays open: see finish).
static int ondisk(const MailDbDef* def, int number, FieldSet* disk, int missing) {
    maildbopen(number);
    maildbhold(*def->handle);
    setalloc(disk, *def->handle);
    std::string id = blocktext(def->handles[0]);
    if (recordfind(number, id.c_str(), disk) != 1) return missing;
    fieldslock(disk->db, disk->handles.data(), disk->ptrs.data());
    bool mine = foldequal(disk->ptrs[def->lockfield], LogonId);
    fieldsunlock(disk->db, disk->handles.data(), disk->ptrs.data());
    return mine ? 1 : def->lockedmsg;
}

// Closes what ondisk opened, then tells the user: the database is not held while a box waits.
static int finish(const MailDbDef* def, int number, FieldSet* disk, int result) {
    setfree(disk);
    maildbrelease(*def->handle);
    maildbclose(number);
    if (result == 1) return 1;
    errorbox(result, FALSE);
    return -1;
}

int recordsave(int number, int keep) {
    const MailDbDef* def = maildbdef(number);
    FieldSet disk;
    int result = ondisk(def, number, &disk, STR_SAVEFAILED);
    if (result == 1) {
        IsamDb* db = *def->handle;
        fieldslock(db, def->handles, def->ptrs);
        fieldslock(db, disk.handles.data(), disk.ptrs.data());
        std::vector<const char*> values(def->ptrs, def->ptrs + def->nfields + 1);
        values[def->lockfield] = disk.ptrs[def->lockfield];
        if (keep >= 0) values[keep] = disk.ptrs[keep];
        if (isamrewrite(db, idindex(def), values.data()) != 1) result = STR_SAVEFAILED;
        fieldsunlock(db, disk.handles.data(), disk.ptrs.data());
        fieldsunlock(db, def->handles, def->ptrs);
    }
    return finish(def, number, &disk, result);
}

int recorddelete(int number) {
    const MailDbDef* def = maildbdef(number);
    FieldSet disk;
    int result = ondisk(def, number, &disk, STR_DELETEFAILED);
    if (result == 1 && isamdelete(*def->handle, idindex(def)) != 1) result = STR_DELETEFAILED;
    return finish(def, number, &disk, result);
}

void recordunlock(int number) {
    const MailDbDef* def = maildbdef(number);
    maildbopen(number);
    maildbhold(*def->handle);
    recordrelease(number, def->handles, LogonId);
    maildbrelease(*def->handle);
    maildbclose(number);
}

void linksdelete(int number, IsamIndex** index, int field, const char* id) {
    const MailDbDef* def = maildbdef(number);
    maildbopen(number);
    IsamDb* db = *def->handle;
    maildbhold(db);
    FieldSet link;
    setalloc(&link, db);
    const char* key[] = {id, ""};
    // The empty second key sorts before every other, so each find stands on the first link left.
    for (;;) {
        int r = isamfind(db, *index, key);
        if (r != 2 && r != 3) break;
        if (fieldsread(db, *index, link.handles.data(), link.ptrs.data()) != 1) break;
        fieldslock(db, link.handles.data(), link.ptrs.data());
        bool same = foldequal(link.ptrs[field], id);
        fieldsunlock(db, link.handles.data(), link.ptrs.data());
        if (!same || isamdelete(db, *index) != 1) break;
    }
    setfree(&link);
    maildbrelease(db);
    maildbclose(number);
}
