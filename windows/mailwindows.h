// The record and list windows of mail: writing and sending, the in-tray, reading one mail, and
// the list of the mails a user sent; with the address-list helpers other windows share.
#pragma once

#include <ctime>
#include <string>

#include "shell.h"

// The programs' windows and dialogs, found by template (windowtable.cpp).
extern const WINDOWDEF* const WindowTable[];  // ends with a null entry
// Find, for mail and bulletins (find.cpp): modal; SC_FIND takes CMD_KIND_MAIL or
// CMD_KIND_BULLETIN as its initialisation's lParam.
BOOL FINDDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FINDLISTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FINDSHOWDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The close of a record window: recordclose reports it to the main window and posts the close to
// the window itself, on which recorddestroy destroys it and lets the main window forget it.
// recordlist closes it so and asks the main window for the kind again, which opens the kind's
// list in the current mode. Both ask first when the window holds typed text not saved; No
// leaves it open.
void recordclose(HWND dialog);
void recordlist(HWND dialog, int kind);
void recorddestroy(HWND dialog);

// Address lists: each entry shows a NAME and owns, as its item data, a movable block holding the
// address's ADRUSERID.
// Fills list 1000 of the dialog with every address; 330 when there is none.
void addresslistfill(HWND dialog);
// Moves entry i of one list to the other with its item data, unless the other list already holds
// the same text (letter case ignored). The item data is only carried over, never freed or made, so
// it may be a block the entry owns or a plain number; when the other list cannot take the entry,
// nothing moves.
void listmove(HWND fromList, HWND toList, int i);
// Frees the item-data block of every entry; the entries stay.
void listdatafree(HWND dialog, int listId);
// Empties the list, freeing its item data.
void listempty(HWND dialog, int listId);
// Adds an address to the list: its name, with a new block holding its user ID. The entry's index,
// or -1 when it could not be added (nothing is then held).
int addressadd(HWND list, const char* name, const char* userid);
// Deletes from the list the first entry whose text begins with name (letter case ignored) and
// whose block holds exactly userid, and frees its block.
void addressremove(HWND list, const char* name, const char* userid);
// The text of a block ("" for none).
std::string blocktext(HLOCAL block);

// Whether the texts of the database's global field set fit it (keys and record within the
// engine's limits): 1; otherwise -1 after the box (386) naming the field to blame by its label,
// labels[field] (0: none, then 320).
int fieldcheck(HWND dialog, int number, const int* labels);

// The date ("MM/DD/YY") and time ("HH:MM:SS") written into a link, from the wall clock.
// REQUIRES: date and daytime hold 9 bytes each.
void linkstamp(char* date, char* daytime);
// The wall clock's local time; tests put a clock of their own here.
extern void (*LinkClock)(struct tm* now);
