// The text of the help file "larkpost.hlp" (resources/larkpost.hlp), built into the programs so
// that the administrator program can put it beside the databases.
#pragma once

extern const char HelpText[];
