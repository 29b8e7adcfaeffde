// The record and list windows the programs open, by template.
#include "mailwindows.h"

const WINDOWDEF WindowTable[] = {
    {"SC_MAIL", SENDMAILWINDOWPROC},
    {"SC_NEWMAIL", NEWMAILWINDOWPROC},
    {"SC_READMAIL", READMAILWINDOWPROC},
    {"SC_MAILLIST", MAILLISTWINDOWPROC},
    {nullptr, nullptr},
};
