// Command numbers: wParam of WM_COMMAND (menus, buttons) and of the private UM_COMMAND with which
// the main window, the logon and the record and list windows ask each other for work. The menus,
// the dialog templates and the code share them.
#pragma once

#include "platform.h"

#define UM_COMMAND (WM_USER + 0x100)  // 0x500: wParam a command, lParam a small argument

// Arguments in lParam
#define LIST_SHOW 107      // CMD_PICK_BULLETIN: show the bulletin list
#define LIST_HIDE 108      // CMD_PICK_BULLETIN: hide it
#define CLOSE_DELETED 105  // CMD_CLOSE: the record was deleted, there is no lock to release

#define CMD_FIRST_USER 106  // the logon let the bootstrap user in
#define CMD_CLEAR_VIEW 111
#define CMD_RECORD_CLOSED 112  // a record window reports that it closes

// Modes
#define CMD_MODE_NEW 200
#define CMD_MODE_OPEN 201
#define CMD_MODE_READ 202

#define CMD_DELETE 203
#define CMD_CLEAR_RECORD 204
#define CMD_CLOSE 205
#define CMD_ABOUT 206
#define CMD_UNUSED 207  // sent by nothing; the main window takes it and does nothing
#define CMD_EXIT 208

// Kinds
#define CMD_KIND_TOPIC 209
#define CMD_KIND_BULLETIN 210
#define CMD_KIND_MAIL 211
#define CMD_KIND_ADDRESS 212

// Edit menu
#define CMD_CUT 213
#define CMD_COPY 214
#define CMD_PASTE 215
#define CMD_CLEAR 216
#define CMD_SELECT_ALL 217
#define CMD_UNDO 218

#define CMD_SAVE 219
#define CMD_PRINT 220
#define CMD_REINDEX 221  // no menu item: comes from outside the program
#define CMD_LIST 222
#define CMD_PICK_BULLETIN 223
#define CMD_HELP_INDEX 224

// File menu routes: close the record window, then post a mode and a kind
#define CMD_BULLETIN_NEW 225
#define CMD_BULLETIN_OPEN 226
#define CMD_BULLETIN_READ 227
#define CMD_MAIL_NEW 228
#define CMD_MAIL_OPEN 229
#define CMD_MAIL_READ 230
#define CMD_TOPIC_NEW 231
#define CMD_TOPIC_OPEN 232
#define CMD_ADDRESS_NEW 233
#define CMD_ADDRESS_OPEN 234
#define CMD_PRINTER_SETUP 235
#define CMD_ADDRESS_RESETPASSWORD 236  // the administrator's help for users
#define CMD_ADDRESS_LOCKS 237
#define CMD_BULLETIN_FIND 238  // Find, in the Bulletin and Mail menus (and Ctrl+F)
#define CMD_MAIL_FIND 239

// Windows asking the main window for other windows
#define CMD_SHOW_TOPIC_LIST 300
#define CMD_SHOW_BULLETIN_LIST 301
#define CMD_SHOW_READ_MAIL 302
#define CMD_SHOW_ADDRESS_LIST 304
#define CMD_SHOW_TOPIC 305
#define CMD_SHOW_MAIL 306
#define CMD_SHOW_BULLETIN 307
#define CMD_SHOW_ADDRESS 308
#define CMD_REFRESH 309
#define CMD_SET_MODE 311  // to a new dialog: lParam MAKELPARAM(mode, kind)

// Logon and password confirmation buttons
#define CMD_CONTINUE 312
#define CMD_CANCEL 313
#define CMD_LOGON 314
#define CMD_START_WATCH 315

// Buttons of the record and list windows
#define CMD_ADD 1003
#define CMD_REMOVE 1004
#define CMD_SELECT 1006
#define CMD_REPLY 1010  // also the lParam of CMD_MODE_NEW / CMD_KIND_MAIL: answer a mail
#define CMD_READ 1012

// Controls the shell addresses
#define ID_LIST 1000             // the main list of every list-bearing dialog
#define ID_USERID 1013           // logon: user ID
#define ID_PASSWORD 1016         // logon: password
#define ID_NEWPASSWORD 1017      // logon and confirmation: new password
#define ID_LOCKRECORDLABEL 2030  // record locks: the column headings
#define ID_LOCKHOLDERLABEL 2031
#define ID_ABOUTOK IDOK
