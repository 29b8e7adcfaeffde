#include "recordvalues.h"

#include "mailschema.h"

bool recordvalues(IsamDb* db, IsamIndex* index, std::vector<std::string>* fields) {
    int16_t len = 0;
    if (isamreclen(db, index, &len) != 1 || len < 0) return false;
    std::vector<char> buffer(static_cast<size_t>(len) + 2);
    std::vector<char*> ptrs(static_cast<size_t>(isamnfields(db)) + 1);
    if (isamread(db, index, ptrs.data(), buffer.data(), len + 1) != 1) return false;
    fields->assign(ptrs.begin(), ptrs.end() - 1);
    // A database with fewer fields than the mail store's gives empty ones, never a read past the
    // end of the list.
    for (int n = DB_TOPIC; n <= DB_TOPMSG; ++n)
        if (*maildbdef(n)->handle == db && fields->size() < static_cast<size_t>(maildbdef(n)->nfields))
            fields->resize(static_cast<size_t>(maildbdef(n)->nfields));
    return true;
}
