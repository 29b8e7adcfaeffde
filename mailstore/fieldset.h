// The mail store's own field sets, for a record it reads beside the caller's,
// and replacing a block by one holding a text.
#pragma once

#include <vector>

#include "mailstore.h"

struct FieldSet {
    IsamDb* db;
    std::vector<HLOCAL> handles;
    std::vector<char*> ptrs;  // one more than handles
};

// fieldsalloc on a new set of the database; setfree frees it again.
// REQUIRES: the database is open until setfree.
void setalloc(FieldSet* set, IsamDb* db);
void setfree(FieldSet* set);

// Replaces the block by a new one holding text, sized to it plus 2 bytes.
// 1, or 0 after the error box (321, 324).
int blockset(HLOCAL* block, const char* text);
