// The mail store's state of one program instance.
#include <cstdio>
#include <cstdlib>

#include "mailhandles.h"
#include "mailstore.h"

static void exitprogram(int code) { std::exit(code); }
static void printerror(const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }

HINSTANCE MailInstance;
BOOL MailCreate;
// Working defaults, so neither pointer is null before a program sets its own.
void (*MailExit)(int code) = exitprogram;
void (*MailShowError)(const char* text, const char* caption) = printerror;

char DbDir[64];

IsamDb *dbTopic, *dbMsg, *dbAddress, *dbAdrMsg, *dbTopMsg;
IsamIndex* ixTopId;
IsamIndex* ixMsgId;
IsamIndex* ixAdrId;
// The same links in two orders, ixAdrMsg led by user ID, ixMsgAdr by message ID; linksdelete
// searches either.
IsamIndex *ixAdrMsg, *ixMsgAdr;
IsamIndex *ixTopMsg, *ixMsgTop;

HLOCAL TopicHandles[4];
char* TopicFields[5];
HLOCAL MsgHandles[6];
char* MsgFields[7];
HLOCAL AdrHandles[5];
char* AdrFields[6];
HLOCAL AdrMsgHandles[6];
char* AdrMsgFields[7];
// TOPICID (0) and TOPMSGMESSAGEID (1) index these two blocks.
HLOCAL TopMsgHandles[2];
char* TopMsgFields[3];
