// The print job's settings without a toolkit: the four print colour schemes
// and their preferences, the page texts and flags of Output Settings and the
// margins of Printer Preferences, all in preference section "qmrkprn".
#pragma once

#include <string>

#include "net/viewer/text_pane.h"

enum {
    PRINT_SCHEMES = 4,       // Monochrome, Color, Custom 1, Custom 2
    PRINT_CUSTOM_FIRST = 2,  // first print scheme the user can edit
    PRINT_PAGE_TEXT_MAX = 79 // characters of the header, name and project texts
};

// One print job's record.
struct print_scheme {
    pane_style styles[PANE_SLOTS];                        // the active print styles
    scheme_style schemes[PRINT_SCHEMES][PANE_SLOTS];      // the four print schemes
    int scheme = 0;                                       // current print scheme 0-3
    std::string header, name, project;                    // page header and logo texts
    bool do_logo = true, do_header = true, do_lines = true;  // what each page shows
    bool selection_possible = false;                      // the pane has a selection
    double left_inches = 1, top_inches = 1, right_inches = 1, bottom_inches = 1;  // margins
    char section[33] = "qmrkprn";                         // preference section
};

// The four built-in schemes, scheme 0 current, margins 1 inch.
void gui_print_scheme_init(print_scheme* rec);
void gui_print_scheme_defaults(int n, print_scheme* rec);
void gui_print_scheme_apply(print_scheme* rec);
// "schemetype" (outside 0..3 gives 0) and the custom schemes 2 and 3 in
// qmrkprn_1 and qmrkprn_2; saving writes them back.
void gui_print_scheme_load(print_scheme* rec);
void gui_print_scheme_save(print_scheme* rec);
const char* gui_print_scheme_name(int n);
// The page texts and the three flags (missing means on).
void gui_print_settings_load(print_scheme* rec);
void gui_print_settings_save(const print_scheme* rec);
// The four margins ("dleft", "dright", "dtop", "dbottom"; a value that is no
// number means 1.0) and their "%.3f" form.
void gui_print_margins_load(print_scheme* rec);
void gui_print_margins_save(const print_scheme* rec);
double gui_print_margin_value(const char* text);
std::string gui_print_margin_text(double inches);
