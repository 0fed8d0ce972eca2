// Print colour schemes, page settings and margins with their preferences.
#include "net/viewer/print_scheme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/frontend/prefs_sets.h"

namespace {

// One slot's built-in look in compact form; bold and ul hold 0 or 1 and become bools in
// gui_print_scheme_defaults().
struct print_slot {
    uint8_t r, g, b, bold, ul;
};

// Monochrome and Color, slots 0 to 7; Custom 1 and 2 start as these.
const print_slot k_print[2][PANE_SLOTS] = {
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
     {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 0}},
    {{255, 255, 255, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 255, 255, 0, 0},
     {255, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 1}, {0, 0, 0, 1, 0}},
};
const char* const k_print_names[PRINT_SCHEMES] = {"Monochrome", "Color", "Custom 1", "Custom 2"};
// The index is the k that loading and saving switch on: 0 underline, 1 bold, 2 red, 3 green, 4
// blue. Reordering the keys without changing both methods would put values into the wrong fields.
const char* const k_print_pen_keys[5] = {"pen_ul", "pen_bold", "pen_red", "pen_green", "pen_blue"};
// Same order as the indices of margin_field(): left, right, top, bottom.
const char* const k_margin_keys[4] = {"dleft", "dright", "dtop", "dbottom"};

// Indices 0 to 2 are tested and anything else gives the bottom margin, so callers must stay within
// 0 to 3.
double* margin_field(print_scheme* rec, int i)
{
    return i == 0 ? &rec->left_inches : i == 1 ? &rec->right_inches
         : i == 2 ? &rec->top_inches : &rec->bottom_inches;
}

// A missing or empty preference means true. Otherwise only a number above zero does: "1" gives
// true, while "0", "-1" and "abc" give false.
bool flag_pref(const char* section, const char* key)
{
    char buf[32];
    if (!gui_pref_get(sizeof buf, section, key, "", buf) || !buf[0]) return true;
    return atoi(buf) > 0;
}

}  // namespace

// The defaults must be filled in before the apply step, which copies the current scheme's slots
// into the active styles.
void gui_print_scheme_init(print_scheme* rec)
{
    *rec = print_scheme{};
    for (int n = 0; n < PRINT_SCHEMES; n++) gui_print_scheme_defaults(n, rec);
    gui_print_scheme_apply(rec);
}

void gui_print_scheme_defaults(int n, print_scheme* rec)
{
    if (n < 0 || n >= PRINT_SCHEMES) return;
    // Built-in schemes map to themselves and the custom ones to the same two rows: 2 gives 0 and 3
    // gives 1.
    const int from = n % 2;
    for (int s = 0; s < PANE_SLOTS; s++) {
        const print_slot& p = k_print[from][s];
        rec->schemes[n][s] = scheme_style{p.r, p.b, p.g, p.bold != 0, p.ul != 0};
    }
}

// Edits to rec->schemes reach the active styles only through this copy. A scheme number out of
// range shows scheme 0 but is left unchanged in the record.
void gui_print_scheme_apply(print_scheme* rec)
{
    const int n = rec->scheme >= 0 && rec->scheme < PRINT_SCHEMES ? rec->scheme : 0;
    for (int s = 0; s < PANE_SLOTS; s++) {
        const scheme_style& st = rec->schemes[n][s];
        pane_style& a = rec->styles[s];
        a.red = st.red, a.green = st.green, a.blue = st.blue;
        a.bold = st.bold, a.underline = st.underline;
        // Packed as 0xRRGGBB. Loaded components are not range-checked, so the mask keeps one from
        // spilling into its neighbour: 256 counts as 0 here, while a.red still holds 256.
        a.colour = ((uint32_t)(a.red & 255) << 16) | ((uint32_t)(a.green & 255) << 8) |
                   (uint32_t)(a.blue & 255);
    }
}

// Keys that are missing or empty leave the custom colours as they are, so a record prepared by
// gui_print_scheme_init() keeps its defaults for them.
void gui_print_scheme_load(print_scheme* rec)
{
    char buf[256];
    rec->scheme = 0;
    if (gui_pref_get(sizeof buf, rec->section, "schemetype", "", buf) && buf[0]) {
        const int v = atoi(buf);
        rec->scheme = v < 0 || v >= PRINT_SCHEMES ? 0 : v;
    }
    for (int n = PRINT_CUSTOM_FIRST; n < PRINT_SCHEMES; n++) {
        char section[64];
        // Custom scheme 2 is stored under suffix 1 and scheme 3 under suffix 2;
        // gui_print_scheme_save() must build the same names.
        snprintf(section, sizeof section, "%s_%d", rec->section, n - 1);
        for (int k = 0; k < 5; k++) {
            if (!gui_pref_get(sizeof buf, section, k_print_pen_keys[k], "", buf) || !buf[0]) continue;
            const char* p = buf;
            // Parsing stops at the first thing that is not a number followed by a comma, and later
            // slots keep their values. "1,,0" sets slot 0 only, because no number starts at the
            // second comma.
            for (int s = 0; s < PANE_SLOTS && *p; s++) {
                char* end = nullptr;
                const long v = strtol(p, &end, 10);
                if (end == p) break;
                scheme_style& st = rec->schemes[n][s];
                if (k == 0) st.underline = v > 0;
                else if (k == 1) st.bold = v > 0;
                else if (k == 2) st.red = (int)v;
                else if (k == 3) st.green = (int)v;
                else st.blue = (int)v;
                p = end;
                if (*p != ',') break;
                p++;
            }
        }
    }
    // Comes last so that the active styles pick up both the chosen scheme and any custom colours
    // just read.
    gui_print_scheme_apply(rec);
}

// Only the custom schemes are written out; loading does not read colours for the built-in ones.
void gui_print_scheme_save(print_scheme* rec)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%d", rec->scheme);
    gui_pref_set(buf, rec->section, "schemetype");
    for (int n = PRINT_CUSTOM_FIRST; n < PRINT_SCHEMES; n++) {
        char section[64];
        snprintf(section, sizeof section, "%s_%d", rec->section, n - 1);
        for (int k = 0; k < 5; k++) {
            std::string list;
            for (int s = 0; s < PANE_SLOTS; s++) {
                const scheme_style& st = rec->schemes[n][s];
                // Underline and bold become 1 or 0, which loading turns back into flags with its
                // "above zero" test.
                const int v = k == 0 ? st.underline : k == 1 ? st.bold : k == 2 ? st.red
                            : k == 3 ? st.green : st.blue;
                if (s) list += ",";
                list += std::to_string(v);
            }
            gui_pref_set(list.c_str(), section, k_print_pen_keys[k]);
        }
    }
}

// An out-of-range number gives an empty string rather than null, so the result can be used without
// a check.
const char* gui_print_scheme_name(int n)
{
    return n >= 0 && n < PRINT_SCHEMES ? k_print_names[n] : "";
}

void gui_print_settings_load(print_scheme* rec)
{
    // The one buffer can serve all three texts because each is copied into its std::string before
    // the next read.
    char buf[PRINT_PAGE_TEXT_MAX + 1];
    rec->header = gui_pref_get(sizeof buf, rec->section, "header", "", buf);
    rec->name = gui_pref_get(sizeof buf, rec->section, "name", "", buf);
    rec->project = gui_pref_get(sizeof buf, rec->section, "project", "", buf);
    rec->do_lines = flag_pref(rec->section, "dolines");
    rec->do_header = flag_pref(rec->section, "doheader");
    rec->do_logo = flag_pref(rec->section, "dologo");
}

void gui_print_settings_save(const print_scheme* rec)
{
    // Texts are cut to the 79 bytes that fit, with the closing NUL, into the buffer
    // gui_print_settings_load() reads them with.
    gui_pref_set(rec->header.substr(0, PRINT_PAGE_TEXT_MAX).c_str(), rec->section, "header");
    gui_pref_set(rec->name.substr(0, PRINT_PAGE_TEXT_MAX).c_str(), rec->section, "name");
    gui_pref_set(rec->project.substr(0, PRINT_PAGE_TEXT_MAX).c_str(), rec->section, "project");
    gui_pref_set(rec->do_lines ? "1" : "0", rec->section, "dolines");
    gui_pref_set(rec->do_header ? "1" : "0", rec->section, "doheader");
    gui_pref_set(rec->do_logo ? "1" : "0", rec->section, "dologo");
}

// Takes the number at the start and ignores what follows: "0.75in" gives 0.75, while "abc" and ""
// give 1.0. No range is enforced, so a negative number comes back as it is.
double gui_print_margin_value(const char* text)
{
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (end == text) return 1.0;
    return v;
}

std::string gui_print_margin_text(double inches)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%.3f", inches);
    return buf;
}

void gui_print_margins_load(print_scheme* rec)
{
    char buf[64];
    for (int i = 0; i < 4; i++)
        *margin_field(rec, i) = gui_print_margin_value(gui_pref_get(sizeof buf, rec->section, k_margin_keys[i], "1.0", buf));
}

void gui_print_margins_save(const print_scheme* rec)
{
    for (int i = 0; i < 4; i++)
        gui_pref_set(gui_print_margin_text(*margin_field(const_cast<print_scheme*>(rec), i)).c_str(),
                     rec->section, k_margin_keys[i]);
}
