// The engine's handles of the open databases and the mail store's work on them: its own, for
// its sources and its tests. Above the mail store a database is reached through its actions,
// finders and writes (mailaction.h, mailfind.h, mailwrite.h) and the field sets by number.
#pragma once

#include "isam.h"
#include "mailschema.h"
#include "mailstore.h"

// Access state: none while the database is closed; the index handles are valid
// only while their database is open.
extern IsamDb *dbTopic, *dbMsg, *dbAddress, *dbAdrMsg, *dbTopMsg;
extern IsamIndex* ixTopId;
extern IsamIndex* ixMsgId;
extern IsamIndex* ixAdrId;
extern IsamIndex *ixAdrMsg, *ixMsgAdr;
extern IsamIndex *ixTopMsg, *ixMsgTop;

// The ID index of a database: its first, keyed by field 0.
inline IsamIndex* idindexof(const MailDbDef* def) { return *def->indexes[0].handle; }
// Indexes only the mail store's finders walk.
extern IsamIndex *ixMsgTitle, *ixMsgAuthor, *ixUsrPswrd, *ixSntByMsg;
// "AdrNew" (ADRMSGUSERID, NEWMAIL, ADRMSGMESSAGEID): a user's unread links side by side, so the
// new-mail check reads those alone. A database made before it has none until it is re-indexed
// (the check then walks "AdrMsg"); the engine keeps it for every program that writes a link.
extern IsamIndex* ixAdrNew;

// 1 when the handle is set; otherwise error 328 and the program ends.
int maildbcheck(IsamDb* db);
// isamhold and isamrelease for a handle that may be none: an unknown handle is
// refused with -1 and isamerrno 1 instead of being used.
int maildbhold(IsamDb* db);
int maildbrelease(IsamDb* db);

// The ID for a new TopicDB (ixTopId) or MssgDB (ixMsgId) record: the ID that sorts
// last plus one, "%8ld", into *block (replaced). -1 when the last record cannot be
// found or read (isamerrno tells why) or the next ID would pass eight digits; the
// block is then left as it was.
// REQUIRES: the database is held.
int newid(HLOCAL* block, IsamDb* db, IsamIndex* idindex);

// TopMsgDB's field set: no window edits a link in it.
extern HLOCAL TopMsgHandles[2];
extern char* TopMsgFields[3];
// Each first checks the database (maildbcheck). Allocation and locking failures
// end the program through the error box (321, 323, 324).
int fieldsalloc(IsamDb* db, HLOCAL* handles, char** ptrs);  // the number of fields
void fieldsfree(IsamDb* db, HLOCAL* handles, char** ptrs);
void fieldslock(IsamDb* db, HLOCAL* handles, char** ptrs);
void fieldsunlock(IsamDb* db, HLOCAL* handles, char** ptrs);
// Copies the current record of the index into the blocks: 1, the engine's result
// when it failed (the blocks keep their content), or 0 after an error box.
// REQUIRES: the set is unlocked; ptrs is scratch space during the call.
int fieldsread(IsamDb* db, IsamIndex* index, HLOCAL* handles, char** ptrs);
