/*
 * Registers the PDF, PS and CUPS printer modules, in that order.
 */
#include "drivers.h"
#include "printers.h"

void registerprinterdrivers(void) {
    registermodule(&PdfModule);
    registermodule(&PsModule);
    registermodule(&CupsModule);
}
