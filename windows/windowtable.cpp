// The record and list windows the programs open, by template, with the ways the main window
// opens them; and the modal dialogs of the main window.
#include "boardwindows.h"
#include "mailwindows.h"

static const WINDOWDEF sendmail = {.templ = "SC_MAIL",
                                   .proc = SENDMAILWINDOWPROC,
                                   .routes = {{CMD_MODE_NEW, CMD_KIND_MAIL, CMD_MAIL_NEW}},
                                   .show = CMD_SHOW_MAIL,
                                   .opened = sendmailopened};
static const WINDOWDEF newmail = {.templ = "SC_NEWMAIL",
                                  .proc = NEWMAILWINDOWPROC,
                                  .routes = {{CMD_MODE_READ, CMD_KIND_MAIL, CMD_MAIL_READ}},
                                  .opened = newmailopened};
static const WINDOWDEF readmail = {
    .templ = "SC_READMAIL", .proc = READMAILWINDOWPROC, .show = CMD_SHOW_READ_MAIL, .showstatus = STR_STATUS_READ};
static const WINDOWDEF maillist = {
    .templ = "SC_MAILLIST", .proc = MAILLISTWINDOWPROC, .routes = {{CMD_MODE_OPEN, CMD_KIND_MAIL, CMD_MAIL_OPEN}}};
static const WINDOWDEF message = {.templ = "SC_MESSAGE",
                                  .proc = MESSAGEWINDOWPROC,
                                  .routes = {{CMD_MODE_NEW, CMD_KIND_BULLETIN, CMD_BULLETIN_NEW}},
                                  .show = CMD_SHOW_BULLETIN};
static const WINDOWDEF topic = {.templ = "SC_TOPIC",
                                .proc = TOPICWINDOWPROC,
                                .routes = {{CMD_MODE_NEW, CMD_KIND_TOPIC, CMD_TOPIC_NEW}},
                                .show = CMD_SHOW_TOPIC};
static const WINDOWDEF address = {.templ = "SC_ADDRESS",
                                  .proc = ADDRESSWINDOWPROC,
                                  .routes = {{CMD_MODE_NEW, CMD_KIND_ADDRESS, CMD_ADDRESS_NEW}},
                                  .show = CMD_SHOW_ADDRESS};
static const WINDOWDEF topiclist = {.templ = "SC_TOPICLIST",
                                    .proc = TOPICLISTWINDOWPROC,
                                    .routes = {{CMD_MODE_OPEN, CMD_KIND_TOPIC, CMD_TOPIC_OPEN},
                                               {CMD_MODE_READ, CMD_KIND_TOPIC, 0},
                                               {CMD_MODE_READ, CMD_KIND_BULLETIN, CMD_BULLETIN_READ}},
                                    .showlist = CMD_SHOW_TOPIC_LIST};
static const WINDOWDEF messagelist = {.templ = "SC_MESSAGELIST",
                                      .proc = MESSAGELISTWINDOWPROC,
                                      .routes = {{CMD_MODE_OPEN, CMD_KIND_BULLETIN, CMD_BULLETIN_OPEN}},
                                      .showlist = CMD_SHOW_BULLETIN_LIST};
static const WINDOWDEF addresslist = {
    .templ = "SC_ADDRESSLIST",
    .proc = ADDRESSLISTWINDOWPROC,
    .routes = {{CMD_MODE_OPEN, CMD_KIND_ADDRESS, CMD_ADDRESS_OPEN}, {CMD_MODE_READ, CMD_KIND_ADDRESS, 0}},
    .showlist = CMD_SHOW_ADDRESS_LIST};

static const WINDOWDEF resetpassword = {.templ = "SC_RESETPASSWORD", .proc = RESETPASSWORDDIALOGPROC};
static const WINDOWDEF locklist = {.templ = "SC_LOCKLIST", .proc = LOCKLISTDIALOGPROC};
static const WINDOWDEF find = {.templ = "SC_FIND", .proc = FINDDIALOGPROC};
static const WINDOWDEF findlist = {.templ = "SC_FINDLIST", .proc = FINDLISTDIALOGPROC};
static const WINDOWDEF findshow = {.templ = "SC_FINDSHOW", .proc = FINDSHOWDIALOGPROC};

const WINDOWDEF* const WindowTable[] = {
    &sendmail, &newmail,       &readmail, &maillist, &message,  &topic,    &address,  &topiclist,
    &messagelist, &addresslist, &resetpassword, &locklist, &find, &findlist, &findshow, nullptr,
};
