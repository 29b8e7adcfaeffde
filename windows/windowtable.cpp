// The record and list windows the programs open, by template, with the ways the main window
// opens them; and the modal dialogs of the main window.
#include "boardwindows.h"
#include "mailwindows.h"
#include "windowdef.h"

// The record windows, each in its own file.
extern const RECORDWINDOW SendMailWindow, NewMailWindow, ReadMailWindow, MailListWindow, MessageWindow, TopicWindow,
    AddressWindow;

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
    &SendMailWindow.window,
    &NewMailWindow.window,
    &ReadMailWindow.window,
    &MailListWindow.window,
    &MessageWindow.window,
    &TopicWindow.window,
    &AddressWindow.window,
    &topiclist,
    &messagelist,
    &addresslist,
    &resetpassword,
    &locklist,
    &find,
    &findlist,
    &findshow,
    nullptr,
};
