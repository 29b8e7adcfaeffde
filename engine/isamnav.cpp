// Navigation: putting an index on a record. A user index moves its own cursor
// over the tree entries that begin with its id; the Physical Index walks the
// data file span by span.
#include "isamint.h"

// Steps from the span at offset (or from offset itself when include) to the next
// record: 1 with its offset, -3 at the end of the file, -1 with 7.
static int walk(IsamDb* db, int32_t offset, bool include, int32_t* found) {
    // Kept in 64 bits so that adding a span near the top of the 32-bit range cannot overflow
    // before the check against INT32_MAX ends the walk.
    int64_t at = offset;
    for (bool first = true;; first = false) {
        int16_t length;
        int r = isamdatlength(db, static_cast<int32_t>(at), &length);
        if (r < 0) return -1;
        // Fewer than two bytes left, or a length word no span can have, ends the walk. With
        // include this is a plain end of file, as for a data file that holds no spans yet.
        if (r == 0 || length == 0 || length == INT16_MIN) {
            if (first && !include) {  // the kept offset must still name a span
                isamerrno = ISAM_EIO;
                return -1;
            }
            return ISAM_EOF;
        }
        if (length > 0 && (include || !first)) {
            *found = static_cast<int32_t>(at);
            return 1;
        }
        // The sign only tells a record from a free span; both take their length plus the two bytes
        // of the length word. From offset 100, a length of 10 or of -10 leads to 112.
        at += (length < 0 ? -length : length) + 2;
        if (at > INT32_MAX) return ISAM_EOF;
    }
}

// Runs the walk under isamheld and moves the index only on a definite outcome: after -1 its
// position and state are as before.
static int physicalstep(IsamDb* db, IsamIndex* index, int32_t from, bool include) {
    int32_t found;
    int r = isamheld(db, [&] { return walk(db, from, include, &found); });
    if (r == 1) {
        index->position = found;
        index->state = ISAM_OK;
    } else if (r == ISAM_EOF) {
        index->position = 0;
        index->state = ISAM_EOF;
    }
    return r;
}

// Sets the index's state from where its cursor landed after a find or step.
static int landed(IsamIndex* index, int r, int onowned, int elsewhere) {
    if (r == -1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    if (r == -2 || r == -3) {
        index->state = static_cast<int16_t>(r);
        return r;
    }
    // User indexes share one tree, so a successful move may end on an entry of a neighbouring id.
    // Such a landing counts as running off this index, and elsewhere says at which end.
    int owns = isamowns(index);
    if (owns < 0) return -1;
    index->state = static_cast<int16_t>(owns == 1 ? ISAM_OK : elsewhere);
    return owns == 1 ? onowned : elsewhere;
}

int isamfirst(IsamDb* db, IsamIndex* index) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    if (index->id == 0) return physicalstep(db, index, db->firstrecord, true);
    uint8_t key = static_cast<uint8_t>(index->id);
    // The id byte alone sorts before the longer keys that begin with it, so the search stops at
    // the index's first entry, or at a higher id's when it has none.
    int32_t rec;
    int r = cbtfind(index->handle, &key, 1, &rec);
    return landed(index, r == 2 || r == 3 ? 1 : r, 1, ISAM_EOF);
}

int isamnext(IsamDb* db, IsamIndex* index) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    if (index->state == ISAM_BOF) return isamfirst(db, index);
    if (index->state == ISAM_EOF) return ISAM_EOF;
    // deleteop calls this after freeing the record at position; a free span's negative length
    // still gives the distance to the next span.
    if (index->id == 0) return physicalstep(db, index, index->position, false);
    int32_t rec;
    return landed(index, cbtnext(index->handle, &rec), 1, ISAM_EOF);
}

int isamlast(IsamDb* db, IsamIndex* index) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    if (index->id == 0) {
        isamerrno = ISAM_ENOTALLOWED;
        return -1;
    }
    // Searches for the next id and then steps back one entry: for id 3 it looks for 4, and the
    // entry before that place is the last of id 3. Finding nothing at or after 4 is no error, so
    // only -1 is refused here.
    uint8_t key = static_cast<uint8_t>(index->id + 1);
    int32_t rec;
    if (cbtfind(index->handle, &key, 1, &rec) == -1) {
        isamerrno = ISAM_ECBT;
        return -1;
    }
    return landed(index, cbtprev(index->handle, &rec), 1, ISAM_BOF);
}

// Positions a user index with a built key: 2 exact, 3 greater, -3 none.
static int seek(IsamIndex* index, const uint8_t* key, int len) {
    int32_t rec;
    int r = cbtfind(index->handle, key, static_cast<int16_t>(len), &rec);
    // An exact match includes the id byte, so the entry needs no ownership check.
    if (r == 2) {
        index->state = ISAM_OK;
        return ISAM_EXACT;
    }
    return landed(index, r, ISAM_GREATER, ISAM_EOF);
}

int isamfind(IsamDb* db, IsamIndex* index, const char* const* keyvalues) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    if (index->id == 0) {
        isamerrno = ISAM_ENOTALLOWED;
        return -1;
    }
    int len = isamsearchkey(index, keyvalues, isamkey.data());
    if (len < 0) return -1;
    return seek(index, isamkey.data(), len);
}

// The tree search compares only the key, so from the entry seek finds, this steps through the
// following ones, reading each record, until every field matches or the key fields differ.
int isamfindexact(IsamDb* db, IsamIndex* index, const char* const* values) {
    isamerrno = ISAM_ENOERROR;
    if (!isamindexok(db, index)) return -1;
    if (index->id == 0) {
        isamerrno = ISAM_ENOTALLOWED;
        return -1;
    }
    int len = isamrecordkey(index, values, isamkey.data());
    if (len < 0) return -1;
    int r = seek(index, isamkey.data(), len);
    if (r != ISAM_EXACT) return r;
    IsamRecord rec;
    int result = isamheld(db, [&]() -> int {
        for (;;) {
            int32_t offset;
            if (cbtcurrent(index->handle, &offset) != 1) {
                isamerrno = ISAM_ECBT;
                return -1;
            }
            if (isamgetrecord(db, offset, &rec) != 1) return -1;
            bool keyequal = true, allequal = true;
            // Letter case is ignored here, so "Smith" and "SMITH" count as the same value.
            for (int16_t f : index->keyfields) keyequal &= isamsameletters(rec.values[f], values[f]);
            for (int16_t f = 0; f < db->nfields; ++f) allequal &= isamsameletters(rec.values[f], values[f]);
            if (!keyequal) return ISAM_GREATER;
            if (allequal) return ISAM_EXACT;
            int32_t rp;
            int n = cbtnext(index->handle, &rp);
            if (n == -1) {
                isamerrno = ISAM_ECBT;
                return -1;
            }
            if (n != 1) return ISAM_GREATER;
        }
    });
    if (result != -1) index->state = ISAM_OK;
    return result;
}
