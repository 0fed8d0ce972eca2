// Expression builder items without a window: the lines a category lists, the
// description the help pane shows for a line, the text a double-click
// inserts into the expression with the argument it selects, and the keypad's
// presses, all worked on the layer's edit window of the expression. Covered
// are the catalogue's static categories (parameters, operators, functions,
// settings) and the live ones that read the running system: variables,
// coefficients and standard errors, stored e() and r() results, matrices,
// macros, scalars, notes and characteristics.
#pragma once

#include <string>
#include <vector>

#include "dialogs/window/dlg_window.h"

enum {
    EXPB_PARAMETERS = 0,       // the Parameters category
    EXPB_VARIABLES = 15,       // the Variables category
    EXPB_COEFFICIENTS = 17,    // Coefficients > Coefficients
    EXPB_STDERRS = 18,         // Coefficients > Standard errors
    EXPB_EST_SCALARS = 20,     // Estimation results > Scalars, Macros, Matrices
    EXPB_EST_MACROS = 21,
    EXPB_EST_MATRICES = 22,
    EXPB_RET_SCALARS = 24,     // Returned results > Scalars, Macros, Matrices
    EXPB_RET_MACROS = 25,
    EXPB_RET_MATRICES = 26,
    EXPB_SETTING_FIRST = 28,   // first and last settings categories
    EXPB_SETTING_LAST = 43,
    EXPB_MATRICES = 44,        // Matrices
    EXPB_LOCALS = 46,          // Macros > Local
    EXPB_GLOBALS = 47,         // Macros > Global
    EXPB_NUM_SCALARS = 49,     // Scalars > Numeric
    EXPB_STR_SCALARS = 50,     // Scalars > String
    EXPB_NOTES = 51,           // Notes
    EXPB_CHARS = 52,           // Characteristics
    EXPB_VALUE_MAX = 49,       // characters of a value text in a description
    EXPB_MACRO_TEXT_MAX = 241, // characters of a macro's text in a description
    EXPB_CMD_MAX = 50,         // characters of e(cmd) looked up in the help tables
    EXPB_RESULT_HELP_MAX = 196,  // characters of a stored result's help text
    EXPB_MATRIX_HELP_MAX = 245,  // ... of a stored matrix's help text
};

// What a double-click inserts: the text, and the argument selected after
// it as its length and its distance from the end of the text (0, 0: none).
struct expb_insertion {
    std::string text;  // the insertion with its blanks
    int sel_len;       // length of the argument to select
    int sel_from_end;  // distance of the argument's start from the text's end
};

// True for the categories whose lines come from the running system.
bool expb_category_live(int category);
// The lines of a category in list order; a live category without lines has
// the single line "<None>"; a category that is only a parent has none.
std::vector<std::string> expb_lines(int category);
// The description of line index of a category ("" when there is none).
std::string expb_describe(int category, int index);
// The insertion for line index of a category: false when nothing is inserted
// (a "<None>" line, a parent category, an index out of range).
bool expb_insertion_for(int category, int index, expb_insertion* out);
// Replaces the edit's selection by the insertion and selects its argument:
// the selection is deleted, a caret marker put in its place and then
// replaced by the text. False when the edit or the marker is gone.
bool expb_insert(dlgw_handle edit, const expb_insertion& ins);
// A keypad or operator-pad button pressed with its caption: "&&" inserts one
// ampersand, "( )" leaves the blank between the parentheses selected, any
// other caption replaces the selection as it is. False when the edit is gone.
bool expb_pad_press(dlgw_handle edit, const char* caption);
