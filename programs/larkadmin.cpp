// larkadmin: the administrator program. It creates missing databases, writes the help file
// beside them, and has the Address menu.
#include "mailwindows.h"
#include "programs.h"
#include "resources.h"

static const PROGRAMDEF program = {"larkadmin", "LARKADMIN", "KTV:LarkAdm", &AdminResources, TRUE, WindowTable};

int main(int argc, char** argv) { return programmain(&program, argc, argv); }
