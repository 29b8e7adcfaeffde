// The record and list windows of the bulletin board and the user administration: bulletins,
// topics, addresses, and the lists of topics, bulletins and addresses that lead to them; with
// the record steps the three record windows share.
#pragma once

#include "mailwindows.h"
#include "mailwrite.h"
#include "shell.h"

// The administrator's modal dialogs "SC_RESETPASSWORD" and "SC_LOCKLIST".
BOOL RESETPASSWORDDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL LOCKLISTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills list 1000 of the dialog with every topic (item data: the ID as a number); 330 when
// there is none.
void topiclistfill(HWND dialog);
// Shows the bulletin of the MssgDB set: subject, text, and its topics under Related Topics.
void bulletinshow(HWND dialog);

// The mode and kind a window was given by CMD_SET_MODE, kept with the window.
void windowmodeset(HWND dialog, LPARAM modekind);
int windowmode(HWND dialog);
int windowkind(HWND dialog);

// "&Cancel" of a list: as the record window it reports that it closes; as the list window over
// a record window it just goes.
void listcancel(HWND dialog);
// Delete in a record window of a lockable database: asks (with the caption's string), deletes
// the record under the lock check, then its links (those of the ID the block idblock holds), and
// closes the window as deleted. Nothing in mode New.
void recordwindowdelete(HWND dialog, int number, UINT caption, MailLinks links, const HLOCAL* idblock);

// Record steps of the lockable databases (DB_TOPIC, DB_MSG, DB_ADDRESS), on the global set.
// Empties the set: a new record.
void recordclear(int number);
// Choosing in a list: the record with exactly the chosen ID (empty: nothing chosen) into the
// global set; for bulletins only a record of TYPE "B". In mode Open it is locked for the user
// when it was free. 1; -1 after the box (333; 334 first when the lock could not be written,
// with the quit flag when quit is set). The set is left as it was unless the record was read.
int listchoose(HWND dialog, int number, const char* id, BOOL quit);
// Rewrites the record the set was read from with the set's values, when the record, as it is in
// the file now, is locked by the logged-on user. Its lock field, and the field keep unless it is
// -1, are written as the file has them. 1; -1 after the error box (the lock message, 320).
int recordsave(int number, int keep);
// recordsave inside an action that holds the database already: 1, or the string to show once
// it is released.
int recordrewrite(int number, int keep);
// Deletes the record the set was read from, under the same lock check: 1, or the string to show
// (the lock message, 318). REQUIRES: the database is held.
int recordremove(int number);
// The box for a result of recordrewrite or recordremove other than 1; a lock message names the
// user whose lock the record carries.
void recordrefused(int result);
// Closing in mode Open: the logged-on user's lock on the record goes; nothing else changes.
void recordunlock(int number);
