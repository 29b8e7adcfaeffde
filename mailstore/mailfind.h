// Finders: records of the mail store looked up by what they are known by, as values. Each is
// an action of its own (mailaction.h), or runs inside the caller's when that holds the database
// already. Nothing is locked or changed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mailaction.h"
#include "mailvalues.h"

enum MailFind {
    MAILFIND_FOUND,
    MAILFIND_NOTFOUND,  // no such record; for a list, not one
    MAILFIND_BUSY,      // in use on another workstation: told in a box, unless the wait was quiet
    MAILFIND_FAILED,    // not opened (told in a box), or a record could not be read (isamerrno)
};

// What a finder gives when its action could not open the databases.
inline MailFind openfailed(const MailAction& act) {
    return act.result() == MAILOPEN_BUSY ? MAILFIND_BUSY : MAILFIND_FAILED;
}

MailFind addressfind(const char* userid, MailAddress* out, MailWait wait = MAILWAIT_FULL);
// The address with that user ID and password value, through "UsrPswrd".
MailFind addresslogonfind(const char* userid, const char* value, MailAddress* out);
// The first address in "UsrPswrd" order: NOTFOUND tells that AddrssDB holds none.
MailFind addressfirst(MailAddress* out);
MailFind topicfind(const char* id, MailTopic* out);
MailFind messagefind(const char* id, MailMessage* out);
// The link of one user to one message.
MailFind linkfind(const char* user, const char* message, MailLink* out);

// Lists, in index order; a record that cannot be read is passed over. A list of a whole index is
// found when the index holds a record at all.
// The in-tray of one user: every link addressed to the user, in "AdrMsg" order.
MailFind intray(const char* user, std::vector<MailLink>* out, MailWait wait = MAILWAIT_FULL);
// The links of one message, its recipients, in "MsgAdr" order.
MailFind messagelinks(const char* message, std::vector<MailLink>* out);
// What one user wrote, mails and bulletins, in "MsgAuthor" order.
MailFind authored(const char* user, std::vector<MailMessage>* out);
// Every message, in "MsgId" order, each handed on as it is read (texts of the whole database
// need not fit in memory at once); every topic, in "TopId" order; every address, in "AdrId" order.
MailFind messageseach(const std::function<void(const MailMessage&)>& each);
MailFind topicsall(std::vector<MailTopic>* out);
MailFind addressesall(std::vector<MailAddress>* out);
// The bulletins filed under one topic, in "TopMsg" order.
MailFind topicmessages(const char* topic, std::vector<TopicLink>* out);
// The topics one bulletin is filed under, in "MsgTop" order.
MailFind bulletintopics(const char* message, std::vector<TopicLink>* out);
