// Printer set-up: the driver of the default printer, loaded by name, shows its own dialog.
#include "print.h"
#include "printdrv.h"
#include "shell.h"

void printersetup(HWND owner) {
    FOCUSKEPT focus;
    PRINTERENTRY e;
    if (printerentry(&e) < 0) return;
    char name[PRINTERENTRY_SIZE + 4];
    wsprintf(name, "%s.drv", e.driver);
    HINSTANCE module = LoadLibrary(name);
    if (!module) return;
    if (auto proc = reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(module, "DEVICEMODE")))
        proc(owner, module, e.device, e.port);
    FreeLibrary(module);
}
