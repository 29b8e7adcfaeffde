// Databases: start-up and exit, creating, opening, closing, and the holds that
// keep the data file open for a run of accesses. The data file's header:
// docs/file-format.md.
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "byteorder.h"
#include "isamint.h"
#include "osfile.h"

IsamDb* isamdbs;
int16_t isambuffers = ISAM_DEFAULTBUFFERS;
std::vector<uint8_t> isamkey;
std::vector<uint8_t> isamkey2;

static const uint8_t physicaldef[] = "\0Physical Index";  // with its final NUL: 16 bytes

bool isamdbok(IsamDb* db) {
    for (IsamDb* d = isamdbs; d; d = d->next)
        if (d == db) return true;
    isamerrno = ISAM_EBADDB;
    return false;
}

bool isamindexok(IsamDb* db, IsamIndex* index) {
    if (!isamdbok(db)) return false;
    for (IsamIndex* x = db->indexes; x; x = x->next)
        if (x == index) return true;
    isamerrno = ISAM_EBADINDEX;
    return false;
}

static void atexitcleanup() { isamexit(); }

int isaminit(int16_t buffers, int16_t size) {
    if (cbtblocksize() != 0) {
        isamerrno = ISAM_EINITDONE;
        return -1;
    }
    static bool registered = false;
    if (!registered) {
        std::atexit(atexitcleanup);
        registered = true;
    }
    if (cbtinit(buffers, size) != 1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    isamerrno = ISAM_ENOERROR;
    return 1;
}

int isamexit() {
    if (cbtblocksize() == 0 && !isamdbs) return 1;
    int err = 0;
    while (isamdbs)
        if (isamclose(isamdbs) != 1 && err == 0) err = isamerrno;
    isamkey = {};
    isamkey2 = {};
    if (cbtblocksize() != 0 && cbtexit() != 1 && err == 0) err = ISAM_ECBT;
    isamerrno = err;
    return err == 0 ? 1 : -1;
}

static int startengine() {
    if (cbtblocksize() == 0 && isaminit(isambuffers, 512) != 1) return -1;
    if (isamkey.empty()) {
        isamkey.assign(static_cast<size_t>(cbtblocksize()), 0);
        isamkey2.assign(static_cast<size_t>(cbtblocksize()), 0);
    }
    return 1;
}

// The data file, open and locked: the database's one descriptor of it.
struct LockedFile {
    int fd;
    bool readonly;  // opened for reading only: a file or mount that may not be written
    dev_t dev;      // its identity, to refuse a second open under another name;
    ino_t ino;      // inode 0 (no file has it) until a second open needs it
};

static void identify(int fd, dev_t* dev, ino_t* ino) {
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    *dev = st.st_dev;
    *ino = st.st_ino;
}

// Refuses a database this program has open already, under any name. The files'
// identities are asked for only when there is another database to compare with.
static bool inuse(const std::string& datname, LockedFile* f) {
    if (!isamdbs) return false;
    identify(f->fd, &f->dev, &f->ino);
    for (IsamDb* d = isamdbs; d; d = d->next) {
        if (d->datname == datname) return true;
        if (d->ino == 0) identify(d->fd, &d->dev, &d->ino);
        if (f->ino != 0 && d->dev == f->dev && d->ino == f->ino) return true;
    }
    return false;
}

static void unlink(IsamDb* db) {
    for (IsamDb** p = &isamdbs; *p; p = &(*p)->next)
        if (*p == db) {
            *p = db->next;
            break;
        }
}

// Reads the field names from the data file header; 7 when it is not one.
static int readheader(IsamDb* db) {
    return isamheld(db, [&] {
        uint8_t words[DAT_NAMES];
        if (isamdatread(db, 0, words, DAT_NAMES) != 1) return -1;  // the names come in the same read
        int16_t n = getle16(words + DAT_NAMESLENGTH);
        int16_t count = getle16(words + DAT_FIELDCOUNT);
        isamerrno = ISAM_EIO;
        if (n < 0 || count < 0) return -1;
        db->fieldblock.assign(static_cast<size_t>(n) + 1, 0);
        if (isamdatread(db, DAT_NAMES, db->fieldblock.data(), n) != 1) return -1;
        db->nfields = count;
        db->firstrecord = DAT_NAMES + n;
        // Every name must end inside the block.
        size_t at = 0;
        for (int i = 0; i < count; ++i) {
            if (at >= static_cast<size_t>(n)) return -1;
            db->fieldnames.push_back(&db->fieldblock[at]);
            at += std::strlen(&db->fieldblock[at]) + 1;
        }
        db->fieldnames.push_back(nullptr);
        if (at > static_cast<size_t>(n)) return -1;
        isamerrno = ISAM_ENOERROR;
        return 1;
    });
}

// Reads the index definitions; 9 or 12 when the index file is not usable.
static int readindexes(IsamDb* db) {
    db->dir = cbtopen(db->idxname.c_str(), nullptr);
    if (!db->dir) {
        isamerrno = ISAM_ECORRUPT;
        return -1;
    }
    for (;;) {
        int32_t id;
        int r = cbtnext(db->dir, &id);
        if (r == -3) return 1;
        int16_t len;
        if (r != 1 || cbtkeylen(db->dir, &len) != 1 ||
            cbtgetkey(db->dir, isamkey.data(), static_cast<int16_t>(isamkey.size())) != 1) {
            isamerrno = ISAM_ECBT;
            return -1;
        }
        if (len < 1 || isamkey[0] != 0) return 1;
        if (len > static_cast<int16_t>(isamkey.size())) {
            isamerrno = ISAM_ECORRUPT;
            return -1;
        }
        IsamIndex* x = isammakeindex(db, isamkey.data(), len, id);
        if (!x) return -1;
        x->next = db->indexes;
        db->indexes = x;
        ++db->nindexes;
    }
}

static void dropindexes(IsamDb* db) {
    while (IsamIndex* x = db->indexes) {
        db->indexes = x->next;
        isamdropindex(x);
    }
    db->nindexes = 0;
    if (db->dir) cbtclose(db->dir);
    db->dir = nullptr;
}

// Opens a database whose data file is open and locked; the descriptor is the
// database's from here on (closed on failure).
static IsamDb* opendb(const std::string& datname, const std::string& idxname, const LockedFile& f) {
    IsamDb* db = new (std::nothrow) IsamDb{};
    if (!db) {
        osclose(f.fd);
        isamerrno = ISAM_ENOMEM;
        return nullptr;
    }
    db->fd = f.fd;
    db->dev = f.dev;
    db->ino = f.ino;
    db->datname = datname;
    db->next = isamdbs;
    isamdbs = db;
    // An action that never ended is undone before anything of the files is read.
    if (isamrecover(datname, idxname, f.fd) != 1 || readheader(db) != 1) {
        unlink(db);
        osclose(f.fd);
        delete db;
        return nullptr;
    }
    db->idxname = idxname;
    uint64_t failures = oscounters.failures;
    if (readindexes(db) != 1) {
        // Without its index file the database keeps only the Physical Index. One
        // that is there but could not be read for a file error is only read
        // through it: changes would leave that index file behind the data file.
        struct stat st;
        db->readonly = oscounters.failures != failures && stat(idxname.c_str(), &st) == 0;
        int err = isamerrno;
        dropindexes(db);
        db->idxname.clear();
        IsamIndex* x = isammakeindex(db, physicaldef, sizeof physicaldef, 0);
        if (!x) {
            isamclose(db);
            isamerrno = ISAM_ENOMEM;
            return nullptr;
        }
        db->indexes = x;
        db->nindexes = 1;
        isamerrno = err;
    }
    if (f.readonly || (db->dir && db->dir->file->bf->readonly)) db->readonly = true;
    jnlattach(&db->journal, isamjournalname(datname), f.fd, db->dir ? db->dir->file->bf->fd : -1);
    db->actionindexes = db->indexes;
    return db;
}

// Refuses a data file this program has open already, then takes the lock on it
// (shared on a file open for reading only: it cannot carry an exclusive one);
// on failure the descriptor is closed.
static int lockdatafile(const std::string& datname, LockedFile* f) {
    if (inuse(datname, f)) {
        osclose(f->fd);
        isamerrno = ISAM_EBUSY;
        return -1;
    }
    if (isamlock(f->fd, f->readonly) != 1) {
        osclose(f->fd);
        return -1;
    }
    return 1;
}

IsamDb* isamopen(const char* base) {
    isamerrno = ISAM_ENOERROR;
    if (startengine() != 1) return nullptr;
    std::string datname, idxname;
    if (isamfilenames(base, &datname, &idxname) != 1) return nullptr;
    LockedFile f{};
    f.fd = osopenany(datname.c_str(), &f.readonly);
    if (f.fd < 0) {
        isamerrno = ISAM_ENOFILE;
        return nullptr;
    }
    if (lockdatafile(datname, &f) != 1) return nullptr;
    return opendb(datname, idxname, f);
}

static int writeheader(const std::string& datname, const char* const* fieldnames) {
    std::vector<uint8_t> header(DAT_NAMES);
    int16_t count = 0;
    for (const char* const* f = fieldnames; *f; ++f, ++count) header.insert(header.end(), *f, *f + std::strlen(*f) + 1);
    size_t n = header.size() - DAT_NAMES;
    if (n > static_cast<size_t>(isammaxspan)) return -1;
    putle16(header.data() + DAT_NAMESLENGTH, static_cast<int16_t>(n));
    putle16(header.data() + DAT_FIELDCOUNT, count);
    int fd = oscreate(datname.c_str());
    if (fd < 0) return -1;
    bool ok = oswrite(fd, header.data(), header.size()) == static_cast<long>(header.size());
    if (osclose(fd) != 1) ok = false;
    return ok ? 1 : -1;
}

// Writes the new database's files under the lock held on the data file (closed on failure).
static IsamDb* makedb(const std::string& datname, const std::string& idxname, int16_t indexblocksize,
                      const char* const* fieldnames, const LockedFile& f) {
    auto fail = [&](int code, bool both) -> IsamDb* {
        osunlink(datname.c_str());
        if (both) osunlink(idxname.c_str());
        osclose(f.fd);
        isamerrno = code;
        return nullptr;
    };
    // A journal of the database made over would be played back into the new one.
    if (osunlink(isamjournalname(datname).c_str()) != 1 && errno != ENOENT) return fail(ISAM_EIO, false);
    if (writeheader(datname, fieldnames) != 1) return fail(ISAM_EIO, false);
    CbtHandle* h = cbtcreate(idxname.c_str(), nullptr, indexblocksize);
    if (!h) return fail(cbterrno == CBT_EBLOCKSIZE ? ISAM_EBLOCKSIZE : ISAM_ECBT, false);
    if (cbtinsert(h, physicaldef, sizeof physicaldef, 0, 0) != 1) {
        cbtclose(h);
        return fail(ISAM_ECBT, true);
    }
    if (cbtclose(h) != 1) return fail(ISAM_ECBT, true);
    return opendb(datname, idxname, f);
}

// Names and field list checked as isamcreate checks them; 1 or -1.
static int createnames(const char* base, const char* const* fieldnames, std::string* datname, std::string* idxname) {
    isamerrno = ISAM_ENOERROR;
    if (startengine() != 1) return -1;
    if (isamfilenames(base, datname, idxname) != 1) return -1;
    if (!fieldnames || !fieldnames[0]) {
        isamerrno = ISAM_ENOFIELD;
        return -1;
    }
    return 1;
}

IsamDb* isamcreate(const char* base, int16_t indexblocksize, const char* const* fieldnames) {
    std::string datname, idxname;
    if (createnames(base, fieldnames, &datname, &idxname) != 1) return nullptr;
    // The lock is taken before anything is truncated, on the file as it is.
    LockedFile f{};
    f.fd = osopenorcreate(datname.c_str());
    if (f.fd < 0) {
        isamerrno = ISAM_EIO;
        return nullptr;
    }
    if (lockdatafile(datname, &f) != 1) return nullptr;
    return makedb(datname, idxname, indexblocksize, fieldnames, f);
}

// Another program may have made the database between our finding it missing and
// our lock: what decides is the data file as it is once the lock is ours. A file
// that is still empty has no header yet (its maker has not taken the lock yet, or
// failed, or died), so it is made here; anything else is someone's database and
// is only opened.
IsamDb* isamcreatenew(const char* base, int16_t indexblocksize, const char* const* fieldnames, int* created) {
    *created = 0;
    std::string datname, idxname;
    if (createnames(base, fieldnames, &datname, &idxname) != 1) return nullptr;
    // A maker that failed removes its file while holding the lock; whoever waited
    // then holds a lock on a file that is gone and must start again on the new one.
    for (int attempt = 0; attempt < 10; ++attempt) {
        LockedFile f{};
        f.fd = osopenorcreate(datname.c_str());
        if (f.fd < 0) {
            isamerrno = ISAM_EIO;
            return nullptr;
        }
        if (lockdatafile(datname, &f) != 1) return nullptr;
        if (f.ino == 0) identify(f.fd, &f.dev, &f.ino);
        struct stat st;
        if (stat(datname.c_str(), &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino) {
            osclose(f.fd);
            continue;
        }
        int64_t size = ossize(f.fd);
        if (size < 0) {
            osclose(f.fd);
            isamerrno = ISAM_EIO;
            return nullptr;
        }
        if (size > 0) return opendb(datname, idxname, f);
        IsamDb* db = makedb(datname, idxname, indexblocksize, fieldnames, f);
        if (db) *created = 1;
        return db;
    }
    isamerrno = ISAM_EBUSY;
    return nullptr;
}

int isamclose(IsamDb* db) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return -1;
    int err = 0;
    // Closing one database of a change gives the whole change up.
    if (db->change)
        isamrollback(db->change);
    else if (isamcommitdb(db) != 1)
        err = isamerrno;
    if (db->dir && cbtclose(db->dir) != 1 && err == 0) err = ISAM_ECBT;
    db->dir = nullptr;
    while (IsamIndex* x = db->indexes) {
        db->indexes = x->next;
        if (isamdropindex(x) != 1 && err == 0) err = ISAM_ECBT;
    }
    jnldetach(&db->journal);
    unlink(db);
    // Everything is on disk now; only then may another process have the database.
    if (osclose(db->fd) != 1 && err == 0) err = ISAM_EIO;
    delete db;
    isamerrno = err;
    return err == 0 ? 1 : -1;
}

// Unlike the other operations these were once left unchecked; a caller whose open
// failed passes a handle that is none, which must be refused, not used. The data
// file stays open from isamopen on: a hold opens, seeks and closes nothing.
int isamhold(IsamDb* db) {
    if (!isamdbok(db)) return -1;
    ++db->holds;
    return 1;
}

int isamrelease(IsamDb* db) {
    if (!isamdbok(db)) return -1;
    if (db->holds == 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    --db->holds;
    return 1;
}

int isamnfields(IsamDb* db) {
    if (!isamdbok(db)) return -1;
    return db->nfields;
}

// A span is read with what follows it, so that its record, or the next spans of a
// walk, come from the same read.
static constexpr long windowsize = 4096;

int isamdatbytes(IsamDb* db, int64_t offset, long count, const uint8_t** bytes, long* got) {
    if (db->holds == 0 || offset < 0 || count < 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    const int64_t have = static_cast<int64_t>(db->window.size());
    const bool inside = !db->window.empty() && offset >= db->windowat &&
                        (offset + count <= db->windowat + have || (db->windowshort && offset <= db->windowat + have));
    if (!inside) {
        long want = std::max(count, windowsize);
        // A write held back for the journal's one sync must be in the file first.
        if (jnldeferred(&db->journal, JNL_DATA, offset, want) && jnlsettle(&db->journal) != 1) {
            isamerrno = ISAM_EIO;
            return -1;
        }
        db->window.resize(static_cast<size_t>(want));
        long n = osreadat(db->fd, db->window.data(), static_cast<size_t>(want), offset);
        if (n < 0) {
            isamdatforget(db);
            isamerrno = ISAM_EIO;
            return -1;
        }
        db->window.resize(static_cast<size_t>(n));
        db->windowat = offset;
        db->windowshort = n < want;
    }
    const int64_t from = offset - db->windowat;
    *bytes = db->window.data() + from;
    *got = static_cast<long>(std::min<int64_t>(count, static_cast<int64_t>(db->window.size()) - from));
    return 1;
}

void isamdatforget(IsamDb* db) {
    db->window.clear();
    db->windowshort = false;
}

int isamdatread(IsamDb* db, int64_t offset, void* buffer, long count) {
    const uint8_t* bytes;
    long got;
    if (isamdatbytes(db, offset, count, &bytes, &got) != 1) return -1;
    if (got != count) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    std::memcpy(buffer, bytes, static_cast<size_t>(count));
    return 1;
}

// Inside a changing call the write waits for the call's end (isamopend), when the
// journal is synced once for it and the index blocks.
int isamdatwrite(IsamDb* db, int64_t offset, const void* buffer, long count) {
    isamdatforget(db);
    if (db->holds > 0 && db->opdepth > 0) {
        if (jnldefer(&db->journal, JNL_DATA, offset, buffer, count) == 1) return 1;
        isamerrno = ISAM_EIO;
        return -1;
    }
    if (db->holds == 0 || jnlwrite(&db->journal, JNL_DATA, offset, count) != 1 ||
        oswriteat(db->fd, buffer, static_cast<size_t>(count), offset) != count) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}

// The end as the journal follows it, not a size the file system may have kept
// from before the lock was taken.
int isamdatsize(IsamDb* db, int64_t* size) {
    *size = db->holds > 0 ? jnlsize(&db->journal, JNL_DATA) : -1;
    if (*size < 0) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return 1;
}
