// temporary: defined by another module
#include <cstdint>

#include "dialogs/dlg_manager.h"

// Fixed answers that touch nothing: no click is handled and presses return 0.
bool dlg_button_clicked(uint64_t, cls_node*) { return false; }
int dlg_ok_pressed(cls_node*) { return 0; }
int dlg_cancel_pressed(cls_node*) { return 0; }
void dlg_closing_state(cls_node*) {}
