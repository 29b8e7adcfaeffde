// The default printer: the WIN.INI entry, split, and its device context.
#include <cstring>

#include "print.h"

int printerentry(PRINTERENTRY* e) {
    char buf[PRINTERENTRY_SIZE];
    int n = GetProfileString("windows", "device", "", buf, sizeof buf);
    // A cut entry would name another port (a shorter path): no printer rather than that.
    if (n >= (int)sizeof buf - 1) return -1;
    char* rest = nullptr;
    const char* device = strtok_r(buf, ",", &rest);
    const char* driver = device ? strtok_r(nullptr, ", ", &rest) : nullptr;
    const char* port = driver ? strtok_r(nullptr, ", ", &rest) : nullptr;
    if (!port) return -1;
    strcpy(e->device, device);
    strcpy(e->driver, driver);
    strcpy(e->port, port);
    return 1;
}

HDC printerdc(void) {
    PRINTERENTRY e;
    if (printerentry(&e) < 0) return nullptr;
    return CreateDC(e.driver, e.device, e.port, nullptr);
}
