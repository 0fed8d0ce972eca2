// Graph preference schemes and screen settings: defaults, and their
// persistence in the preference store.
#include "graphics/render/gprefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/render/gr_export_prefs.h"
#include "kernel/base/frontend/prefs_sets.h"

// Keeps the scheme table and the screen settings in two globals and moves them to and from the
// preference store as text. Loading only overwrites values that are present and readable, so
// defaults have to be filled in first; gr_prefs_init does this in the right order. Only the custom
// schemes are stored, since the load and save functions pass over the fixed ones. The small read
// and write helpers do the text conversion for schemes, screen and the exported gr_pref functions
// alike.
gr_scheme g_gr_schemes[GR_SCHEMES];
gr_screen_prefs g_gr_screen;

namespace {

// Default colours of the three fixed schemes (the custom ones copy them).
const int32_t DEFAULT_RGB[3][GR_SCHEME_COLOURS][3] = {
    {{0, 0, 0}, {0, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 128, 0}, {128, 0, 128},
     {0, 0, 255}, {0, 0, 128}, {192, 192, 192}, {255, 255, 255}},
    {{255, 255, 255}, {0, 0, 128}, {0, 128, 0}, {128, 64, 0}, {255, 0, 0}, {128, 0, 128},
     {0, 0, 255}, {224, 192, 0}, {64, 64, 64}, {0, 0, 0}},
    {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
     {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
};

const char* const SCHEME_NAMES[GR_SCHEMES] = {"Black background", "White background", "Monochrome",
                                              "Custom 1",         "Custom 2",         "Custom 3"};
const char* const SCHEME_WORDS[GR_SCHEMES] = {"blackbg", "whitebg", "monochrome",
                                              "custom1", "custom2", "custom3"};
// Same order as the GR_SYMMAG_* indexes, because load and save pair key i with symmag[i]. Some
// keys differ only in case (symmag_O, symmag_o).
const char* const SYMMAG_KEYS[GR_SYMMAGS] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                             "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};
const char* const DEFAULT_FONTS[5] = {"Arial", "Arial", "Times New Roman", "Courier New", "Symbol"};

constexpr const char* SCREEN_SECTION = "gscreen";
constexpr int PREF_READ_MAX = 80;

bool read_pref(const char* section, const char* key, char* buf, int size)
{
    return gui_pref_get(size, section, key, nullptr, buf) != nullptr;
}

// An integer preference: false when absent or not a valid integer.
bool read_int(const char* section, const char* key, int32_t* out)
{
    char buf[PREF_READ_MAX + 1];
    if (!read_pref(section, key, buf, sizeof buf)) return false;
    char* end;
    long v = strtol(buf, &end, 10);
    // The whole text must be a number: an empty text stops at end == buf, and "12px" leaves "px"
    // behind. Either way out keeps its old value, which callers rely on to retain defaults.
    if (end == buf || *end != '\0') return false;
    *out = (int32_t)v;
    return true;
}

bool read_double(const char* section, const char* key, double* out)
{
    char buf[PREF_READ_MAX + 1];
    if (!read_pref(section, key, buf, sizeof buf)) return false;
    char* end;
    double v = strtod(buf, &end);
    if (end == buf || *end != '\0') return false;
    *out = v;
    return true;
}

bool write_int(const char* section, const char* key, int32_t v)
{
    // Room for the longest 32-bit value, "-2147483648" with 11 characters, and the terminator.
    char buf[24];
    snprintf(buf, sizeof buf, "%d", v);
    return gui_pref_set(buf, section, key) == 0;
}

// Sections count from 1 while custom schemes start at number 3, so scheme 3 uses "gschemecustom_1"
// and scheme 5 "gschemecustom_3". Callers rule out the fixed schemes first.
void custom_section(const gr_scheme* s, char* buf, size_t size)
{
    snprintf(buf, size, "gschemecustom_%d", s->number - GR_SCHEME_CUSTOM1 + 1);
}

// The value of colour field f (0 red, 1 green, 2 blue, 3 thickness).
int32_t* colour_field(gr_scheme* s, int entry, int f)
{
    gr_scheme_colour& c = s->colour[entry];
    return f == 0 ? &c.red : f == 1 ? &c.green : f == 2 ? &c.blue : &c.thick;
}

const char* const LIST_KEYS[4] = {"pen_red", "pen_green", "pen_blue", "pen_thick"};

}  // namespace

void gr_scheme_colours(gr_scheme* s, int number)
{
    // Each custom scheme starts as a copy of a fixed one: 3 takes the colours of 0, 4 of 1 and 5
    // of 2. The number must not be negative, as the remainder would then index before the table.
    int base = number % 3;
    for (int i = 0; i < GR_SCHEME_COLOURS; i++) {
        s->colour[i].red = DEFAULT_RGB[base][i][0];
        s->colour[i].green = DEFAULT_RGB[base][i][1];
        s->colour[i].blue = DEFAULT_RGB[base][i][2];
        s->colour[i].thick = i == 0 ? 0 : 1;
    }
}

void gr_scheme_defaults(gr_scheme* s, int number)
{
    // A number outside the table becomes 0, and the scheme then carries that number and name too.
    if (number < 0 || number >= GR_SCHEMES) number = 0;
    s->number = number;
    gr_scheme_colours(s, number);
    for (int32_t& m : s->symmag) m = 100;
    s->usepens = 1;
    snprintf(s->name, sizeof s->name, "%s", SCHEME_NAMES[number]);
}

// Relies on s->number to find the section and on the other fields already holding defaults, which
// remain wherever a key is absent or unreadable.
void gr_scheme_load(gr_scheme* s)
{
    if (s->number < GR_SCHEME_CUSTOM1) return;
    char section[32];
    custom_section(s, section, sizeof section);
    for (int i = 0; i < GR_SYMMAGS; i++) read_int(section, SYMMAG_KEYS[i], &s->symmag[i]);
    int32_t v;
    if (read_int(section, "usepens", &v)) s->usepens = v > 0;
    for (int f = 0; f < 4; f++) {
        char buf[PREF_READ_MAX + 1];
        // Each key holds one component for all entries, background first: "0,255" in pen_red sets
        // red of entry 0 to 0 and of entry 1 to 255, and entries 2 to 9 keep theirs.
        if (!read_pref(section, LIST_KEYS[f], buf, sizeof buf)) continue;
        const char* p = buf;
        for (int i = 0; i < GR_SCHEME_COLOURS && *p; i++) {
            char* end;
            long x = strtol(p, &end, 10);
            // Stops at the first thing that is not a number, keeping what was read before:
            // "10,,30" sets entry 0 only. Without this stop p would not advance and the rest would
            // be filled with zeros.
            if (end == p) break;
            *colour_field(s, i, f) = (int32_t)x;
            p = end;
            if (*p == ',') p++;
        }
    }
}

bool gr_scheme_save(const gr_scheme* s)
{
    // Nothing to store for a fixed scheme, which counts as success.
    if (s->number < GR_SCHEME_CUSTOM1) return true;
    char section[32];
    custom_section(s, section, sizeof section);
    bool ok = true;
    // The &= does not short-circuit, so a failed write is remembered and the remaining keys are
    // still written.
    for (int i = 0; i < GR_SYMMAGS; i++) ok &= write_int(section, SYMMAG_KEYS[i], s->symmag[i]);
    ok &= write_int(section, "usepens", s->usepens);
    for (int f = 0; f < 4; f++) {
        // Ten values of up to 11 characters and nine commas take 119 characters, so len stays
        // within the buffer.
        char buf[200];
        int len = 0;
        for (int i = 0; i < GR_SCHEME_COLOURS; i++)
            len += snprintf(buf + len, sizeof buf - (size_t)len, i ? ",%d" : "%d",
                            *colour_field(const_cast<gr_scheme*>(s), i, f));
        ok &= gui_pref_set(buf, section, LIST_KEYS[f]) == 0;
    }
    return ok;
}

void gr_screen_defaults(gr_screen_prefs* p)
{
    p->scheme = GR_SCHEME_BLACKBG;
    p->xsize = 6.0;
    p->ysize = 4.0;
    p->usegphsize = 1;
    p->dithick = 0;
    p->orvexfonts = 0;
    // Same order as DEFAULT_FONTS: general, sans, serif, mono, symbol. The first two share a
    // default face.
    char* const faces[5] = {p->fontface, p->fontfacesans, p->fontfaceserif, p->fontfacemono,
                            p->fontfacesymbol};
    for (int i = 0; i < 5; i++) snprintf(faces[i], GR_FONT_MAX + 1, "%s", DEFAULT_FONTS[i]);
}

void gr_screen_load(gr_screen_prefs* p)
{
    int32_t v;
    // Checked before storing because the number later indexes the scheme table; otherwise the
    // earlier scheme stays.
    if (read_int(SCREEN_SECTION, "scheme", &v) && v >= 0 && v < GR_SCHEMES) p->scheme = v;
    read_double(SCREEN_SECTION, "xsize", &p->xsize);
    read_double(SCREEN_SECTION, "ysize", &p->ysize);
    // Flags are reduced to 0 or 1: a stored 5 becomes 1, and 0 or a negative value becomes 0.
    if (read_int(SCREEN_SECTION, "usegphsize", &v)) p->usegphsize = v > 0;
    if (read_int(SCREEN_SECTION, "dithick", &v)) p->dithick = v > 0;
    if (read_int(SCREEN_SECTION, "orvexfonts", &v)) p->orvexfonts = v > 0;
    const char* const keys[5] = {"fontface", "fontfacesans", "fontfaceserif", "fontfacemono",
                                 "fontfacesymbol"};
    char* const faces[5] = {p->fontface, p->fontfacesans, p->fontfaceserif, p->fontfacemono,
                            p->fontfacesymbol};
    for (int i = 0; i < 5; i++) {
        char buf[PREF_READ_MAX + 1];
        // An empty stored face is ignored, so the face already set stays in use.
        if (read_pref(SCREEN_SECTION, keys[i], buf, sizeof buf) && buf[0])
            snprintf(faces[i], GR_FONT_MAX + 1, "%s", buf);
    }
}

bool gr_screen_save(const gr_screen_prefs* p)
{
    bool ok = write_int(SCREEN_SECTION, "scheme", p->scheme);
    char buf[40];
    // Sizes are stored with three decimals, so 6.12345 is saved as 6.123 and comes back as that.
    snprintf(buf, sizeof buf, "%.3f", p->xsize);
    ok &= gui_pref_set(buf, SCREEN_SECTION, "xsize") == 0;
    snprintf(buf, sizeof buf, "%.3f", p->ysize);
    ok &= gui_pref_set(buf, SCREEN_SECTION, "ysize") == 0;
    ok &= write_int(SCREEN_SECTION, "usegphsize", p->usegphsize);
    ok &= write_int(SCREEN_SECTION, "dithick", p->dithick);
    ok &= write_int(SCREEN_SECTION, "orvexfonts", p->orvexfonts);
    ok &= gui_pref_set(p->fontface, SCREEN_SECTION, "fontface") == 0;
    ok &= gui_pref_set(p->fontfacesans, SCREEN_SECTION, "fontfacesans") == 0;
    ok &= gui_pref_set(p->fontfaceserif, SCREEN_SECTION, "fontfaceserif") == 0;
    ok &= gui_pref_set(p->fontfacemono, SCREEN_SECTION, "fontfacemono") == 0;
    ok &= gui_pref_set(p->fontfacesymbol, SCREEN_SECTION, "fontfacesymbol") == 0;
    return ok;
}

void gr_prefs_init()
{
    // Must run before the loads below: it also sets each scheme's number, without which
    // gr_scheme_load could not tell a custom scheme or name its section.
    for (int i = 0; i < GR_SCHEMES; i++) gr_scheme_defaults(&g_gr_schemes[i], i);
    gr_screen_defaults(&g_gr_screen);
    for (int i = GR_SCHEME_CUSTOM1; i < GR_SCHEMES; i++) gr_scheme_load(&g_gr_schemes[i]);
    gr_screen_load(&g_gr_screen);
    gr_export_prefs_load();
}

bool gr_prefs_save()
{
    bool ok = true;
    // Starts at the first custom scheme, and a failure in one part does not keep the others from
    // being saved.
    for (int i = GR_SCHEME_CUSTOM1; i < GR_SCHEMES; i++) ok &= gr_scheme_save(&g_gr_schemes[i]);
    ok &= gr_screen_save(&g_gr_screen);
    ok &= gr_export_prefs_save();
    return ok;
}

bool gr_pref_int(const char* section, const char* key, int32_t* out)
{
    return read_int(section, key, out);
}

bool gr_pref_double(const char* section, const char* key, double* out)
{
    return read_double(section, key, out);
}

const char* gr_scheme_word(int number)
{
    return number >= 0 && number < GR_SCHEMES ? SCHEME_WORDS[number] : "";
}

const gr_scheme* gr_scheme_get(int number)
{
    // A number outside 0-5 selects the screen's scheme instead of the nearest valid one, so -1 and
    // 6 both mean the current screen scheme.
    if (number < 0 || number >= GR_SCHEMES) number = g_gr_screen.scheme;
    // The screen setting is a global that other code can change, so it is checked as well before
    // indexing. The result is never null and points into the shared table, where later changes
    // show through.
    if (number < 0 || number >= GR_SCHEMES) number = 0;
    return &g_gr_schemes[number];
}
