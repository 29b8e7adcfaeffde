// A change over several databases: each keeps its own journal, and one
// super-journal listing them all decides. The commit:
//
//   1. the super-journal is made and synced, with the path of every journal;
//   2. every journal names it (synced);
//   3. every database's files are synced;
//   4. the super-journal is removed: the change is committed;
//   5. every journal is retired.
//
// A journal found at open that names a super-journal that still exists (and
// lists it) is played back; one whose super-journal is gone is only retired.
// So a death before 4 leaves every database to be rolled back, one after it
// leaves every database committed.
#include <cstdio>
#include <new>
#include <random>

#include "isamint.h"
#include "lists.h"

struct IsamChange {
    IsamChange* next;
    std::vector<IsamDb*> dbs;
};

static IsamChange* changes;

static bool changeok(IsamChange* c) {
    if (listhas(changes, c)) return true;
    isamerrno = ISAM_EBADDB;
    return false;
}

static void endchange(IsamChange* c) {
    for (IsamDb* db : c->dbs) db->change = nullptr;
    listremove(&changes, c);
    delete c;
}

IsamChange* isambegin(IsamDb* const* dbs, int count) {
    isamerrno = ISAM_ENOERROR;
    if (!dbs || count < 1) {
        isamerrno = ISAM_EBADDB;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (!isamdbok(dbs[i])) return nullptr;
        bool twice = false;
        for (int k = 0; k < i; ++k) twice = twice || dbs[k] == dbs[i];
        if (dbs[i]->change || twice) {
            isamerrno = ISAM_EBUSY;
            return nullptr;
        }
    }
    auto* c = new (std::nothrow) IsamChange{};
    if (!c) {
        isamerrno = ISAM_ENOMEM;
        return nullptr;
    }
    c->dbs.assign(dbs, dbs + count);
    for (IsamDb* db : c->dbs) db->change = c;
    c->next = changes;
    changes = c;
    return c;
}

// Beside the first database's files, after its name (whose lock the maker
// holds: jnlsupersweep), under a number no other change uses.
static std::string supername(const IsamDb* db) {
    static std::mt19937_64 draw{std::random_device{}()};
    char tail[24];
    std::snprintf(tail, sizeof tail, "-%016llx.SJ", static_cast<unsigned long long>(draw()));
    return db->datname.substr(0, db->datname.size() - 3) + tail;
}

// Steps 1 to 5 over the databases that wrote; 1 once committed. On failure the
// super-journal, if made, is left for the caller to tidy.
static int commitall(const std::vector<IsamDb*>& dbs, std::string* super) {
    *super = supername(dbs[0]);
    std::vector<std::string> journals;
    for (IsamDb* db : dbs) journals.push_back(db->journal.path);
    if (jnlsupermake(*super, journals, isamsync) != 1) {
        super->clear();
        return -1;
    }
    for (IsamDb* db : dbs)
        if (jnlnamesuper(&db->journal, *super) != 1) return -1;
    for (IsamDb* db : dbs)
        if (jnlsyncfiles(&db->journal) != 1) return -1;
    if (jnlsuperremove(*super, isamsync) != 1) return -1;
    super->clear();
    for (IsamDb* db : dbs) {
        if (jnlretire(&db->journal) != 1) jnlforget(&db->journal);
        db->actionindexes = db->indexes;
    }
    return 1;
}

int isamcommit(IsamChange* c) {
    if (!changeok(c)) return -1;
    isamerrno = ISAM_ENOERROR;
    int err = 0;
    std::vector<IsamDb*> wrote;
    for (IsamDb* db : c->dbs) {
        db->journal.sync = isamsync;
        if (db->broken)
            err = ISAM_EIO;
        else if (db->dir && cbtflush(db->dir) != 1 && err == 0)
            err = ISAM_ECBT;
        if (db->journal.active) wrote.push_back(db);
    }
    if (err == 0 && wrote.size() <= 1) {
        int r = wrote.empty() ? 1 : isamcommitdb(wrote[0]);
        endchange(c);
        return r;
    }
    std::string super;
    if (err == 0 && commitall(wrote, &super) == 1) {
        endchange(c);
        return 1;
    }
    for (IsamDb* db : c->dbs) isamrollbackdb(db);
    // Gone once no journal names it any more; kept while one still does.
    if (!super.empty()) jnlsupertidy(super);
    endchange(c);
    isamerrno = err == 0 ? ISAM_EIO : err;
    return -1;
}

int isamrollback(IsamChange* c) {
    if (!changeok(c)) return -1;
    isamerrno = ISAM_ENOERROR;
    int result = 1;
    for (IsamDb* db : c->dbs)
        if (isamrollbackdb(db) == 1)
            db->broken = false;
        else
            result = -1;
    endchange(c);
    if (result != 1) isamerrno = ISAM_EIO;
    return result;
}
