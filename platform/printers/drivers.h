// The driver modules, one per file.
#pragma once

#include "platform.h"

extern const MODULEDEF PdfModule, PsModule, CupsModule;
