// Oneway strip graphs of the old-style graphs: the state of the drawer, the
// geometry of one strip (box, data and label regions), the range of a
// strip's values, the column of a value and the ticks or dots of the
// observations. The command side (graphics/commands/g7_oneway_cmd.cpp)
// reads the options, walks the groups and draws the labels.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_plot.h"
#include "graphics/render/oldgraph/g7_region.h"

struct parse_ctx;

enum {
    G7_OW_VARS = 20,         // variables of one command
    G7_OW_GROUPS = 52,       // runs of equal by-values
    G7_OW_STRIPS = 60,       // strips (variables times groups)
    G7_OW_JITTER_MAX = 20,   // jitter(): dots per observation
    G7_OW_WEIGHT_JITTER = 3, // jitter taken with a weight and no jitter()
    G7_OW_DOT_SIZE = 166,    // size of a dot (marker symbol 0)
    G7_OW_BLOCK_PCT = 353,   // rows of a strip's block, percent of the text height
    G7_OW_BOX_BLOCK_PCT = 483,
    G7_OW_LABEL_CHARS = 40   // characters of a variable label
};

// range_mode: keep the common range, compute a strip's own, or widen it.
enum { G7_OW_RANGE_KEEP = 0, G7_OW_RANGE_RESET = 1, G7_OW_RANGE_EXTEND = 2 };

// The drawer's state for one command.
struct g7_oneway_opts {
    int32_t nstrips;           // variables times groups
    int32_t strip_index;       // the strip being drawn
    int32_t range_mode;        // G7_OW_RANGE_*
    int32_t by_var;            // the by variable, 0 without by()
    const void* by_label;      // value labels of the by variable, null for none
    int32_t box;               // a box plot above each strip
    int32_t jitter;            // dots per observation, 0: one vertical tick
    int32_t pens[G7_OW_VARS];
    double weight_sum;         // usable weights of the current strip
    uint8_t accumulate;        // a group's strip starts at the sample's first observation
    uint8_t total;             // a Total group after the groups
    g7_titles titles;
    g7_plot plot;              // xmin, xmax, region (box), first_obs, last_obs, x_var, x_index
    g7_region area;            // the strip area
    g7_region box_region, data_region, label_region;
};

// The regions of strip k of n in area (the text of a crowded strip shrinks):
// with box the box region first, then the data and label regions.
void g7_ow_strip_geometry(const g7_region* area, int k, int n, int box, g7_region* box_region,
                          g7_region* data_region, g7_region* label_region);
// A range with equal ends becomes [min, min + 1]; when that is still equal,
// the maximum becomes 2 min for a positive minimum and min/2 otherwise.
void g7_ow_fix_range(double* xmin, double* xmax);
// The column of v on the data region: xmin at c0, xmax at c1, truncated.
int32_t g7_ow_column(double v, double xmin, double xmax, int32_t c0, int32_t c1);
// Dots of one observation of weight w: truncation of
// w/weight_sum*nobs*jitter when 0 < w < missing, else 0.
int32_t g7_ow_weight_dots(double w, double weight_sum, int64_t nobs, int32_t jitter);
// Sums the usable weights of var over first..last into weight_sum and, with
// mode 1 (starting empty) or 2, widens the range by the admitted values.
// Returns the pending Break code.
int g7_ow_range(parse_ctx* ctx, int var, int64_t first, int64_t last, int mode, double* xmin,
                double* xmax, double* weight_sum);
// The value of var at obs; a string variable has none (missing).
double g7_ow_value(int var, int64_t obs);
// The ticks (jitter 0) or dots of the strip's observations on the data
// region, in the current pen: the pending Break code.
int g7_ow_marks(parse_ctx* ctx, const g7_oneway_opts* s);
