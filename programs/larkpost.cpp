// larkpost: the user program. It only opens the databases, and has no Address menu.
#include "mailwindows.h"
#include "programs.h"
#include "resources.h"

static const PROGRAMDEF program = {"larkpost", "LARKPOST", "KTV:Larkpost", &PostResources, FALSE, WindowTable};

int main(int argc, char** argv) { return programmain(&program, argc, argv); }
