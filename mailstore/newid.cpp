// Record IDs of TopicDB and MssgDB: decimal numbers right-aligned in 8
// characters ("%8ld"), so that the text order of the ID index is the numeric
// order. A new ID is the one that sorts last plus one; there is no counter.
#include <cstdio>
#include <cstring>
#include "fieldset.h"
#include "mailstore.h"

// Leading blanks skipped, digits up to the first other character.
static long idvalue(const char* text) {
    while (*text == ' ') ++text;
    long v = 0;
    for (; *text >= '0' && *text <= '9' && v < 100000000000L; ++text) v = v * 10 + (*text - '0');
    return v;
}

HLOCAL newid(HLOCAL block, IsamDb* db, IsamIndex* idindex) {
    constexpr UINT size = 10;
    if (block && LocalFree(block) != nullptr) errorbox(IDS_REALLOCFAILED, TRUE);
    block = LocalAlloc(LHND, size);
    if (!block) {
        errorbox(IDS_REALLOCFAILED, TRUE);
        return nullptr;
    }
    char* id = LocalLock(block);
    if (!id) {
        errorbox(IDS_LOCKFAILED, TRUE);
        return block;
    }
    FieldSet last;
    setalloc(&last, db);
    long next = 0;
    if (isamlast(db, idindex) != -2) {
        fieldsread(db, idindex, last.handles.data(), last.ptrs.data());
        fieldslock(db, last.handles.data(), last.ptrs.data());
        next = idvalue(last.ptrs[0]) + 1;
        fieldsunlock(db, last.handles.data(), last.ptrs.data());
    }
    // Past eight digits the text order is no longer the numeric one; the block
    // holds at most nine.
    char text[24];
    int n = std::snprintf(text, sizeof text, "%8ld", next);
    std::memcpy(id, text, static_cast<size_t>(n < static_cast<int>(size) ? n : size - 1));
    LocalUnlock(block);
    setfree(&last);
    return block;
}
