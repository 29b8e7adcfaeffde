// The mail store's own field sets, for a record it reads beside the caller's,
// and replacing a block by one holding a text.
#pragma once

#include <vector>

#include "mailstore.h"

struct IsamDb;

struct FieldSet {
    IsamDb* db;
    std::vector<HLOCAL> handles;
    std::vector<char*> ptrs;  // one more than handles
};

// fieldsalloc on a new set of the database (by its handle or its number); setfree frees it again.
// REQUIRES: the database is open until setfree.
void setalloc(FieldSet* set, IsamDb* db);
void setalloc(FieldSet* set, int number);
void setfree(FieldSet* set);

// Replaces the block by a new one holding text, sized to it plus 2 bytes.
// 1, or 0 after the error box (321, 324).
int blockset(HLOCAL* block, const char* text);

// A field set's texts for as long as it lives: the blocks are locked when it is made and
// unlocked again on every way out; ptrs (the set's own, or a global list) hold the texts
// meanwhile. fieldsread and the like need the set unlocked: end the scope first.
class FieldTexts {
   public:
    FieldTexts(IsamDb* db, HLOCAL* handles, char** ptrs);
    explicit FieldTexts(FieldSet& set) : FieldTexts(set.db, set.handles.data(), set.ptrs.data()) {}
    ~FieldTexts();
    FieldTexts(const FieldTexts&) = delete;
    FieldTexts& operator=(const FieldTexts&) = delete;

    char* operator[](int field) const { return ptrs[field]; }
    // The texts as isamwrite and isamrewrite take them, ending with a null.
    char** values() const { return ptrs; }

   private:
    IsamDb* setdb;
    HLOCAL* handles;
    char** ptrs;
};
