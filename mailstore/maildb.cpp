// Opening and closing the databases of the mail store, and creating the missing
// ones at start-up.
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"

// REQUIRES: base has room for 66 bytes.
static int basename(const MailDbDef* def, char* base) {
    int n = std::snprintf(base, 66, "%s%s", DbDir, def->name);
    if (n < 0 || n >= 66) {
        errorbox(STR_DBDIRTOOLONG, FALSE);
        return -1;
    }
    return 1;
}

// The index handles need no hold: a hold would open the data file once more per action.
static int attach(const MailDbDef* def, IsamDb* db) {
    *def->handle = db;
    for (int i = 0; i < def->nindexes; ++i) *def->indexes[i].handle = isamindex(db, def->indexes[i].name);
    // An optional index that is not there is no failure to report.
    int err = isamerrno;
    for (int i = 0; i < def->noptional; ++i) *def->optional[i].handle = isamindex(db, def->optional[i].name);
    isamerrno = err;
    return 1;
}

// The new database with its named indexes, or null. Another
// administrator starting at the same moment may have made it since our open
// failed: then it is opened as that program made it, never made over it.
static IsamDb* create(const MailDbDef* def, const char* base) {
    int created = 0;
    IsamDb* db = isamcreatenew(base, 512, def->fields, &created);
    if (!db) return nullptr;
    if (!created) return db;
    // A failed isamaddindex leaves that index missing; reindexall adds it later.
    isamhold(db);
    for (int i = 0; i < def->nindexes; ++i) isamaddindex(db, def->indexes[i].name, def->indexes[i].fields);
    isamrelease(db);
    return db;
}

// Whether the database's data file exists and holds nothing.
static bool emptyfile(const char* base) {
    std::string datname, idxname;
    struct stat st;
    return isamfilenames(base, &datname, &idxname) == 1 && stat(datname.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == 0;
}

// An index file that cannot be used (missing, empty, damaged, not writable) leaves the engine
// with only the Physical Index: writes would go without their index entries and every look-up
// would miss, so such a database is refused, never used.
static MailOpen opendb(int number, bool maycreate) {
    const MailDbDef* def = maildbdef(number);
    if (!def) return MAILOPEN_UNUSABLE;
    if (*def->handle) return MAILOPEN_OK;
    char base[66];
    if (basename(def, base) != 1) return MAILOPEN_UNUSABLE;
    IsamDb* db = isamopen(base);
    // An empty data file fails the read of its header; the administrator that made it may
    // write it the moment our lock is given up, before the look below. One that has
    // something in it by then is read once more: under the lock, as its maker left it.
    if (!db && isamerrno == ISAM_EIO && !emptyfile(base)) db = isamopen(base);
    if (!db) {
        // isamopen fails with 10 right after the open of the data file, so errno
        // still tells why. Anything but a missing file (in use, an unreadable
        // header, out of memory, a name that cannot be formed) must leave the
        // files alone. An empty data file has no header to read: another
        // administrator has just begun to make it (or failed to), and the
        // create decides under its lock whether it is still empty.
        bool missing = (isamerrno == ISAM_ENOFILE && errno == ENOENT) || (isamerrno == ISAM_EIO && emptyfile(base));
        if (isamerrno == ISAM_EBUSY) return MAILOPEN_BUSY;
        if (!(maycreate && missing)) return missing ? MAILOPEN_MISSING : MAILOPEN_UNUSABLE;
        db = create(def, base);
        if (!db) return MAILOPEN_CREATEFAILED;
    } else if (isamerrno != ISAM_ENOERROR || db->readonly) {
        // A database whose files this user may not write opens for reading only;
        // the programs write into every database they use.
        int err = isamerrno != ISAM_ENOERROR ? isamerrno : ISAM_EIO;
        isamclose(db);
        isamerrno = err;
        return MAILOPEN_UNUSABLE;
    }
    attach(def, db);
    return MAILOPEN_OK;
}

void maildbreport(int number, MailOpen why, BOOL quit) {
    const MailDbDef* def = maildbdef(number);
    if (!def) return;  // no database of the mail store: nothing to tell
    const char* name = def->name;
    switch (why) {
    case MAILOPEN_OK: return;
    case MAILOPEN_BUSY:
        isamerrno = ISAM_ENOERROR;  // the box says it all
        errorboxfor(STR_DBBUSY, name, quit);
        return;
    case MAILOPEN_MISSING: errorbox(STR_NODATABASE, quit); return;
    case MAILOPEN_CREATEFAILED: errorbox(STR_CANTCREATE, quit); return;
    case MAILOPEN_UNUSABLE: errorboxfor(STR_DBUNUSABLE, name, quit); return;
    }
}

MailOpen maildbtry(int number) { return opendb(number, false); }

int maildbopen(int number) {
    MailOpen r = opendb(number, false);
    if (r == MAILOPEN_OK) return 1;
    maildbreport(number, r, FALSE);
    return 0;
}

int maildbnamecheck(void) {
    int r = dbdircheck(DbDir);
    if (r == 1) return 1;
    errorbox(r, FALSE);
    return -1;
}

int maildbstart(int number) {
    MailOpen r = opendb(number, MailCreate);
    if (r == MAILOPEN_OK) return 1;
    maildbreport(number, r, FALSE);
    return 0;
}

int maildbstartall(void) {
    if (maildbnamecheck() != 1) return 0;
    for (int n = DB_TOPIC; n <= DB_TOPMSG; n++) {
        if (!maildbstart(n)) return 0;
        const MailDbDef* def = maildbdef(n);
        fieldsalloc(*def->handle, def->handles, def->ptrs);
        maildbclose(n);
    }
    return 1;
}

void maildbclose(int number) {
    const MailDbDef* def = maildbdef(number);
    if (!def) return;
    if (maildbcheck(*def->handle) != 1) return;
    isamclose(*def->handle);
    *def->handle = nullptr;
    for (int i = 0; i < def->nindexes; ++i) *def->indexes[i].handle = nullptr;
    for (int i = 0; i < def->noptional; ++i) *def->optional[i].handle = nullptr;
}

int maildbcheck(IsamDb* db) {
    // A handle that is set but unknown to the engine is as good as none.
    if (db && isamnfields(db) > 0) return 1;
    errorbox(STR_DBNOTOPEN, TRUE);
    return -1;
}

int maildbhold(IsamDb* db) {
    if (isamnfields(db) < 0) return -1;  // isamerrno 1
    return isamhold(db);
}

int maildbrelease(IsamDb* db) {
    if (isamnfields(db) < 0) return -1;
    return isamrelease(db);
}
