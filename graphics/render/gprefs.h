// Graph preference schemes: a background colour and nine pens (colour and
// thickness), marker magnifications and the use-pens flag, in six schemes
// (black background, white background, monochrome and three custom ones);
// and the screen settings of graph windows (scheme, size, fonts). Old-style
// graphs and graphs drawn with `oldpens` take their colours from a scheme.
// The custom schemes and the screen settings persist in the preference
// store (sections "gschemecustom_1" to "_3" and "gscreen").
#pragma once

#include <cstdint>

enum {
    GR_SCHEME_BLACKBG = 0,
    GR_SCHEME_WHITEBG = 1,
    GR_SCHEME_MONOCHROME = 2,
    GR_SCHEME_CUSTOM1 = 3,
    GR_SCHEME_CUSTOM2 = 4,
    GR_SCHEME_CUSTOM3 = 5,
    GR_SCHEMES = 6,
    GR_SCHEME_COLOURS = 10,   // entry 0 the background, 1-9 the pens
    GR_SYMMAGS = 8,           // symbol magnifications
    GR_SCHEME_NAME_MAX = 31,  // characters of a scheme's name
    GR_FONT_MAX = 499         // characters of a font face
};

// Indexes of the symbol magnifications.
enum {
    GR_SYMMAG_ALL = 0,
    GR_SYMMAG_O = 1,  // large circle
    GR_SYMMAG_o = 2,  // small circle
    GR_SYMMAG_S = 3,  // square
    GR_SYMMAG_T = 4,  // triangle
    GR_SYMMAG_d = 5,  // diamond
    GR_SYMMAG_p = 6,  // plus
    GR_SYMMAG_x = 7   // x
};

// One colour entry of a scheme.
struct gr_scheme_colour {
    int32_t red, green, blue;  // 0-255 (not range-checked when set)
    int32_t thick;             // line thickness; 0 for the background
};

// One scheme.
struct gr_scheme {
    int32_t number;                                // GR_SCHEME_*
    gr_scheme_colour colour[GR_SCHEME_COLOURS];    // background, pens 1-9
    int32_t symmag[GR_SYMMAGS];                    // percent, GR_SYMMAG_* order
    int32_t usepens;                               // pens carry the colours
    char name[GR_SCHEME_NAME_MAX + 1];             // "Black background" ...
};

// The screen (graph window) settings.
struct gr_screen_prefs {
    int32_t scheme;                       // GR_SCHEME_*
    double xsize, ysize;                  // inches
    int32_t usegphsize;                   // flag
    int32_t dithick;                      // flag (shown as displaythick)
    int32_t orvexfonts;                   // flag
    char fontface[GR_FONT_MAX + 1];       // the five faces
    char fontfacesans[GR_FONT_MAX + 1];
    char fontfaceserif[GR_FONT_MAX + 1];
    char fontfacemono[GR_FONT_MAX + 1];
    char fontfacesymbol[GR_FONT_MAX + 1];
};

// The scheme table, indexed by scheme number, and the screen settings.
extern gr_scheme g_gr_schemes[GR_SCHEMES];
extern gr_screen_prefs g_gr_screen;

// Fills a scheme with the defaults of its number (colours, magnifications
// 100, use pens 1, name).
void gr_scheme_defaults(gr_scheme* s, int number);
// Only the colour part of the defaults.
void gr_scheme_colours(gr_scheme* s, int number);
// A custom scheme (3-5) from and to the preference store; saving: false when
// the store could not be written.
void gr_scheme_load(gr_scheme* s);
bool gr_scheme_save(const gr_scheme* s);
void gr_screen_defaults(gr_screen_prefs* p);
void gr_screen_load(gr_screen_prefs* p);
bool gr_screen_save(const gr_screen_prefs* p);
// Start-up: defaults of all schemes and the screen, then the stored custom
// schemes and screen settings.
void gr_prefs_init();
// Saves the custom schemes and the screen settings: false on a write failure.
bool gr_prefs_save();
// The scheme word of a number ("blackbg", "whitebg", "monochrome",
// "custom1" ...), or "" for none.
const char* gr_scheme_word(int number);
// The scheme to draw with: the screen's scheme, or a given number clamped to 0-5.
const gr_scheme* gr_scheme_get(int number);

// Reading one preference value as the graph settings do: false (the value
// left as it is) when the key is absent or its text is not a valid integer
// or number (texts longer than 80 characters are not read).
bool gr_pref_int(const char* section, const char* key, int32_t* out);
bool gr_pref_double(const char* section, const char* key, double* out);
