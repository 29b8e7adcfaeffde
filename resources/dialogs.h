// The dialog templates of the programs, by name and number (the name table). The record and list
// windows are addressed by name ("SC_" and the window's name) and carry a number as well.
#pragma once

#include "platform.h"

#define TPL_ADDRESS 5
#define TPL_MESSAGE 6
#define TPL_MAIL 7
#define TPL_NEWMAIL 8
#define TPL_READMAIL 9
#define TPL_TOPIC 10
#define TPL_TOPICLIST 11
#define TPL_MESSAGELIST 12
#define TPL_MAILLIST 13
#define TPL_ADDRESSLIST 14

extern const DLGTEMPLATEDEF Dialogs[];
extern const int NDialogs;
