// Option readers shared by the graph translators (PostScript, EPS, PDF,
// printer, metafiles, PNG and TIFF): integers, colours, and the pen,
// thickness and marker-size options of a run.
#pragma once

#include <cstdint>

struct gr_rgb;
struct gr_pen_options;

// An integer option: 0 with *dest set (and *given, when not null, set true)
// when the option is given; 0 untouched when absent; 198 after "\"TEXT\"
// found where integer expected" when its argument is not an integer.
int gr_export_opt_int(const char* name, int min, int32_t* dest, bool* given);
// A colour option: exactly three integers (red, green, blue) separated by
// single blanks, each 0 to 255. 0 with *dest set (and *given, when not null,
// set true) when given; 0 untouched when absent; 198 after "invalid rgb
// value in NAME()" or the range message of "r value", "g value" or "b value".
int gr_export_opt_colour(const char* name, int min, gr_rgb* dest, bool* given);
// Reads this run's pen and marker options into o (zeroed first):
// background_color() and pen1_color() to pen9_color() (colours as above),
// pen1_thick() to pen9_thick() (1 to 9), symmag_all() and symmag_O(),
// symmag_o(), symmag_S(), symmag_T(), symmag_d(), symmag_p(), symmag_x()
// (integers). gr_pen_options_apply lays them over a scheme's values. 0, or
// the return code after its message.
int gr_pen_options_read(gr_pen_options* o);
