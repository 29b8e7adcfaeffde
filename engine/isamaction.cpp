// The action on one database and the steps it is made of: each changing call is
// undone when it fails, and the action is committed or rolled back as a whole
// through the database's journal (jnl.h).
#include "isamint.h"

int isamsync = ISAM_SYNC_FULL;

int isamsynclevel(const char* name) {
    if (!name) return -1;
    if (isamsameletters(name, "full")) return ISAM_SYNC_FULL;
    if (isamsameletters(name, "normal")) return ISAM_SYNC_NORMAL;
    if (isamsameletters(name, "off")) return ISAM_SYNC_OFF;
    return -1;
}

std::string isamjournalname(const std::string& datname) {
    return datname.substr(0, datname.size() - 3) + ".JNL";  // the name ends in ".DB"
}

int isamrecover(const std::string& datname, const std::string& idxname, int datafd) {
    if (jnlrecover(isamjournalname(datname), datafd, idxname, isamsync) != 1) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}

namespace {

// Indexes added since `since` was the head of the list: their definitions are
// gone from the file again. Their handles are closed after the file is reread,
// so closing writes nothing.
void dropadded(IsamDb* db, IsamIndex* since) {
    while (db->indexes && db->indexes != since) {
        IsamIndex* x = db->indexes;
        db->indexes = x->next;
        --db->nindexes;
        isamdropindex(x);
    }
}

void savecursors(IsamDb* db) {
    db->opcursors.clear();
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        const CbtHandle* h = x->handle;
        db->opcursors.push_back(
            {x->state, x->position, h ? h->state : int16_t{0}, h ? h->block : 0, h ? h->index : int16_t{0}});
    }
}

// REQUIRES: the indexes are those of savecursors' time.
void restorecursors(IsamDb* db) {
    auto m = db->opcursors.begin();
    for (IsamIndex* x = db->indexes; x && m != db->opcursors.end(); x = x->next, ++m) {
        x->state = m->state;
        x->position = m->position;
        if (CbtHandle* h = x->handle) {
            h->state = m->treestate;
            h->block = m->block;
            h->index = m->index;
        }
    }
}

// The step that failed undone; when that is not possible the whole action is,
// and the database refuses changes until it is closed or rolled back.
void undostep(IsamDb* db) {
    isamdatforget(db);  // the journal puts the file back beneath the window
    if (jnlopundo(&db->journal) == 1 && (!db->dir || cbtreread(db->dir) == 1)) {
        dropadded(db, db->opindexes);
        restorecursors(db);
        return;
    }
    isamrollbackdb(db);
    db->broken = true;
}

}  // namespace

int isamopbegin(IsamDb* db) {
    if (db->opdepth++ > 0) return 1;
    if (db->broken || db->readonly) {
        --db->opdepth;
        isamerrno = ISAM_EIO;
        return -1;
    }
    // A network file system that gave the lock up (its holder cut off for too long)
    // may have given it to another workstation: nothing is written without it.
    if (isamlockheld(db->fd) != 1) {
        --db->opdepth;
        return -1;
    }
    db->journal.sync = isamsync;
    db->keysonly = false;
    jnlopbegin(&db->journal);
    db->opindexes = db->indexes;
    savecursors(db);
    return 1;
}

int isamopend(IsamDb* db, int result) {
    if (--db->opdepth > 0) return result;
    int err = isamerrno;
    bool failed = result == -1 && err != ISAM_EKEYLONG && !db->keysonly;
    db->keysonly = false;
    // The step's blocks go to the file now, so that the cache holds nothing
    // that a later failure would have to sort out.
    if (!failed && db->dir && cbtflush(db->dir) != 1) {
        failed = true;
        err = ISAM_ECBT;
    }
    if (!failed && jnlsettle(&db->journal) != 1) {
        failed = true;
        err = ISAM_EIO;
    }
    if (!failed) {
        jnlopend(&db->journal);
        isamerrno = err;
        return result;
    }
    undostep(db);
    isamerrno = err;
    return -1;
}

int isamrollbackdb(IsamDb* db) {
    if (!db->journal.active) return 1;
    isamdatforget(db);  // the journal puts the file back beneath the window
    db->journal.sync = isamsync;
    if (jnlrollback(&db->journal) != 1) {
        db->broken = true;
        isamerrno = ISAM_EIO;
        return -1;
    }
    if (db->dir && cbtreread(db->dir) != 1) {
        db->broken = true;
        isamerrno = ISAM_EIO;
        return -1;
    }
    dropadded(db, db->actionindexes);
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        x->state = ISAM_BOF;
        x->position = 0;
    }
    return 1;
}

int isamcommitdb(IsamDb* db) {
    db->journal.sync = isamsync;
    int err = db->broken ? ISAM_EIO : 0;
    if (err == 0 && db->dir && cbtflush(db->dir) != 1) err = ISAM_ECBT;
    if (err == 0 && jnlcommit(&db->journal) != 1) err = ISAM_EIO;
    if (err != 0) {
        isamrollbackdb(db);
        isamerrno = err;
        return -1;
    }
    db->actionindexes = db->indexes;
    return 1;
}
