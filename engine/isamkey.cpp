// Keys of user indexes: the index id, then the values of the index's fields in
// key order, each with its NUL (docs/file-format.md).
#include <cstring>

#include "isamint.h"

static int build(const IsamIndex* index, const char* const* values, bool byfield, uint8_t* buffer) {
    size_t room = isamkey.size();
    size_t len = 1;
    buffer[0] = static_cast<uint8_t>(index->id);
    for (size_t k = 0; k < index->keyfields.size(); ++k) {
        const char* v = values[byfield ? static_cast<size_t>(index->keyfields[k]) : k];
        if (!v) break;  // a record key of the leading fields only
        size_t n = std::strlen(v) + 1;
        if (len + n > room) {
            isamerrno = 11;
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

int isamsearchkey(const IsamIndex* index, const char* const* keyvalues, uint8_t* buffer) {
    return build(index, keyvalues, false, buffer);
}

bool isamsameletters(const char* a, const char* b) {
    return cbtcompare(reinterpret_cast<const uint8_t*>(a), static_cast<int16_t>(std::strlen(a)),
                      reinterpret_cast<const uint8_t*>(b), static_cast<int16_t>(std::strlen(b))) == 0;
}
