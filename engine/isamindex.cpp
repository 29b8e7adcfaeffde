// Indexes: their definitions in the index file, the IsamIndex made from each,
// finding an index by name, and adding a new one. The definition entries:
// docs/file-format.md.
#include <cstring>
#include <new>

#include "isamint.h"

// The next NUL-terminated name in [*at, end), or null when none ends there.
static const char* nextname(const uint8_t** at, const uint8_t* end) {
    // The result points into the caller's bytes and lives only as long as they do. At the end of
    // the range the search covers zero bytes and gives null; *at moves only when a name was found.
    const uint8_t* p = *at;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
    if (!nul) return nullptr;
    *at = static_cast<const uint8_t*>(nul) + 1;
    return reinterpret_cast<const char*>(p);
}

// The caller links the result into db->indexes. A definition of 0x00, "byname", NUL, "last", NUL
// has keylen 13: the name starts at byte 1 and the field names at byte 8.
IsamIndex* isammakeindex(IsamDb* db, const uint8_t* key, int16_t keylen, int32_t id) {
    const uint8_t* at = key + 1;
    const uint8_t* end = key + keylen;
    const char* name = keylen >= 1 ? nextname(&at, end) : nullptr;
    bool idtaken = false;
    // The id is the first byte of an index's keys, so two indexes with one id could not tell their
    // entries apart.
    for (IsamIndex* x = db->indexes; x; x = x->next) idtaken |= x->id == id;
    if (!name || id < 0 || id > KEY_LASTINDEX || idtaken) {
        isamerrno = ISAM_ECORRUPT;
        return nullptr;
    }
    IsamIndex* x = new (std::nothrow) IsamIndex{};
    if (!x) {
        isamerrno = ISAM_ENOMEM;
        return nullptr;
    }
    x->id = static_cast<int16_t>(id);
    x->name = name;
    x->db = db;
    x->state = ISAM_BOF;
    // The Physical Index takes the fields in record order and gets no tree handle, so code that
    // uses handle must leave id 0 out.
    if (id == 0) {
        for (int16_t f = 0; f < db->nfields; ++f) x->keyfields.push_back(f);
        return x;
    }
    while (at < end) {
        const char* field = nextname(&at, end);
        int16_t f = 0;
        while (field && f < db->nfields && std::strcmp(field, db->fieldnames[static_cast<size_t>(f)]) != 0) ++f;
        // The match is exact, which works because addindexop stores the database's own spelling of
        // each field.
        if (!field || f == db->nfields) {
            delete x;
            isamerrno = ISAM_ECORRUPT;
            return nullptr;
        }
        x->keyfields.push_back(f);
    }
    x->handle = cbtopen(db->idxname.c_str(), nullptr);
    if (!x->handle) {
        delete x;
        isamerrno = ISAM_ECBT;
        return nullptr;
    }
    return x;
}

int isamdropindex(IsamIndex* index) {
    // An index without a handle counts as closed. The index is freed even when the close fails,
    // and it is not unlinked from db->indexes here.
    int r = index->handle ? cbtclose(index->handle) : 1;
    delete index;
    return r == 1 ? 1 : -1;
}

int isamowns(IsamIndex* index) {
    uint8_t first;
    // One byte is enough, since a key begins with its index's id. The indexes share one file, so a
    // cursor can run on into another index's entries.
    int r = cbtgetkey(index->handle, &first, 1);
    if (r == 1) return first == static_cast<uint8_t>(index->id) ? 1 : 0;
    isamerrno = r == -1 ? ISAM_ECBT : ISAM_ENOCURRENT;
    return -1;
}

IsamIndex* isamindex(IsamDb* db, const char* name) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return nullptr;
    for (IsamIndex* x = db->indexes; x; x = x->next)
        if (isamsameletters(x->name.c_str(), name)) return x;
    // Without the directory handle, a name that is not in the list is reported as a damaged index
    // file, not as an unknown name.
    isamerrno = db->dir ? ISAM_ENOINDEX : ISAM_ECORRUPT;
    return nullptr;
}

static IsamIndex* physical(IsamDb* db) {
    for (IsamIndex* x = db->indexes; x; x = x->next)
        if (x->id == 0) return x;
    return nullptr;
}

// Inserts the key of every record into the new index.
static int build(IsamDb* db, IsamIndex* index) {
    IsamIndex* phys = physical(db);
    if (!phys) {
        isamerrno = ISAM_ECORRUPT;
        return -1;
    }
    IsamRecord rec;
    // One hold spans the whole walk. The walk moves the Physical Index's own position, which also
    // supplies the record offset stored with each new key.
    return isamheld(db, [&] {
        int result = 1;
        int err = 0;  // the first failure's
        IsamKeyFailures keys;
        for (int r = isamfirst(db, phys); r != ISAM_EOF; r = isamnext(db, phys)) {
            if (r == -1) {  // the walk itself failed: nothing further can be reached
                if (err == 0) err = isamerrno;
                result = -1;
                break;
            }
            int len;
            // A record that cannot be read or keyed is noted and skipped, so the rest still get
            // their entries. The key stays in the shared isamkey until the insert below.
            if (isamgetrecord(db, phys->position, &rec) != 1 ||
                (len = isamrecordkey(index, rec.values.data(), isamkey.data())) < 0) {
                isamfailure(&err, isamerrno);
                result = -1;
                continue;
            }
            if (isamkeypasttree(index, len)) {
                keys.add(index, len, &err);
                result = -1;
            } else if (cbtinsert(index->handle, isamkey.data(), static_cast<int16_t>(len), phys->position, 1) != 1) {
                isamfailure(&err, ISAM_ECBT);
                result = -1;
            }
        }
        // Set last because the calls of the walk overwrite isamerrno. With no failure err is 0,
        // and so is the code left behind.
        isamerrno = keys.end(db, err);
        return result;
    });
}

static int addindexop(IsamDb* db, const char* name, const char* const* fieldnames) {
    for (IsamIndex* x = db->indexes; x; x = x->next)
        if (isamsameletters(x->name.c_str(), name)) {
            isamerrno = ISAM_EDUPINDEX;
            return -1;
        }
    // The definition is put together as a tree key, in the same layout that isammakeindex takes
    // apart below.
    std::vector<uint8_t> def{0};
    def.insert(def.end(), name, name + std::strlen(name) + 1);
    for (const char* const* f = fieldnames; *f; ++f) {
        int16_t k = 0;
        while (k < db->nfields && !isamsameletters(*f, db->fieldnames[static_cast<size_t>(k)])) ++k;
        if (k == db->nfields) {
            isamerrno = ISAM_ENOFIELD;
            return -1;
        }
        const char* own = db->fieldnames[static_cast<size_t>(k)];
        def.insert(def.end(), own, own + std::strlen(own) + 1);
    }
    if (def.size() > isamkey.size()) {
        isamerrno = ISAM_EKEYLONG;
        return -1;
    }
    int id = KEY_FIRSTINDEX;
    // Finds the lowest free id by going through the list again for each candidate: with the first
    // two ids taken, the third pass settles on KEY_FIRSTINDEX + 2.
    for (bool taken = true; taken && id <= KEY_LASTINDEX;) {
        taken = false;
        for (IsamIndex* x = db->indexes; x; x = x->next) taken |= x->id == id;
        if (taken) ++id;
    }
    if (id > KEY_LASTINDEX) {
        isamerrno = ISAM_ETOOMANY;
        return -1;
    }
    int16_t deflen = static_cast<int16_t>(def.size());
    if (!db->dir || cbtinsert(db->dir, def.data(), deflen, id, 0) != 1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    IsamIndex* x = isammakeindex(db, def.data(), deflen, id);
    if (!x) return -1;
    x->next = db->indexes;
    db->indexes = x;
    ++db->nindexes;
    // When only over-long keys failed, build has set keysonly: the call returns -1, yet the new
    // index stays, without those records. After other failures isamopend takes the definition and
    // the index back.
    if (build(db, x) != 1) return -1;
    // An empty database gives ISAM_EOF here, which still counts as success.
    return isamfirst(db, x) == -1 ? -1 : 1;
}

int isamaddindex(IsamDb* db, const char* name, const char* const* fieldnames) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return -1;
    return isamchanging(db, [&] { return addindexop(db, name, fieldnames); });
}
