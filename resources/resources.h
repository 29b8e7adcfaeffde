// The resources of the two programs: dialog templates, the menu "LarkpostMenu" and the string
// table, each program with its own wording.
#pragma once

#include "platform.h"

extern const RESOURCES AdminResources;  // larkadmin
extern const RESOURCES PostResources;   // larkpost
