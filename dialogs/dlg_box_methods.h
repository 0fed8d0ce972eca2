// The member programs of dialog boxes (d_resource) and their pages
// (d_dialog): creating properties, pressing the standard buttons, getting the
// command Submit would run, saving the state, titles and tabs.
#pragma once

#include "classes/cls_member.h"

// The native routine of a box or page member program (the programs of
// dlg_dialog_methods included), or null.
cls_member_fn dlg_box_methods(const char* program);
