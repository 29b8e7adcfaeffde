// Control numbers of the mail windows, shared by their templates and their procedures. The main
// list of a window is ID_LIST (commands.h).
#pragma once

#include "commands.h"

#define ID_ADDRESSES ID_LIST  // send mail: every address not in Send to
#define ID_SUBJECT 1001       // send mail, read mail
#define ID_MESSAGE 1002       // send mail, read mail
#define ID_FROM 1007          // read mail: the sender's name
#define ID_DATE 1008          // read mail
#define ID_TIME 1009          // read mail
#define ID_UNREADCOUNT 1011   // new mail: the count of unread mails
#define ID_SENDTO 1019        // send mail: the recipients

// Labels and column headings, addressed by printing and by the tab stops of the in-tray
#define ID_SUBJECTLABEL 2000
#define ID_ADDRESSESLABEL 2001
#define ID_MESSAGELABEL 2002
#define ID_FROMLABEL 2003
#define ID_DATELABEL 2004
#define ID_TIMELABEL 2005
#define ID_SENDTOLABEL 2012
#define ID_NEWLABEL 2013
