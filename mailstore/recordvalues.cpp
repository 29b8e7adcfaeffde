#include "recordvalues.h"

#include <cstring>

#include "isam.h"
#include "mailschema.h"

// Whether the texts read fill the buffer: the record may be longer than it.
static bool filled(char* const* ptrs, size_t n, const char* buffer, size_t size) {
    size_t used = 0;
    for (size_t i = 0; i < n && ptrs[i]; ++i) used = static_cast<size_t>(ptrs[i] - buffer) + std::strlen(ptrs[i]) + 1;
    return used >= size - 1;
}

bool recordvalues(IsamDb* db, IsamIndex* index, std::vector<std::string>* fields) {
    std::vector<char*> ptrs(static_cast<size_t>(isamnfields(db)) + 1);
    // Most records fit a small buffer: one read of the engine's instead of two.
    char small[512];
    if (isamread(db, index, ptrs.data(), small, sizeof small) != 1) return false;
    std::vector<char> buffer;
    if (filled(ptrs.data(), ptrs.size() - 1, small, sizeof small)) {
        int16_t len = 0;
        if (isamreclen(db, index, &len) != 1 || len < 0) return false;
        buffer.resize(static_cast<size_t>(len) + 2);
        if (isamread(db, index, ptrs.data(), buffer.data(), len + 1) != 1) return false;
    }
    fields->assign(ptrs.begin(), ptrs.end() - 1);
    // A database with fewer fields than the mail store's gives empty ones, never a read past the
    // end of the list.
    for (int n = DB_TOPIC; n <= DB_TOPMSG; ++n)
        if (*maildbdef(n)->handle == db && fields->size() < static_cast<size_t>(maildbdef(n)->nfields))
            fields->resize(static_cast<size_t>(maildbdef(n)->nfields));
    return true;
}
