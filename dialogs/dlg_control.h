// Control base: what every dialog control object shares without a window.
#pragma once

#include "classes/cls_node.h"

// postnew of a control: its value from its default (by type code); 0 or a code.
int dlg_postnew(cls_node* control);
