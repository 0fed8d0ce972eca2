// The point and line plotter of the old-style graphs: one plotted variable
// of a scatter drawn into the plot area of a g7_plot request, a marker, a
// text or a weight-sized marker at every usable observation (optionally
// jittered), the points joined by the variable's connect code (lines, lines
// that break when x goes back, stair steps, spikes and capped spikes to the
// next variable, median bands and a cubic spline through the band medians),
// and an optional rug of ticks in two margin strips.
//
// A value is usable when it is below the missing value "."; on a log axis
// it is replaced by its natural logarithm and a value that is not positive
// is unusable. A point is usable when its observation passes the command's
// if condition, its x and y are usable and, when the command has a weight,
// 0 < weight < ".". Unusable points are skipped without a message.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_plot.h"

struct parse_ctx;

enum {
    G7_MAX_BANDS = 200,         // entries of a band list
    G7_MARKER_SIZE = 166,       // grid size of an unweighted or jittered marker
    G7_MARKER_TEXT_BYTES = 64   // a text marker, NUL included
};

// Connect codes of g7_connect.
enum {
    G7_CONNECT_NONE = 0, G7_CONNECT_LINE = 1, G7_CONNECT_MEDIAN = 2, G7_CONNECT_SPLINE = 3,
    G7_CONNECT_STAIRS = 4, G7_CONNECT_SPIKE = 5, G7_CONNECT_CAPPED = 6, G7_CONNECT_BREAK = 7
};

// The band medians of "m" and "s" and the spline through them.
struct g7_band_list {
    int32_t n;                 // bands with a median (at most G7_MAX_BANDS)
    double x[G7_MAX_BANDS];    // x medians (natural logs on a log x axis)
    double y[G7_MAX_BANDS];    // y medians (natural logs on a log y axis)
    double b[G7_MAX_BANDS];    // spline coefficients of the interval from knot i:
    double c[G7_MAX_BANDS];    //   y = ((d t + c) t + b) t + y[i],
    double d[G7_MAX_BANDS];    //   t the offset from x[i]
};

// One observation of the plotted variable.
struct g7_point {
    int64_t obs;       // the observation
    double y, x;       // its values, transformed on log axes
    double w;          // its weight, 1 without one
    int32_t row, col;  // its place on the grid
};

// With a weight in ctx: wmin and wmax become the smallest and largest
// usable weight (0 < w < ".") of observations first..last that pass the if
// condition ("." and -"." when there is none). Without a weight nothing
// changes. 0 or the Break code.
int g7_plot_weight_range(parse_ctx* ctx, g7_plot* plot, int64_t first, int64_t last);

// Draws the variable: computes ay, by, ax, bx, then draws the markers, the
// lines of the connect code and the rug in the variable's pen. With a weight
// whose range saw no usable value nothing is drawn. 0, the Break code (what
// is drawn stays), or the code of a failing sort of the band computation.
// Median bands and splines copy observation numbers into the second work
// variable of graph7 (the long variable two above the kept-variable mark).
int g7_plot_points(parse_ctx* ctx, g7_plot* plot);

// The value of variable var at obs into *v (transformed when log): true
// when it is usable.
bool g7_read_value(double* v, int64_t obs, int var, bool log);
// Reads pt->obs's y, x and weight (and place, with the transform computed):
// true when the point is usable.
bool g7_plot_point_ok(parse_ctx* ctx, g7_point* pt, const g7_plot* plot);

// The text of a text marker at obs: the observation number for the marker
// "_n", else the string value or the number formatted by the variable's
// value label or display format, blanks trimmed; a string, or a number of a
// variable with a value label, is cut to trim characters.
void g7_text_marker_text(const g7_plot* plot, int64_t obs, char* out, int size);
// A text marker centred on (row, col), its baseline on the row, at the
// region's text height.
void g7_draw_text_marker(const g7_plot* plot, const char* text, int row, int col);
// A text marker in place of a marker of grid size s: its height and width
// scaled so that trim characters span about 1.5 s, centred on the column,
// its baseline 0.39 of its height below the row.
void g7_draw_weighted_text_marker(const g7_plot* plot, const char* text, int row, int col, int s);

// The medians of the x bands of a variable connected by "m" or "s" (empty
// unless first..last holds three observations at least, an order variable
// is given, the x range has extent and there are two bands at least): 0 or
// the code of a failing sort.
int g7_band_medians(parse_ctx* ctx, const g7_plot* plot, g7_band_list* out);
// The weighted median of v[0..n-1] (in order) with weights w and total W:
// at the value where the cumulative weight passes W/2, or, where it meets
// W/2 exactly, the weighted mean of the values on either side.
double g7_weighted_median(const double* v, const double* w, int n, double W);
// The natural cubic spline through (x[i], y[i]), i < n, x ascending: the
// coefficients b, c and d of each interval (second derivatives zero at both
// ends).
void g7_spline_coefficients(const double* x, const double* y, int n, double* b, double* c,
                            double* d);
// "m": the medians joined by one patterned line; "s": the spline through
// them, density points to each interval. Nothing with fewer than two bands.
void g7_draw_bands(g7_band_list* bands, const g7_plot* plot);
