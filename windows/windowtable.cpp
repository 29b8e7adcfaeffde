// The record and list windows the programs open, by template, with the ways the main window
// opens them; and the modal dialogs of the main window.
#include "boardwindows.h"
#include "mailwindows.h"
#include "windowdef.h"

// The record and list windows, each in its own file.
extern const RECORDWINDOW SendMailWindow, NewMailWindow, ReadMailWindow, MailListWindow, MessageWindow, TopicWindow,
    AddressWindow;
extern const LISTWINDOW TopicListWindow, MessageListWindow, AddressListWindow;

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
    &TopicListWindow.window,
    &MessageListWindow.window,
    &AddressListWindow.window,
    &resetpassword,
    &locklist,
    &find,
    &findlist,
    &findshow,
    nullptr,
};
