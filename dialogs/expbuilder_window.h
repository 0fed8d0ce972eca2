// The Expression builder window on the dialog window layer: a keypad of
// digits and operators, the category tree, the list of the chosen
// category's items, a help pane that describes the selected item, and OK and
// Cancel. It is opened for an edit field (the expression control's button)
// and runs its own modal loop; at most one exists at a time. On OK the text
// built in it replaces the field's text.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"
#include "dialogs/window/dlg_window.h"

// Child identifiers and sizes of the builder (layout units before scaling).
enum {
    EXPB_ID_EDIT = 11013,      // the expression edit
    EXPB_ID_OK = 10019,
    EXPB_ID_CANCEL = 10020,
    EXPB_ID_TREE = 10018,      // the category tree
    EXPB_ID_LIST = 11025,      // the item list
    EXPB_ID_HELP = 11038,      // the help pane
    EXPB_ID_KEYPAD = 10001,    // keypad slot k: EXPB_ID_KEYPAD + EXPB_ID_STEP * k (no slot 9)
    EXPB_ID_OPERATORS = 10026, // operator k: EXPB_ID_OPERATORS + EXPB_ID_STEP * k
    EXPB_ID_STEP = 4,
    EXPB_WIDTH = 420,          // the builder window's size
    EXPB_HEIGHT = 312,
    EXPB_TEXT_MAX = 2063,      // characters of an expression taken in and handed back
};

// Opens the builder for control (its parameter and label members are read;
// null: none) on the edit field target (0: the control's cwnd2) and runs it
// until it closes: true when it was shown and has closed again (OK, Cancel
// or the close box alike), false when it was not shown (one is open
// already, there is no target, its windows could not be made).
bool dlg_expbuilder_open(cls_node* control, dlgw_handle target);
// The builder window's procedure.
intptr_t dlg_expbuilder_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
