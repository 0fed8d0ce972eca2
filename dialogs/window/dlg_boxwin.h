// Dialog windows: creating a loaded box with its pages, tab control,
// standard buttons and controls (PREINIT before, POSTINIT after), laying it
// out and placing it on the screen, and the window procedures of the box, its
// pages, its tab control and its standard buttons.
#pragma once

#include "classes/cls_node.h"
#include "dialogs/window/dlg_window.h"

// Creates the box window of a resource owned by owner (0: the main window,
// none without one); recentre forces centring on the owner. The window, or 0.
dlgw_handle dlg_box_create(cls_node* resource, dlgw_handle owner, int recentre);
// Creates the page window of a dialog object at the page origin; 0 on failure.
dlgw_handle dlg_create_page(cls_node* resource, cls_node* dialog, dlgw_handle box, int x, int y);
// Creates a control's windows through its class by type code; true on success.
bool dlg_create_control(cls_node* control, int id, dlgw_handle page);
// The box that a child dialog's box stays in front of: the box of the dialog
// that opened it (also for a modal child, which the main window owns), or 0
// for a box that is no child or whose parent box is not on the screen.
dlgw_handle dlg_box_parent_box(dlgw_handle box);
// Shows "Unable to invoke %s dialog" and "(error %d)" for codes other than
// 1000 and 301; gives the code back.
int dlg_invoke_error(const char* name, int rc);
// A click on tab index of a tab control: the selection changes and the box
// is told (as the tab control's selection-change notification).
void dlg_tab_user_select(dlgw_handle tab, int index);
// The positions remembered for the run (screen pixels): the last ordinary box
// (-1, -1 at start), and the boxes owned by Graph Editor and SEM Builder
// windows (40000 until known). An owner window is one of those when it has
// the property "grapheditor" or "sembuilder".
struct dlg_remembered {
    int last_x, last_y;  // the last ordinary box
    int ge_x, ge_y;      // boxes of Graph Editor windows
    int sem_x, sem_y;    // boxes of SEM Builder windows
};
extern dlg_remembered g_dlg_remembered;
// Forgets the remembered positions (tests, kernel reset).
void dlg_box_reset_positions();
