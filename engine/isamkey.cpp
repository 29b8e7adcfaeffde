// Keys of user indexes: the index id, then the values of the index's fields in
// key order, each with its NUL (docs/file-format.md).
#include <algorithm>
#include <cstring>

#include "cbtnode.h"
#include "isamint.h"

// With keyfields {2, 0}, the record values {"a", "b", "cd"} taken by field and the key values
// {"cd", "a"} taken in order both give id, "cd", NUL, "a", NUL: 6 bytes.
static int build(const IsamIndex* index, const char* const* values, bool byfield, uint8_t* buffer) {
    size_t room = isamkey.size();
    size_t len = 1;
    buffer[0] = static_cast<uint8_t>(index->id);
    for (size_t k = 0; k < index->keyfields.size(); ++k) {
        const char* v = values[byfield ? static_cast<size_t>(index->keyfields[k]) : k];
        if (!v) break;  // a record key of the leading fields only
        size_t n = std::strlen(v) + 1;
        // Checked before the copy, so nothing is written past the buffer; a failed call leaves a
        // partial key in it.
        if (len + n > room) {
            isamerrno = ISAM_EKEYLONG;
            return -1;
        }
        std::memcpy(buffer + len, v, n);
        len += n;
    }
    return static_cast<int>(len);
}

int isamrecordkey(const IsamIndex* index, const char* const* values, uint8_t* buffer) {
    return build(index, values, true, buffer);
}

// Reads the block size through the handle, so it must not be called for the Physical Index, which
// has none.
bool isamkeypasttree(const IsamIndex* index, int len) { return len > cbtmaxkey(index->handle->file->blocksize); }

int isamsearchkey(const IsamIndex* index, const char* const* keyvalues, uint8_t* buffer) {
    return build(index, keyvalues, false, buffer);
}

bool isamsameletters(const char* a, const char* b) {
    // Uses the tree's own comparison, so names are matched by the same rule as keys.
    return cbtcompare(reinterpret_cast<const uint8_t*>(a), static_cast<int16_t>(std::strlen(a)),
                      reinterpret_cast<const uint8_t*>(b), static_cast<int16_t>(std::strlen(b))) == 0;
}

// Tells beforehand, without writing, whether a record would fit, and names the field to blame
// through field, which may be null.
int isamfits(IsamDb* db, const char* const* values, int16_t* field) {
    isamerrno = ISAM_ENOERROR;
    if (!isamdbok(db)) return -1;
    auto blame = [&](int code, int16_t f) {
        isamerrno = code;
        if (field) *field = f;
        return -1;
    };
    long need = 0;
    int16_t longest = 0;
    for (int16_t f = 0; f < db->nfields; ++f) {
        // This check comes first because the index loop below takes strlen of the values without
        // testing them.
        if (!values[f]) return blame(ISAM_EIO, f);
        need += static_cast<long>(std::strlen(values[f])) + 1;
        if (std::strlen(values[f]) > std::strlen(values[longest])) longest = f;
    }
    if (need > isammaxspan) return blame(ISAM_EIO, longest);
    for (const IsamIndex* x = db->indexes; x; x = x->next) {
        if (x->id == 0) continue;
        // The smaller of the key buffer and the tree's limit applies, and either one is reported
        // as 11.
        size_t room = std::min<size_t>(isamkey.size(), static_cast<size_t>(cbtmaxkey(x->handle->file->blocksize)));
        size_t len = 1;
        int16_t widest = x->keyfields.empty() ? 0 : x->keyfields[0];
        for (int16_t f : x->keyfields) {
            len += std::strlen(values[f]) + 1;
            // On a tie the field that comes first in the key keeps the blame.
            if (std::strlen(values[f]) > std::strlen(values[widest])) widest = f;
        }
        if (len > room) return blame(ISAM_EKEYLONG, widest);
    }
    return 1;
}
