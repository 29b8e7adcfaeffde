// Placeholder until the controls exist: registers no class.
#include "control.h"

void registercontrolclasses(HINSTANCE) {}
