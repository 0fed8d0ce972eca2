// Values, snapshot and readers of the Graph Preferences sheets.
#include "gui/models/graph/graph_prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "classes/cls_access.h"
#include "graphics/stypop.h"
#include "kernel/system/settings/settings.h"

const char* const gph_colour_mapping_names[GPH_COLOUR_MAPPINGS] = {
    "Automatic", "As-is", "Grayscale 1", "Grayscale 2", "Grayscale 3"};

// The result can be null, so both the snapshot and the restore test it before copying.
tr_graph_settings* gph_printer_record() { return tr_graph_of(tr_translator_table("Graph2prn")); }

// Copies whole records by value, so later edits to the live settings leave the snapshot as it was.
// Without a printer record, s->printer keeps what it held.
void gph_prefs_take(gph_prefs_snapshot* s)
{
    s->scheme = g_set.scheme;
    s->printcolor = g_set.printcolor;
    s->copycolor = g_set.copycolor;
    s->autotabgraphs = g_set.autotabgraphs;
    s->screen = g_gr_screen;
    if (tr_graph_settings* p = gph_printer_record()) s->printer = *p;
    s->clipboard = *tr_meta();
    for (int i = 0; i < GR_SCHEMES; i++) s->schemes[i] = g_gr_schemes[i];
}

// Writes back each value that gph_prefs_take copied, into the live globals only; the preference
// section is not touched here.
void gph_prefs_restore(const gph_prefs_snapshot& s)
{
    // The live scheme name is a fixed array, so a longer string is cut to fit and still ends in a
    // null.
    std::snprintf(g_set.scheme, sizeof g_set.scheme, "%s", s.scheme.c_str());
    g_set.printcolor = (uint8_t)s.printcolor;
    g_set.copycolor = (uint8_t)s.copycolor;
    g_set.autotabgraphs = (uint8_t)s.autotabgraphs;
    g_gr_screen = s.screen;
    if (tr_graph_settings* p = gph_printer_record()) *p = s.printer;
    *tr_meta() = s.clipboard;
    for (int i = 0; i < GR_SCHEMES; i++) g_gr_schemes[i] = s.schemes[i];
}

namespace {

// A whole number of at most digits digits within [lo, hi].
bool read_int(const std::string& text, int lo, int hi, size_t digits, int* out)
{
    // The length limit comes before atoi so that the conversion cannot overflow an int; the
    // callers allow 3 or 4 digits. For a percentage "500" passes, "501" fails the range and "0500"
    // is already too long.
    if (text.empty() || text.size() > digits) return false;
    // Only plain digits pass, which refuses signs, blanks and decimal points that atoi would
    // accept or stop at.
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    const int v = std::atoi(text.c_str());
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace

bool gph_read_percent(const std::string& text, int* out)
{
    return read_int(text, GPH_MAG_MIN, GPH_MAG_MAX, GPH_MAG_DIGITS, out);
}

bool gph_read_dpi(const std::string& text, int* out)
{
    return read_int(text, GPH_DPI_MIN, GPH_DPI_MAX, GPH_DPI_DIGITS, out);
}

bool gph_read_inches(const std::string& text, double* out)
{
    if (text.empty() || text.size() > GPH_INCHES_CHARS) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The first test catches text with no number at all, the second anything left behind it:
    // "8.5in" stops at the "i" and is refused. *out is written only after all tests pass.
    if (end == text.c_str() || *end != '\0' || v < 0) return false;
    *out = v;
    return true;
}

std::string gph_inches_text(double v)
{
    char b[32];
    // Three decimals match the reader's limit of seven characters: 8.5 becomes "8.500", and
    // "999.999" still fits when read back.
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

void gph_scheme_lists(std::vector<std::string>* names, std::vector<std::string>* labels)
{
    names->clear();
    labels->clear();
    cls_node* n = cls_find_path("__STYLES.scheme");
    cls_node* l = cls_find_path("__STYLES_LABEL.scheme");
    // Both lists have been cleared by now, so a missing array leaves both empty rather than one
    // filled.
    if (!n || !l) return;
    // The names array sets the length for both lists, and each pass adds one entry to each, so an
    // index in one matches the same index in the other.
    const int count = cls_array_maxdex(n) + 1;
    char buf[512];
    for (int i = 0; i < count; i++) {
        cls_element_text(i, n, buf, sizeof buf);
        names->push_back(buf);
        cls_element_text(i, l, buf, sizeof buf);
        // A scheme with an empty label is listed under its name, pushed just above.
        labels->push_back(buf[0] ? buf : names->back());
    }
}

void gph_populate_schemes() { stypop_schemes(); }

// Stops at the first write that fails and returns its code; choices written before it stay
// written.
int gph_prefs_write_choices()
{
    if (int rc = set_pref_put_text(g_set.scheme, "set_w", "scheme")) return rc;
    if (int rc = set_pref_put_int(g_set.printcolor, "set_w", "printcolor")) return rc;
    if (int rc = set_pref_put_int(g_set.copycolor, "set_w", "copycolor")) return rc;
    return set_pref_put_int(g_set.autotabgraphs, "set_w", "autotabgraphs");
}
