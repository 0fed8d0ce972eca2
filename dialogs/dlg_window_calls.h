// The window-layer operations that the standard buttons, the box member
// programs and the submission wrapper use: handles are the layer's 8-byte
// handles (0: no window), kept in blob members of the dialog objects. The
// layer's own headers declare them where the layer is part of the build.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"

#if __has_include("dialogs/window/dlg_window.h")
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#define DLG_HAVE_WINDOW_LAYER 1
#else
typedef uint64_t dlgw_handle;  // 0 is no window

enum { DLGW_M_CLOSE = 3 };  // the close request a box's Cancel and OK send

// Sends a message to a window's procedure; 0 when it does not exist.
intptr_t dlgw_send(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// A click on a window (button down, then up), as a user's click.
void dlgw_click(dlgw_handle h, int x, int y);
bool dlgw_exists(dlgw_handle h);
dlgw_handle dlgw_parent(dlgw_handle h);
// A named property of a window (0 when absent); *found tells whether it exists.
int64_t dlgw_prop(dlgw_handle h, const char* name, bool* found);
bool dlgw_is_enabled(dlgw_handle h);
void dlgw_bring_to_top(dlgw_handle h);
// Sets a window's text (cut at text_max characters when it is positive).
void dlgw_set_text(dlgw_handle h, const char* text, int text_max);
// Selects tab index of a box: its page comes to the top and is focused.
void dlg_activate_tab(int index, cls_node* resource);
// The object in a window's user-data word.
cls_node* dlg_window_object(dlgw_handle h);
#endif
