// Procedure instances of dialog procedures. The casts go through void (*)(), the one function
// pointer type every other converts to and from without complaint.
#include "shell.h"

template <typename To, typename From>
static To procast(From f) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

FARPROC procinstance(DLGPROC proc) { return MakeProcInstance(procast<FARPROC>(proc), hInst); }
FARPROC procinstance(WNDPROC proc) { return MakeProcInstance(procast<FARPROC>(proc), hInst); }
DLGPROC dlgproc(FARPROC instance) { return procast<DLGPROC>(instance); }
WNDPROC wndproc(FARPROC instance) { return procast<WNDPROC>(instance); }
