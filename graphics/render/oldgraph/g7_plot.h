// The records the old-style graph drawers share to plot one variable: its
// marker, its connection and the plot request with the ranges, the plot
// area and the observations to walk.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_region.h"

constexpr int G7_PATTERN_CHARS = 7;  // characters of a line pattern

// The marker of one plotted variable.
struct g7_symbol {
    int32_t code;          // 0 . 1 O 2 S 3 T 4 o 5 d 6 p 7 x 255 i; a variable number when is_text
    int32_t label_object;  // value-label object of a text marker's variable, 0 for none
    uint8_t is_text;       // the marker is a text (code 0: the observation number)
};

// How the points of one plotted variable are joined.
struct g7_connect {
    int32_t code;                          // 0 . 1 l 2 m 3 s 4 J 5 || 6 II 7 L
    char pattern[G7_PATTERN_CHARS + 1];    // line pattern (default "l")
};

// One variable's drawing request.
struct g7_plot {
    double ymin, ymax, xmin, xmax;  // axis ranges in data units (may be reversed)
    double wmin, wmax;              // smallest and largest usable weight of the sample
    double ay, by, ax, bx;          // row = ay v + by, column = ax u + bx (transformed values)
    g7_region region;               // the plot area; its text height sizes text markers
    g7_connect connect;             // connection
    g7_symbol symbol;               // marker
    int32_t first_obs, last_obs;    // observations to walk (1-based, inclusive)
    int32_t y_var, x_var;           // variable numbers
    int32_t x_index;                // the x variable's position in the varlist
    int32_t y2_var;                 // the variable after y_var in the varlist
    int32_t order_var;              // 0, or the work variable listing the observations in order
    int32_t jitter;                 // percent of the plot width, 0-30
    int32_t rug;                    // rug of ticks in the margin strips
    int32_t rug_top_r0, rug_top_r1;      // rows of the top rug strip
    int32_t rug_right_c0, rug_right_c1;  // columns of the right rug strip
    int32_t density;                // points per spline interval, 1-300
    int32_t bands;                  // x bands of median bands and splines, 3-200
    int32_t pen;                    // pen number
    int32_t trim;                   // longest text marker taken from a string or label
    int32_t psize;                  // marker size percentage, 5-800
    uint8_t y_log, x_log;           // natural-log axes
};
