// A user's new password value stored in the address record, as the logon's password change
// does it.
#pragma once

// The record found by user ID and the value it has now gets newvalue; nothing else of it changes.
// 1 when it is stored, 0 when it is not (no such record, or the rewrite failed), -1 after the
// box of a database that could not be opened.
int addresspasswordset(const char* userid, const char* oldvalue, const char* newvalue);
