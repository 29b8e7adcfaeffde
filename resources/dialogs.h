// The name table: every dialog template the programs create, found by name (letter case ignored)
// or by number. The record and list windows are addressed by name ("SC_" and the window's name)
// and carry a number as well.
#pragma once

#include "platform.h"

extern const DLGTEMPLATEDEF* const Dialogs;
extern const int NDialogs;
