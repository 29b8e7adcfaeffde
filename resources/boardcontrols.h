// Control numbers of the bulletin, topic and address windows, shared by their templates and
// their procedures. The main list of a window is ID_LIST (commands.h), the user ID ID_USERID.
#pragma once

#define ID_TITLE 1001        // topic: its title; bulletin: the subject
#define ID_BODY 1002         // bulletin: the text
#define ID_DESCRIPTION 1005  // topic
#define ID_NAME 1014         // address
#define ID_MISCINFO 1015     // address
#define ID_RELATED 1019      // bulletin: the related topics; ID_LIST holds the others

// Labels, addressed by printing
#define ID_SUBJECTLINE 2000
#define ID_BODYLINE 2002
#define ID_TOPICLINE 2006
#define ID_DESCRIPTIONLINE 2007  // also the address's "Misc. Information:"
#define ID_USERIDLINE 2008
#define ID_NAMELINE 2009
#define ID_TOPICSLINE 2010
#define ID_RELATEDLINE 2011
