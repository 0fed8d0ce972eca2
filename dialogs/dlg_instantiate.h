// Instantiation: the object tree of one loaded dialog, built from its parsed
// resource.
#pragma once

#include "dialogs/dlg_resource.h"

// Builds the global d_resource object res->instname and its members; 0 (also
// when the dialog is already on the screen) or a return code.
int dlg_instantiate(dlg_resource* res, int refuse_when_busy, const char* message);
