// A user's mail as an mbox file that any mail client opens: mboxrd (a body line that reads
// "From " after any number of ">" gets one ">" more), one message after another, each with
// Date, From, To, Subject and the MIME headers that say its text is UTF-8.
#pragma once

#include <string>

#include "mailfolder.h"

// The domain put after user IDs to make addresses of them; it names nothing real, as ".invalid"
// promises.
#define MBOXDOMAIN "larkpost.invalid"

// A header's text as it may stand in a header: as it is when plain ASCII of a line's length,
// else as RFC 2047 encoded words (UTF-8, base64), folded between words. Line breaks and other control characters
// become blanks, and bytes that are not UTF-8 become U+FFFD.
std::string mboxheadertext(const std::string& text);
// "Name <user@domain>", or just "<user@domain>" without a name.
std::string mboxaddress(const std::string& user, const std::string& name, const std::string& domain);
// The whole message: the "From " separator line, the headers, the body with mboxrd quoting and
// "\n" line ends (in base64 when a line is longer than 8bit allows), and the blank line that
// ends it.
std::string mboxmessage(const MailItem& item, const std::string& domain);

struct MboxResult {
    int result = -1;    // 1 written; -1 nothing written
    int count = 0;      // mails written
    std::string error;  // why not, for the user
};
// Writes the user's in-tray and sent mail (mailfolderread) to path: a new file readable by its
// owner only, put in place of path only once it is complete.
MboxResult mboxexport(const char* user, const char* path, const char* domain);
