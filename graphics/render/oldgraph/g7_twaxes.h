// What a twoway old-style graph draws besides its data: the key entries, the
// four axes with their labels, tick marks and grid lines, and the axis frame.
// The records here are the twoway drawer's option record and the axes and
// key entries it holds; the axes of the sides are numbered as the layout's
// sides: 0 top (axis t), 1 left (axis y), 2 bottom (axis x), 3 right (axis r).
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_plot.h"
#include "kernel/output/fmt_parse.h"

struct vlab_block;

enum {
    G7_TW_VARS = 20,         // y variables of a twoway graph (and their records)
    G7_TW_KEYS = 4,          // key entries
    G7_AXIS_VALUES = 25,     // values of one axis's ticks, lines or labels
    G7_KEY_TEXT_CHARS = 31,  // characters of a key text
    G7_KEY_NO_SYMBOL = 255,  // a key entry without a marker
    G7_KEY_WIDTH = 2900      // columns of a key entry's marker and line sample
};

// Drawing modes of g7_tw_decorate and g7_tw_axis.
enum {
    G7_TW_SINGLE = 1,        // one graph, no by()
    G7_TW_WHOLE_RESCALE = 2, // the whole of a by() graph with Rescale (no axes)
    G7_TW_WHOLE = 3,         // the whole of a by() graph (no axes)
    G7_TW_CELL_RESCALE = 4,  // a by() cell with its own scales: full axes
    G7_TW_CELL = 5           // a by() cell on common scales: labels on the outside edges only
};

// Axis modes of g7_twoway_opts.axis_mode and g7_tw_frame.
enum { G7_AXIS_NONE = 0, G7_AXIS_LINES = 1, G7_AXIS_BORDER = 2 };

// One key entry.
struct g7_key {
    uint8_t present;
    int32_t symbol;                        // symbol code, 255 for none
    int32_t pen;                           // default 1
    char pattern[G7_PATTERN_CHARS + 1];    // line pattern, "X" for no line
    char text[G7_KEY_TEXT_CHARS + 1];
};

// One axis.
struct g7_axis {
    int32_t nscale;                 // 0 or 2 scale() values
    double scale_values[2];
    uint8_t used, is_reversed, is_log, tick_flag, line_flag, label_flag;
    uint8_t labels_generated, ticks_generated;
    int32_t ntick, nline, nlabel;
    double* min;                    // the axis's range ends
    double* max;
    double tick_values[G7_AXIS_VALUES];
    double line_values[G7_AXIS_VALUES];
    double label_values[G7_AXIS_VALUES];
};

// The options of one twoway graph.
struct g7_twoway_opts {
    int32_t ny;                // y variables
    int32_t by_var;            // the by() variable, 0 for none
    int32_t group;             // the group being drawn
    int32_t groups;            // number of groups
    vlab_block* by_label;      // value label of the by variable
    uint8_t rescale, Rescale, sort, rbox, box;
    uint8_t axis_mode;         // G7_AXIS_NONE, _LINES, _BORDER
    uint8_t single;            // only one variable is drawn
    uint8_t junk;
    uint8_t outside[4];        // the current cell's outside edges: top, left, bottom, right
    uint8_t total, accumulate;
    int32_t gap;               // characters of the y label column
    int32_t bsize;             // size percentage of the group titles
    int32_t marker_text_pct;   // text size of text markers, percent of the plot's
    int32_t nscales;           // number of y scales
    g7_symbol symbols[G7_TW_VARS];
    g7_connect connects[G7_TW_VARS];
    int32_t pens[G7_TW_VARS];
    double ymin[G7_TW_VARS], ymax[G7_TW_VARS];
    double xmin, xmax;
    g7_axis axes[G7_SIDES];    // t, y, x, r
    g7_titles titles;
    char x_format[FMT_TEXT_BYTES], y_format[FMT_TEXT_BYTES];
    vlab_block* x_label;       // value labels of the x variable and the first y variable
    vlab_block* y_label;
    g7_key keys[G7_TW_KEYS];
    int32_t jitter, rug, density, bands, trim, psize;
    g7_plot plot;
};

// The key entries in top slots 0 and 1 (entries 1, 2 in the left and right
// halves of slot 0, entries 3, 4 of slot 1); nothing when none is present.
void g7_tw_keys(const g7_twoway_opts* opts, const g7_layout* layout);
// One axis on side s with its ticks mirrored on mirror_side (-1 none), drawn
// in the given mode: labels in slot 2 of the side, ticks across slot 4 of
// the side (and of the mirror side), grid lines across the plot region.
void g7_tw_axis(const g7_twoway_opts* opts, const g7_layout* layout, int side, int mirror_side,
                int mode);
// The axis frame around the region: mode 1 the bottom and left edges, mode
// 2 all four; nothing for mode 0 or an empty region.
void g7_tw_frame(const g7_region* inner, int axis_mode);

// The transform of axis side s onto the layout's plot region: a value v
// (natural log on a log axis) goes to trunc(slope v + intercept). 0, or -1
// when the axis's range ends give no transform (a log axis with an end that
// is not positive).
int g7_tw_axis_transform(const g7_twoway_opts* opts, const g7_layout* layout, int side,
                         double* slope, double* intercept);
// The position of v on the axis, or 0 with *ok clear when v has none (not
// positive on a log axis).
int32_t g7_tw_axis_position(const g7_axis* axis, double slope, double intercept, double v, int* ok);
