// The new-mail check: the unread links of one user, looked for in slices, each a short action
// of its own, so that AdrMsgDB is never held for long and the program answers in between. A
// slice goes on after the last link the one before it looked at.
#pragma once

#include <string>
#include <vector>

#include "mailfind.h"

// One unread mail waiting for a user: its message ID and who sent it.
struct UnreadMail {
    std::string id, sender;
};

struct UnreadCheck {
    std::string user;
    std::string after;               // the message ID of the last link looked at; "" before the first
    bool done = false;               // every link of the user has been looked at
    std::vector<UnreadMail> unread;  // found so far, in message ID order
};

// Links a slice of the watch looks at: a few milliseconds' work where every link must be read
// (a database without "AdrNew").
constexpr int UNREADSLICE = 1000;

// A check of the user's links from the first one on.
UnreadCheck unreadcheck(const char* user);
// Looks at up to most links of the user, waiting for AdrMsgDB a moment only and without a box.
// MAILFIND_FOUND when the slice ran (done tells whether it was the last); MAILFIND_BUSY (also
// while an action of this program has AdrMsgDB open) or MAILFIND_FAILED when it did not, and the
// check stands where it stood.
MailFind unreadslice(UnreadCheck* check, int most);

// The whole check in one action: the user's unread links. 1, or -1 when AdrMsgDB could not be
// opened (as for a slice); one in use elsewhere is waited for a moment only, without a box.
int mailunread(const char* user, std::vector<UnreadMail>* out);
