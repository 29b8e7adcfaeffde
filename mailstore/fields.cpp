// Field buffers: a record as one movable local block per field, each sized to
// its text plus 2 bytes, and while the blocks are locked the list of their texts
// that isamwrite and isamrewrite take.
#include <cstring>

#include "fieldset.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"

// The number of fields, or 0 when the database is not open.
static int nfields(IsamDb* db) { return maildbcheck(db) == 1 ? isamnfields(db) : 0; }

int fieldsalloc(IsamDb* db, HLOCAL* handles, char** ptrs) {
    int n = nfields(db);
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i) {
        ptrs[i] = nullptr;
        handles[i] = LocalAlloc(LHND, 3);
        if (!handles[i]) errorbox(STR_ALLOCFAILED, TRUE);
    }
    ptrs[n] = nullptr;
    return n;
}

void fieldsfree(IsamDb* db, HLOCAL* handles, char** ptrs) {
    int n = nfields(db);
    for (int i = 0; i < n; ++i) {
        if (handles[i]) LocalFree(handles[i]);
        handles[i] = nullptr;
        ptrs[i] = nullptr;
    }
}

void fieldslock(IsamDb* db, HLOCAL* handles, char** ptrs) {
    int n = nfields(db);
    for (int i = 0; i < n; ++i) {
        ptrs[i] = LocalLock(handles[i]);
        if (!ptrs[i]) errorbox(STR_LOCKFAILED, TRUE);
    }
}

void fieldsunlock(IsamDb* db, HLOCAL* handles, char** ptrs) {
    int n = nfields(db);
    for (int i = 0; i < n; ++i) {
        if (handles[i]) LocalUnlock(handles[i]);
        ptrs[i] = nullptr;
    }
}

int blockset(HLOCAL* block, const char* text) {
    size_t len = std::strlen(text);
    if (*block && LocalFree(*block) != nullptr) {
        errorbox(STR_REALLOCFAILED, TRUE);
        return 0;
    }
    *block = LocalAlloc(LHND, static_cast<UINT>(len + 2));
    if (!*block) {
        errorbox(STR_REALLOCFAILED, TRUE);
        return 0;
    }
    char* p = LocalLock(*block);
    if (!p) {
        errorbox(STR_LOCKFAILED, TRUE);
        return 0;
    }
    std::memcpy(p, text, len + 1);
    LocalUnlock(*block);
    return 1;
}

int fieldsread(IsamDb* db, IsamIndex* index, HLOCAL* handles, char** ptrs) {
    int n = nfields(db);
    if (n == 0) return 0;
    int16_t length = 0;
    int r = isamreclen(db, index, &length);
    if (r != 1) return r;
    HLOCAL scratch = LocalAlloc(LPTR, static_cast<UINT>(length) + 2);
    if (!scratch) {
        errorbox(STR_ALLOCFAILED, TRUE);
        return 0;
    }
    char* buffer = LocalLock(scratch);
    r = isamread(db, index, ptrs, buffer, length + 1);
    if (r == 1) {
        for (int i = 0; i < n; ++i) {
            // A record shorter than its fields (written elsewhere, or damaged)
            // leaves the missing values null: they read as empty texts.
            if (blockset(&handles[i], ptrs[i] ? ptrs[i] : "") != 1) {
                r = 0;
                break;
            }
        }
    }
    for (int i = 0; i <= n; ++i) ptrs[i] = nullptr;  // they pointed into the scratch block
    LocalUnlock(scratch);
    LocalFree(scratch);
    return r;
}

void setalloc(FieldSet* set, IsamDb* db) {
    int n = isamnfields(db);
    set->db = db;
    set->handles.assign(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
    set->ptrs.assign(set->handles.size() + 1, nullptr);
    fieldsalloc(db, set->handles.data(), set->ptrs.data());
}

void setalloc(FieldSet* set, int number) { setalloc(set, *maildbdef(number)->handle); }

void setfree(FieldSet* set) { fieldsfree(set->db, set->handles.data(), set->ptrs.data()); }

FieldTexts::FieldTexts(IsamDb* of, HLOCAL* blocks, char** texts) : setdb(of), handles(blocks), ptrs(texts) {
    fieldslock(setdb, handles, ptrs);
}

FieldTexts::~FieldTexts() { fieldsunlock(setdb, handles, ptrs); }

void maildbsetsfree(void) {
    for (int n = DB_TOPIC; n <= DB_TOPMSG; ++n) {
        const MailDbDef* def = maildbdef(n);
        for (int i = 0; i < def->nfields; ++i) {
            if (def->handles[i]) LocalFree(def->handles[i]);
            def->handles[i] = nullptr;
            def->ptrs[i] = nullptr;
        }
    }
}
