// Records. A record is known by the offset of its length word; indexes keep that
// offset as their record pointer. The spans of the data file: docs/file-format.md.
#include <cstring>

#include "isamint.h"

int isamdatlength(IsamDb* db, int32_t offset, int16_t* length) {
    const uint8_t* b;
    long got;
    if (isamdatbytes(db, offset, 2, &b, &got) != 1) return -1;
    if (got < 2) return 0;
    *length = static_cast<int16_t>(b[0] | b[1] << 8);
    return 1;
}

// The length word of the record at offset, which must be a record lying wholly
// inside the file: 1, or -1 with 4 (no record there) or 7. The record's bytes are
// read with its length word, for the read that follows.
static int recordlength(IsamDb* db, int32_t offset, int16_t* length) {
    int r = offset >= db->firstrecord ? isamdatlength(db, offset, length) : 0;
    if (r < 0) return -1;
    long got = 0;
    const uint8_t* body;
    if (r == 1 && *length > 0 && isamdatbytes(db, offset + 2, *length, &body, &got) != 1) return -1;
    if (r == 0 || *length <= 0 || got < *length) {
        isamerrno = ISAM_ENOCURRENT;
        return -1;
    }
    return 1;
}

int isamgetrecord(IsamDb* db, int32_t offset, IsamRecord* rec) {
    int r = isamheld(db, [&] {
        if (recordlength(db, offset, &rec->length) != 1) return -1;
        rec->body.assign(static_cast<size_t>(rec->length) + 1, 0);
        return isamdatread(db, offset + 2, rec->body.data(), rec->length);
    });
    if (r != 1) return -1;
    rec->values.clear();
    size_t at = 0;
    for (int16_t f = 0; f < db->nfields; ++f) {
        if (at >= static_cast<size_t>(rec->length)) {
            isamerrno = ISAM_ENOCURRENT;  // values missing: not a record
            return -1;
        }
        rec->values.push_back(&rec->body[at]);
        at += std::strlen(&rec->body[at]) + 1;
    }
    rec->values.push_back(nullptr);
    return 1;
}

// Sum of (length + 1) over the values; -1 when one is absent.
static long isamneed(IsamDb* db, const char* const* values) {
    long need = 0;
    for (int16_t f = 0; f < db->nfields; ++f) {
        if (!values[f]) return -1;
        need += static_cast<long>(std::strlen(values[f])) + 1;
        if (need > isammaxspan) return need;
    }
    return need;
}

// Checks the values of a new record: its need, or -1 with 7 (too long, absent).
static int needof(IsamDb* db, const char* const* values) {
    long need = values ? isamneed(db, values) : -1;
    if (need < 1 || need > isammaxspan) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    return static_cast<int>(need);
}

static void putword(std::vector<uint8_t>* b, int16_t w) {
    b->push_back(static_cast<uint8_t>(w));
    b->push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
}

static std::vector<uint8_t> recordbytes(const IsamDb* db, int16_t length, const char* const* values) {
    std::vector<uint8_t> b;
    putword(&b, length);
    for (int16_t f = 0; f < db->nfields; ++f) b.insert(b.end(), values[f], values[f] + std::strlen(values[f]) + 1);
    return b;
}

int isamputrecord(IsamDb* db, int32_t offset, int16_t length, const char* const* values) {
    std::vector<uint8_t> b = recordbytes(db, length, values);
    return isamdatwrite(db, offset, b.data(), static_cast<long>(b.size()));
}

// A record shrunk in its span, and the free span its tail becomes, in one write: were they two,
// a program ending between them would leave the old record's bytes where the chain of spans
// expects the tail's length word.
static int putshrunk(IsamDb* db, int32_t offset, int16_t length, int16_t tail, const char* const* values) {
    std::vector<uint8_t> b = recordbytes(db, length, values);  // length is the values' need
    putword(&b, static_cast<int16_t>(-tail));
    return isamdatwrite(db, offset, b.data(), static_cast<long>(b.size()));
}

int isamcurrent(IsamDb* db, IsamIndex* index, int32_t* offset) {
    (void)db;
    if (index->state != ISAM_OK) return index->state;
    if (index->id == 0) {
        if (index->position == 0) {
            isamerrno = ISAM_ENOCURRENT;
            return -1;
        }
        *offset = index->position;
        return 1;
    }
    int32_t rec;
    int r = cbtcurrent(index->handle, &rec);
    if (r == -2 || r == -3) {
        index->state = static_cast<int16_t>(r);
        return r;
    }
    if (r != 1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    *offset = rec;
    return 1;
}

// Puts a user index on exactly the entry of this record.
static int seat(IsamIndex* index, const char* const* values, int32_t offset) {
    int len = isamrecordkey(index, values, isamkey.data());
    if (len < 0) return -1;
    int32_t rec = offset;
    if (cbtfindrec(index->handle, isamkey.data(), static_cast<int16_t>(len), &rec) != 2) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    index->state = ISAM_OK;
    return 1;
}

static int writeheld(IsamDb* db, int need, const char* const* values, int32_t* offset) {
    int16_t length;
    if (isamallocate(db, need, offset, &length) != 1) return -1;
    return isamputrecord(db, *offset, length, values);
}

static int writeop(IsamDb* db, IsamIndex* index, const char* const* values) {
    int need = needof(db, values);
    if (need < 0) return -1;
    int32_t offset = 0;
    if (isamheld(db, [&] { return writeheld(db, need, values, &offset); }) != 1) return -1;
    int result = 1;
    int err = 0;
    IsamKeyFailures keys;
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        if (x->id == 0) continue;
        int len = isamrecordkey(x, values, isamkey.data());
        if (len < 0 || isamkeypasttree(x, len)) {
            keys.add(x, len, &err);
            result = -1;
        } else if (cbtinsert(x->handle, isamkey.data(), static_cast<int16_t>(len), offset, 1) != 1) {
            isamfailure(&err, ISAM_ECBT);
            result = -1;
        }
    }
    err = keys.end(db, err);
    if (result == 1 && index) {
        if (index->id == 0) {
            index->position = offset;
            index->state = ISAM_OK;
        } else if (seat(index, values, offset) != 1) {
            return -1;
        }
    }
    isamerrno = err;
    return result;
}

int isamwrite(IsamDb* db, IsamIndex* index, const char* const* values) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return -1;
    if (index && !isamindexok(db, index)) return -1;
    return isamchanging(db, [&] { return writeop(db, index, values); });
}

int isamread(IsamDb* db, IsamIndex* index, char** values, char* buffer, int size) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    int32_t offset;
    int r = isamcurrent(db, index, &offset);
    if (r != 1) return r;
    index->state = ISAM_OK;
    if (size < 1) {
        isamerrno = ISAM_EIO;
        return -1;
    }
    int count = 0;
    r = isamheld(db, [&] {
        int16_t length;
        if (recordlength(db, offset, &length) != 1) return -1;
        count = length >= size ? size - 1 : length;
        return isamdatread(db, offset + 2, buffer, count);
    });
    if (r != 1) return -1;
    buffer[count] = 0;
    int at = 0;
    for (int16_t f = 0; f <= db->nfields; ++f) {
        if (f < db->nfields && at < count) {
            values[f] = buffer + at;
            at += static_cast<int>(std::strlen(buffer + at)) + 1;
        } else {
            values[f] = nullptr;
        }
    }
    return 1;
}

int isamreclen(IsamDb* db, IsamIndex* index, int16_t* len) {
    *len = 0;
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    int32_t offset;
    int r = isamcurrent(db, index, &offset);
    if (r != 1) return r;
    index->state = ISAM_OK;
    return isamheld(db, [&] { return recordlength(db, offset, len); });
}

// Exchanges a record's entry in a user index; keys the tree takes for equal
// but stored in other letters are stored anew, so entries keep the record's bytes.
static int rekey(IsamIndex* x, const uint8_t* oldkey, int oldlen, int32_t a, const uint8_t* newkey, int newlen,
                 int32_t b) {
    auto ol = static_cast<int16_t>(oldlen), nl = static_cast<int16_t>(newlen);
    if (a == b && cbtcompare(oldkey, ol, newkey, nl) == 0) {
        if (ol == nl && std::memcmp(oldkey, newkey, static_cast<size_t>(ol)) == 0) return 1;
        return cbtdelete(x->handle, oldkey, ol, a) == 1 && cbtinsert(x->handle, newkey, nl, b, 1) == 1 ? 1 : -1;
    }
    return cbtreplace(x->handle, oldkey, ol, a, newkey, nl, b, 1);
}

// Whether the record holds exactly these values (need bytes of them): rewriting it
// in place would change nothing, so nothing is written.
static bool samevalues(const IsamRecord& old, const char* const* values, int need) {
    size_t at = 0;
    for (size_t f = 0; f + 1 < old.values.size(); ++f) {
        size_t n = std::strlen(values[f]) + 1;
        if (std::memcmp(old.body.data() + at, values[f], n) != 0) return false;
        at += n;
    }
    return at == static_cast<size_t>(need);
}

static int rewriteop(IsamDb* db, IsamIndex* index, const char* const* values) {
    int32_t a;
    int r = isamcurrent(db, index, &a);
    if (r != 1) return r;
    int need = needof(db, values);
    if (need < 0) return -1;
    IsamRecord old;
    int32_t b = a;
    // Space that cannot be given back is reported after the indexes are brought
    // up to date with the record as written.
    int freeerr = 0;
    r = isamheld(db, [&] {
        if (isamgetrecord(db, a, &old) != 1) return -1;
        bool inplace = old.length >= need, spare = need + 2 < old.length;
        if (!db->dir && (!inplace || spare)) {  // without index file no free space can be recorded
            isamerrno = ISAM_ECBT;
            return -1;
        }
        if (!inplace) {
            if (writeheld(db, need, values, &b) != 1) return -1;
            if (isamfreespan(db, a, old.length) != 1) freeerr = isamerrno;
            return 1;
        }
        if (!spare) return samevalues(old, values, need) ? 1 : isamputrecord(db, a, old.length, values);
        int16_t tail = static_cast<int16_t>(old.length - need - 2);
        if (putshrunk(db, a, static_cast<int16_t>(need), tail, values) != 1) return -1;
        if (isamfreespan(db, a + need + 2, tail) != 1) freeerr = isamerrno;
        return 1;
    });
    if (r != 1) return -1;
    int result = 1;
    int err = 0;
    IsamKeyFailures keys;
    bool moved = b != a;  // the entry of the index in use changed, so its cursor left it
    bool entered = true;  // the index in use has an entry for the new key
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        if (x->id == 0) {
            x->position = b;
            x->state = ISAM_OK;
            continue;
        }
        // A key too long for the buffer or the tree has no entry, as a write leaves it.
        int oldlen = isamrecordkey(x, old.values.data(), isamkey.data());
        int newlen = isamrecordkey(x, values, isamkey2.data());
        bool had = oldlen >= 0 && !isamkeypasttree(x, oldlen), gets = newlen >= 0 && !isamkeypasttree(x, newlen);
        if (x == index && newlen >= 0 &&
            (oldlen != newlen || std::memcmp(isamkey.data(), isamkey2.data(), static_cast<size_t>(newlen)) != 0))
            moved = true;
        if (x == index) entered = gets;
        int changed = 1;
        if (had && gets)
            changed = rekey(x, isamkey.data(), oldlen, a, isamkey2.data(), newlen, b);
        else if (had)
            changed = cbtdelete(x->handle, isamkey.data(), static_cast<int16_t>(oldlen), a);
        else if (gets)
            changed = cbtinsert(x->handle, isamkey2.data(), static_cast<int16_t>(newlen), b, 1);
        if (changed != 1) {
            isamfailure(&err, ISAM_ECBT);
            result = -1;
        }
        if (!gets) {
            keys.add(x, newlen, &err);
            result = -1;
        }
    }
    const bool kept = err == 0 || err == 11;  // not undone
    err = keys.end(db, err);
    // The index stays on the record it rewrote; cursors follow their entries through
    // every change to the tree, so one whose entry stayed is on it still. One whose
    // new key has no entry stays where its cursor went, as after a delete.
    if (kept && index->id != 0 && moved) {
        if (!entered)
            index->state = isamowns(index) == 1 ? 1 : -3;
        else if (seat(index, values, b) != 1)
            return -1;
    }
    if (result == 1 && freeerr != 0) {
        err = freeerr;
        result = -1;
    }
    isamerrno = err;
    return result;
}

int isamrewrite(IsamDb* db, IsamIndex* index, const char* const* values) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    return isamchanging(db, [&] { return rewriteop(db, index, values); });
}

static int deleteop(IsamDb* db, IsamIndex* index) {
    if (index->state != ISAM_OK) {
        isamerrno = ISAM_ENOCURRENT;
        return -1;
    }
    int32_t a;
    int r = isamcurrent(db, index, &a);
    if (r != 1) return r;
    IsamRecord rec;
    r = isamheld(db, [&] {
        if (isamgetrecord(db, a, &rec) != 1) return -1;
        return isamfreespan(db, a, rec.length);
    });
    if (r != 1) return -1;
    int result = 1;
    int err = 0;
    for (IsamIndex* x = db->indexes; x; x = x->next) {
        bool on = x->state == ISAM_OK;  // an index not on a record stays where it is
        if (x->id == 0) {
            if (on && isamnext(db, x) == -1 && err == 0) {
                err = isamerrno;
                result = -1;
            }
            continue;
        }
        int len = isamrecordkey(x, rec.values.data(), isamkey.data());
        if (len >= 0 && isamkeypasttree(x, len)) {
            // no entry was ever made for it
        } else if (len < 0 || cbtdelete(x->handle, isamkey.data(), static_cast<int16_t>(len), a) != 1) {
            isamfailure(&err, len < 0 ? ISAM_EKEYLONG : ISAM_ECBT);
            result = -1;
        }
        if (!on) continue;
        int owns = isamowns(x);
        if (owns >= 0) {
            x->state = owns == 1 ? ISAM_OK : ISAM_EOF;
        } else {
            int32_t rp;
            int c = cbtcurrent(x->handle, &rp);
            if (c == -2 || c == -3) x->state = static_cast<int16_t>(c);
        }
    }
    isamerrno = err;
    return result;
}

int isamdelete(IsamDb* db, IsamIndex* index) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    return isamchanging(db, [&] { return deleteop(db, index); });
}
