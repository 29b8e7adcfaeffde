// larkpost: the user program. It only opens the databases, and has no Address menu.
#include "programs.h"
#include "resources.h"

static const WINDOWDEF windows[] = {{nullptr, nullptr}};

static const PROGRAMDEF program = {"larkpost", "LARKPOST", "KTV:Larkpost", &PostResources, FALSE, windows};

int main(int argc, char** argv) { return programmain(&program, argc, argv); }
