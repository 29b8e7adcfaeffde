// The record and list windows the programs open, by template.
#include "boardwindows.h"
#include "mailwindows.h"

// Pairs each dialog template name with the window procedure that serves it; the null pair ends the
// table, so new entries belong above it.
const WINDOWDEF WindowTable[] = {
    {"SC_MAIL", SENDMAILWINDOWPROC},
    {"SC_NEWMAIL", NEWMAILWINDOWPROC},
    {"SC_READMAIL", READMAILWINDOWPROC},
    {"SC_MAILLIST", MAILLISTWINDOWPROC},
    {"SC_MESSAGE", MESSAGEWINDOWPROC},
    {"SC_TOPIC", TOPICWINDOWPROC},
    {"SC_ADDRESS", ADDRESSWINDOWPROC},
    {"SC_TOPICLIST", TOPICLISTWINDOWPROC},
    {"SC_MESSAGELIST", MESSAGELISTWINDOWPROC},
    {"SC_ADDRESSLIST", ADDRESSLISTWINDOWPROC},
    {nullptr, nullptr},
};
