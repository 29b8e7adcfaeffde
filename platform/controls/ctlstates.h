// The state records of every live control. Shutting the platform down destroys windows without
// messages, so no control hears WM_NCDESTROY then; what is left here is freed when the platform
// starts again (registercontrolclasses) and when the process ends.
#pragma once

void ctlstateadd(void* st, void (*destroy)(void*));
void ctlstateremove(void* st);
void ctlstatesfree(void);  // frees every state still registered
