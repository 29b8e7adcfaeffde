// The five databases as they are stored: base names, fields in record order and
// named indexes, spelt exactly as the files hold them and every workstation
// expects them. Every database also has the engine's "Physical Index".
#pragma once

#include <string>

#include "platform.h"

struct IsamDb;  // the engine's handles: mailhandles.h
struct IsamIndex;

struct MailIndexDef {
    const char* name;
    const char* const* fields;  // key fields in key order, then a null
    IsamIndex** handle;         // where maildbopen keeps it
};

struct MailDbDef {
    const char* name;           // base name after DbDir ("TopicDB")
    const char* const* fields;  // record order, then a null
    int nfields;
    const MailIndexDef* indexes;  // in the order they are added
    int nindexes;
    IsamDb** handle;
    HLOCAL* handles;  // the global field set
    char** ptrs;
    int lockfield;        // -1: the records carry no lock
    int lockedmsg;        // shown when someone else holds the lock ("%s": who)
    int deletelockedmsg;  // the same, for Delete
    // Indexes used when the files have them and never made by the programs, so that the files
    // they make hold the named indexes alone; an office adds one with isamtool addindex.
    const MailIndexDef* optional = nullptr;
    int noptional = 0;
};

// The database with that number (1 to 5), or null.
const MailDbDef* maildbdef(int number);
// The names of the database's data and index file in DbDir. 1, or -1 when none can be formed.
int maildbfiles(int number, std::string* datname, std::string* idxname);
