// Record locks. A record open for update on some workstation carries that
// user's ID in its lock field; others may read it but not save or delete it.
#include <string>
#include <vector>

#include "fieldset.h"
#include "mailaction.h"
#include "fold.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"

// The lockable database with that number, open; else null.
static const MailDbDef* lockable(int number) {
    const MailDbDef* def = maildbdef(number);
    if (!def || def->lockfield < 0) return nullptr;
    return maildbcheck(*def->handle) == 1 ? def : nullptr;
}

// A copy of one field of the record the window holds in handles.
static std::string heldfield(const MailDbDef* def, HLOCAL* handles, int field) {
    std::vector<char*> ptrs(static_cast<size_t>(def->nfields) + 1);
    return FieldTexts(*def->handle, handles, ptrs.data())[field];
}

int recordlock(int number, HLOCAL* handles, const char* user, BOOL quit) {
    const MailDbDef* def = lockable(number);
    if (!def) return -1;
    IsamDb* db = *def->handle;
    std::vector<char*> ptrs(static_cast<size_t>(def->nfields) + 1);
    int r;
    {
        FieldTexts texts(db, handles, ptrs.data());
        if (texts[def->lockfield][0] != '\0') return 2;
        // Back onto exactly the record read: isamfind would take the first of
        // several with equal IDs (user IDs that differ only in letter case).
        std::vector<const char*> values(ptrs.begin(), ptrs.end());
        values[def->lockfield] = user;
        IsamIndex* ix = idindexof(def);
        r = isamfindexact(db, ix, texts.values());
        if (r == ISAM_EXACT) r = isamrewrite(db, ix, values.data());
    }
    if (r != 1) {
        errorbox(STR_RECORDLOCKFAILED, quit);
        return -1;
    }
    return blockset(&handles[def->lockfield], user) == 1 ? 1 : -1;
}

int recordcheck(int number, HLOCAL* handles, const char* user) {
    const MailDbDef* def = lockable(number);
    if (!def) return -1;
    std::string holder = heldfield(def, handles, def->lockfield);
    if (!foldequal(holder.c_str(), user)) {
        errorboxfor(def->lockedmsg, holder.c_str(), FALSE);
        return -1;
    }
    return 1;
}

// The record with the set's ID as the file has it: its lock passes from one user to another
// ("" for none), nothing else of it changes. 1; 0 when it is not there, or not from's; -1 when
// the rewrite failed.
static int relock(const MailDbDef* def, HLOCAL* handles, const char* from, const char* to) {
    IsamDb* db = *def->handle;
    std::string id = heldfield(def, handles, 0);
    // The record as the file has it, not as the window holds it: only the lock
    // changes, and a record deleted meanwhile is simply not found.
    IsamIndex* ix = idindexof(def);
    FieldSet rec;
    setalloc(&rec, db);
    const char* key[] = {id.c_str(), nullptr};
    int result = 0;
    for (int r = isamfind(db, ix, key); r == ISAM_EXACT || r == 1; r = isamnext(db, ix)) {
        if (fieldsread(db, ix, rec.handles.data(), rec.ptrs.data()) != 1) break;
        FieldTexts texts(rec);
        bool sameid = foldequal(texts[0], id.c_str());
        bool theirs = sameid && foldequal(texts[def->lockfield], from);
        if (theirs) {
            std::vector<const char*> values(rec.ptrs.begin(), rec.ptrs.end());
            values[def->lockfield] = to;
            result = isamrewrite(db, ix, values.data()) == 1 ? 1 : -1;
        }
        if (!sameid || theirs) break;
    }
    setfree(&rec);
    return result;
}

int recordrelease(int number, HLOCAL* handles, const char* user) {
    const MailDbDef* def = lockable(number);
    if (!def) return -1;
    int result = relock(def, handles, user, "");
    if (result < 0) errorbox(STR_SAVEFAILED, FALSE);
    return result;
}

int recordtakeover(int number, HLOCAL* handles, const char* holder, const char* user) {
    const MailDbDef* def = lockable(number);
    if (!def) return -1;
    int result = relock(def, handles, holder, user);
    if (result < 0) errorbox(STR_RECORDLOCKFAILED, FALSE);
    if (result == 1 && blockset(&handles[def->lockfield], user) != 1) return -1;
    return result;
}

void recordlocksclear(const char* user) {
    MailAction act({DB_TOPIC, DB_MSG, DB_ADDRESS}, MAILWAIT_QUIET);
    if (!act) return;  // busy: the next logon clears them
    for (int number : {DB_TOPIC, DB_MSG, DB_ADDRESS}) {
        const MailDbDef* def = maildbdef(number);
        IsamDb* db = *def->handle;
        IsamIndex* ix = isamindex(db, "Physical Index");
        // The user's records first, then each released through its ID as on closing: a rewrite
        // moves records, and the walk must not meet one twice or miss one.
        std::vector<FieldSet> mine;
        FieldSet rec;
        setalloc(&rec, db);
        for (int r = isamfirst(db, ix); r == 1; r = isamnext(db, ix)) {
            if (fieldsread(db, ix, rec.handles.data(), rec.ptrs.data()) != 1) continue;
            if (!foldequal(FieldTexts(rec)[def->lockfield], user)) continue;
            mine.push_back(rec);
            setalloc(&rec, db);
        }
        setfree(&rec);
        for (FieldSet& m : mine) {
            recordrelease(number, m.handles.data(), user);
            setfree(&m);
        }
    }
    // Each lock released is released for good; one that was not waits for the next logon.
    act.commit();
}
