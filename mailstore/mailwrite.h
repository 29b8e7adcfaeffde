// The writes of the record windows' steps: saving a record the user edits in the global field
// set of its database, deleting one with its links, writing, marking and deleting links. Each is
// an action of its own (mailaction.h), or works inside the caller's when that holds the databases
// already: the caller's commit() then stores it with the rest of the action, or nothing of it.
#pragma once

#include <cstdint>

#include "fieldset.h"
#include "mailfind.h"

enum MailWrite {
    MAILWRITE_DONE,
    MAILWRITE_NOTOPEN,  // a database could not be opened: told in a box, nothing written
    MAILWRITE_GONE,     // the record is not there (deleted meanwhile), or no longer the user's to change
    MAILWRITE_LOCKED,   // another user holds its lock: lockholder() names them
    MAILWRITE_TAKEN,    // a new address's user ID is another address's already
    MAILWRITE_FAILED,   // the engine refused (isamerrno tells why)
};

// The links of one record, which go when it goes: those of a topic or of a bulletin in TopMsgDB,
// those of a user or of a mail in AdrMsgDB.
enum MailLinks { LINKS_OFTOPIC, LINKS_OFBULLETIN, LINKS_OFUSER, LINKS_OFMAIL };
// The link database (DB_TOPMSG or DB_ADRMSG).
int linksdatabase(MailLinks links);

// The record with exactly that ID (equal IDs differ at most in letter case), read into rec, a
// set of the lockable database. FOUND, NOTFOUND, or FAILED when it cannot be read.
// REQUIRES: the database is held.
MailFind recordfind(int number, const char* id, FieldSet* rec);

// A record of a lockable database (DB_TOPIC, DB_MSG, DB_ADDRESS) as the global set holds it,
// checked against the record of the set's ID as the file has it now: that one must carry user's
// lock (GONE when it is missing or nobody's, LOCKED when another user's).
// lockedrewrite writes the set's values over it, but its lock field, and the field keep unless it
// is -1, as the file has them; lockedremove deletes it.
MailWrite lockedrewrite(int number, int keep, const char* user);
MailWrite lockedremove(int number, const char* user);
// Who held the record the last LOCKED result met.
const char* lockholder(void);

// The global set of DB_TOPIC or DB_MSG written as a new record, under a new ID put into the set
// first (newid: FAILED past eight digits).
MailWrite recordwritenew(int number);
// The AddrssDB set written as a new address, unless one has its user ID (letter case ignored,
// as the logon finds users): two accounts under one logon name would let either password in
// as both.
MailWrite addresswritenew(void);
// The message of the MssgDB set written over the one with exactly its ID: GONE when that was
// deleted meanwhile (the find would stand on the next message, someone else's).
MailWrite messagerewrite(void);
// The message of the MssgDB set with exactly its ID deleted, with every link of it.
MailWrite messagedelete(void);

// One new link.
MailWrite linkwrite(const MailLink& link);
MailWrite linkwrite(const TopicLink& link);
// Every link of the record with that ID, letter case ignored.
MailWrite linksdelete(MailLinks links, const char* id);
// The user's own link to the message: GONE when there is none, or the message is gone.
MailWrite linkdelete(const char* user, const char* message);
// The user's mail with that ID into the global sets (the link, the message, the sender's address
// when there is one) and its link marked read. GONE when it is not a mail of the user's (no link
// of theirs to it, or the message is gone); FAILED when the mark could not be written.
// REQUIRES: the AddrssDB set is empty, so that only the sender may stand in it afterwards.
MailWrite mailread(const char* user, const char* id);

// Whether the texts of the database's global set fit it: DONE, or FAILED for a text that would
// make a key too long for its index, or the record too long for the file, with the field that
// does not fit (or -1) and no engine error left, so that the caller's box says it all.
MailWrite recordfits(int number, int* field);
