// What the administrator does for users: a forgotten password reset, and who holds which
// record's lock.
#pragma once

#include <string>
#include <vector>

// The address with that user ID (letter case ignored) gets the password value of the empty
// password again, as a new address has: its user logs on with an empty password and sets a new
// one in the same logon. Nothing else of the record changes, its lock included. 1 reset; 0 no
// such address; -1 the record could not be rewritten (or AddrssDB not opened).
int passwordreset(const char* user);

struct RecordLockItem {
    int number;          // DB_TOPIC, DB_MSG or DB_ADDRESS
    std::string id;      // TOPICID, MSGMESSAGEID or ADRUSERID
    std::string what;    // the topic's TOPIC, the message's TITLE or the address's NAME
    std::string type;    // MssgDB: "B" or "M"
    std::string holder;  // the lock field: who has it open for update
};
// Every record of TopicDB, MssgDB and AddrssDB whose lock field is not empty, database by
// database in ID order. 1, or -1 when a database could not be opened.
int recordlocksread(std::vector<RecordLockItem>* out);
