// Procedure instances of dialog procedures. The casts go through void (*)(), the one function
// pointer type every other converts to and from without complaint.
#include "shell.h"

FARPROC procinstance(DLGPROC proc) {
    return MakeProcInstance(reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc)), hInst);
}

DLGPROC dlgproc(FARPROC instance) {
    return reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(instance));
}
