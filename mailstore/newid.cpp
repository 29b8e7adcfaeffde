// Record IDs of TopicDB and MssgDB: decimal numbers right-aligned in 8
// characters ("%8ld"), so that the text order of the ID index is the numeric
// order. A new ID is the one that sorts last plus one; there is no counter.
#include <cstdio>
#include "fieldset.h"
#include "mailhandles.h"
#include "mailstore.h"

// Leading blanks skipped, digits up to the first other character.
static long idvalue(const char* text) {
    while (*text == ' ') ++text;
    long v = 0;
    for (; *text >= '0' && *text <= '9' && v < 100000000000L; ++text) v = v * 10 + (*text - '0');
    return v;
}

int newid(HLOCAL* block, IsamDb* db, IsamIndex* idindex) {
    long next = 0;
    int last = isamlast(db, idindex);
    if (last == 1) {
        FieldSet rec;
        setalloc(&rec, db);
        int read = fieldsread(db, idindex, rec.handles.data(), rec.ptrs.data());
        if (read == 1) {
            FieldTexts texts(rec);
            next = idvalue(texts[0]) + 1;
        }
        setfree(&rec);
        if (read != 1) return -1;
    } else if (last != ISAM_BOF && last != ISAM_EOF) {
        return -1;  // no last record known: an ID taken from nothing would be one in use
    }
    // Past eight digits the text order is no longer the numeric one: the next ID would
    // sort before this one, and be given again.
    if (next > 99999999L) {
        isamerrno = ISAM_ENOERROR;
        return -1;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%8ld", next);
    return blockset(block, text) == 1 ? 1 : -1;
}
