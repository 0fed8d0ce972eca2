// The Graph Preferences sheets' values, free of any toolkit: the snapshot a
// sheet takes when it opens and puts back on Cancel, the readers of the
// numbers typed into its edits (out-of-range texts are ignored), the list of
// colour mappings, the scheme names and labels, and the four choices OK
// writes to the preference section "set_w".
#pragma once

#include <string>
#include <vector>

#include "graphics/render/gprefs.h"
#include "kernel/output/translator.h"

enum {
    GPH_MAG_MIN = 1, GPH_MAG_MAX = 500, GPH_MAG_DIGITS = 3,       // magnifications, percent
    GPH_DPI_MIN = 1, GPH_DPI_MAX = 9999, GPH_DPI_DIGITS = 4,      // clipboard resolution
    GPH_INCHES_CHARS = 7,                                         // margins and sizes, "%.3f"
    GPH_COLOUR_MAPPINGS = 5
};
extern const char* const gph_colour_mapping_names[GPH_COLOUR_MAPPINGS];

// Every value a sheet can change.
struct gph_prefs_snapshot {
    std::string scheme;              // the graph scheme name
    int printcolor = 0;              // colour mapping of printed graphs
    int copycolor = 0;               // colour mapping of copied graphs
    int autotabgraphs = 0;           // new graphs as tabs
    gr_screen_prefs screen{};        // the screen record
    tr_graph_settings printer{};     // the printer record
    tr_meta_settings clipboard{};    // the clipboard (metafile) record
    gr_scheme schemes[GR_SCHEMES]{}; // the six legacy schemes
};
void gph_prefs_take(gph_prefs_snapshot* s);
void gph_prefs_restore(const gph_prefs_snapshot& s);

// The printer record the sheets edit.
tr_graph_settings* gph_printer_record();

// Readers of edit texts: true and the value when the text is a number in
// range of at most the digits or characters allowed; false leaves it.
bool gph_read_percent(const std::string& text, int* out);
bool gph_read_dpi(const std::string& text, int* out);
bool gph_read_inches(const std::string& text, double* out);
// "%.3f" of inches.
std::string gph_inches_text(double v);

// The scheme names (__STYLES.scheme) and their labels (__STYLES_LABEL.scheme)
// of the class system, empty when the arrays do not exist.
void gph_scheme_lists(std::vector<std::string>* names, std::vector<std::string>* labels);
// Makes the styles of the .scheme files on the ado-path known (stypop).
void gph_populate_schemes();

// Writes scheme, printcolor, copycolor and autotabgraphs to "set_w": 0 or
// the code of the failed write.
int gph_prefs_write_choices();
