// The mail store: what the mail system keeps in its five databases, how a
// program opens (and at start-up creates) them, the field buffers through which
// records travel, record locks, the error box and re-indexing.
//
// One user action goes through a MailAction (mailaction.h), which opens and
// holds the databases it needs and releases and closes them again; the field
// texts are locked through FieldTexts (fieldset.h). No database stays open
// between two actions. The engine's handles of the open databases are the mail
// store's own (mailhandles.h).
#pragma once

#include <string>

#include "platform.h"
#include "stringids.h"  // the strings of the program's table that the mail store shows

// Database numbers.
enum { DB_TOPIC = 1, DB_MSG = 2, DB_ADDRESS = 3, DB_ADRMSG = 4, DB_TOPMSG = 5 };

// Field numbers, in record order.
enum { TOPICID, TOPIC, DESCRIPTION, TOPICLOCKID };                      // TopicDB
enum { MSGMESSAGEID, TITLE, MESSAGE, TYPE, MSGLOCKID, AUTHORID };       // MssgDB
enum { ADRUSERID, NAME, MISCINFO, PASSWORD, ADRLOCKID };                // AddrssDB
enum { ADRMSGUSERID, ADRMSGMESSAGEID, SENTBYID, DATE, TIME, NEWMAIL };  // AdrMsgDB
enum { TOPMSGMESSAGEID = 1 };                                           // TopMsgDB, after TOPICID

// What the program tells the mail store before start-up.
extern HINSTANCE MailInstance;  // whose string table the error box reads
extern BOOL MailCreate;         // missing databases are created at start-up
// Ends the program with the code; must not return. The default is std::exit,
// whose clean-up closes what the engine still has open.
extern void (*MailExit)(int code);
// Shows one failure and returns when the user has read it. The default writes it to
// standard error; the shell shows a box.
extern void (*MailShowError)(const char* text, const char* caption);

// The database directory, put unchanged in front of every database name.
extern char DbDir[64];
// The longest directory with which every base name fits its 66-byte buffer.
constexpr int DBDIRMAX = 57;
// Sets DbDir. A directory longer than DBDIRMAX is refused (error box, DbDir
// empty) rather than cut to one that names other files. 1 or -1.
int dbdirset(const char* dir);
// Whether dir may be the database directory: 1, or the string that tells why not
// (STR_DBDIRTOOLONG, STR_BADDBNAME). Nothing on disk is looked at.
int dbdircheck(const char* dir);
// The directory when DBPath names none: the current one, spelled "./" when its
// full name is longer than DBDIRMAX (or cannot be had; the open then reports).
std::string dbdirdefault(void);

// How an open ended. A database whose index file cannot be used is refused
// (MAILOPEN_UNUSABLE, isamerrno tells why), never opened without its indexes.
enum MailOpen { MAILOPEN_OK, MAILOPEN_BUSY, MAILOPEN_MISSING, MAILOPEN_UNUSABLE, MAILOPEN_CREATEFAILED };
// Opens the database without a box; an open database is left as it is. A busy
// database is waited for up to isamlockwait. Never creates anything.
MailOpen maildbtry(int number);
// The box for a failed open of the database: busy names it (384), a missing
// one is 350, one that cannot be used 385 with the engine's message.
void maildbreport(int number, MailOpen why, BOOL quit);
// maildbtry, then on failure maildbreport: 1 when the database is open
// afterwards, else 0. A nested open is harmless; the first close ends it.
int maildbopen(int number);
// Whether every database's file names can be formed from DbDir; -1 after the
// error box (380 or 382). Start-up asks before it opens or creates anything, so
// a directory that names only some of the files touches none.
int maildbnamecheck(void);
// Warns, in a box, when the database directory's mount shows options that lose
// records under several workstations (NFS nolock, SMB nobrl, a caching GlusterFS
// client, ...). Nothing else happens.
void mountwarn(void);
// The open at start-up: as maildbopen, but when MailCreate is set and the data
// file does not exist or is empty, the database is created with its indexes (one
// that another administrator made meanwhile is opened as it is). A database whose
// files exist but cannot be opened is reported and left alone.
int maildbstart(int number);
// Start-up: the names checked, then each database opened (or created) with
// maildbstart in number order, given its global field set and closed again.
// 1, or 0 after the box of the first that failed.
int maildbstartall(void);
// Closes the database; error 328 (the program ends) when it is not open. A
// number other than 1 to 5 closes nothing.
void maildbclose(int number);

// Field buffers: one movable block per field (handles), and while locked the
// field texts (ptrs, one entry more than fields, the last always null). The
// record windows edit through them; TopMsgDB's is the mail store's own.
extern HLOCAL TopicHandles[4];
extern char* TopicFields[5];
extern HLOCAL MsgHandles[6];
extern char* MsgFields[7];
extern HLOCAL AdrHandles[5];
extern char* AdrFields[6];
extern HLOCAL AdrMsgHandles[6];
extern char* AdrMsgFields[7];

// Frees the global field set of every database at the end of the program; no
// database needs to be open (one in use elsewhere must not keep the end waiting).
void maildbsetsfree(void);

// Record locks of TopicDB, MssgDB and AddrssDB: the lock field is empty or holds
// the user ID of whoever has the record open for update. Letter case is ignored.
// REQUIRES for all three: the database is open and held.
//
// The set holds the record just read through the ID index. When its lock field
// is empty it becomes user, in the file and in the set: 1. A record locked
// already is left as it is: 2. A failed rewrite: error 334 (with the quit flag
// when quit is set), -1.
int recordlock(int number, HLOCAL* handles, const char* user, BOOL quit);
// Before Save or Delete: 1 when the set's lock field is user's; otherwise the
// database's message (325, 326, 327) and -1.
int recordcheck(int number, HLOCAL* handles, const char* user);
// On closing: the record with the set's ID, as it is in the file, loses user's
// lock (nothing else of it changes): 1. Nothing to release (the record is gone,
// or not locked by user): 0. A failed rewrite: error 320, -1.
int recordrelease(int number, HLOCAL* handles, const char* user);
// larkadmin taking over a record whose holder's workstation stopped: the record with the set's ID,
// as it is in the file, gets user's lock in place of holder's, in the file and in the set: 1. The
// lock changed meanwhile (another holder, or none): 0. A failed rewrite: error 334, -1.
int recordtakeover(int number, HLOCAL* handles, const char* holder, const char* user);
// At the logon: the records user still has locked (a workstation of theirs stopped with a record
// open) are released as on closing. A database in use elsewhere is passed over without a box:
// the next logon tries again.
void recordlocksclear(const char* user);

// Reports an error: the string in a box (caption 329, stop icon) owned by the
// focus window, which gets the focus back; then, while isamerrno is set, a second
// box with the engine's message. With quit set the program then ends with 1.
void errorbox(int number, BOOL quit);
// As errorbox, for a string that names something with one "%s".
void errorboxfor(int number, const char* name, BOOL quit);

// Adds to every database the named indexes it lacks, with the pointer hidden
// meanwhile, then confirms with 346. No database is held by the caller.
void reindexall(HWND mainwindow);
