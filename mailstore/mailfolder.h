// A user's mail and the bulletins, read out of the databases into plain values in one action:
// what the export and the search work on, so that neither walks the databases itself.
#pragma once

#include <string>
#include <vector>

struct MailItem {
    std::string id;  // MSGMESSAGEID, "%8ld"
    std::string title, text;
    std::string author, authorname;  // AUTHORID and that address's NAME ("" when it is gone)
    // The sending date and time ("MM/DD/YY", "HH:MM:SS") of the user's link, or of the first
    // recipient's for mail the user sent; empty when no link is left.
    std::string date, time;
    std::vector<std::string> to, tonames;  // the recipients, with their NAMEs
    bool received = false;                 // in the user's in-tray
    bool unread = false;                   // the user's link is marked "*"
};

struct BulletinItem {
    std::string id, title, text, author;
};

// Every mail in the user's in-tray and every mail the user wrote (a mail to oneself once),
// oldest first. 1, or -1 when a database could not be opened.
int mailfolderread(const char* user, std::vector<MailItem>* out);
// Every bulletin, in ID order (oldest first). 1 or -1.
int bulletinsread(std::vector<BulletinItem>* out);

// "MM/DD/YY" and "HH:MM:SS" as "YYYYMMDDHHMMSS" (years 69 to 99 in the 1900s, the rest in the
// 2000s), "" for a date that is not one; sorts in time order.
std::string mailsortdate(const std::string& date, const std::string& time);
