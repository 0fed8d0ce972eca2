// Option readers shared by the graph translators (PostScript, EPS, PDF,
// printer and metafiles): integers, colours, and the pen, thickness and
// marker-size overrides of the colour scheme.
#pragma once

#include <cstdint>

struct gr_rgb;

// An integer option: 0 with *dest set (and *given, when not null, set true)
// when the option is given; 0 untouched when absent; 198 after "\"TEXT\"
// found where integer expected" when its argument is not an integer.
int gr_export_opt_int(const char* name, int min, int32_t* dest, bool* given);
// A colour option: exactly three integers (red, green, blue) separated by
// single blanks, each 0 to 255. 0 with *dest set, or 198 after "invalid rgb
// value in NAME()" or the range message of "r value", "g value" or "b value".
int gr_export_opt_colour(const char* name, int min, gr_rgb* dest);
// background_color, pen1_color to pen9_color and pen1_thick to pen9_thick
// into pens[0..9] and thick[1..9]; symmag_all rescales the seven marker
// sizes and becomes *symmag_all; symmag_O, symmag_o, symmag_S, symmag_T,
// symmag_d, symmag_p and symmag_x set one size at the common magnification.
// 0 or the return code after the message.
int gr_export_scheme_opts(gr_rgb pens[10], int32_t thick[10], int32_t* symmag_all,
                          int32_t symmag[7]);
