// Keys, axes and the axis frame of twoway old-style graphs.
#include "graphics/render/oldgraph/g7_twaxes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/oldgraph/gr_pline.h"
#include "kernel/output/numfmt.h"

namespace {

// A line across the region: on row pos (horizontal) from column c1 to c0,
// else on column pos from row r0 to r1. The old graph's user units are its
// grid, so this is the same line as a user-unit line of the graph box.
void tw_rule(const g7_region* region, int horizontal, int pos)
{
    // A null region is how g7_tw_axis says that a side or its mirror takes no ticks, so this does
    // nothing for one.
    if (!region) return;
    if (horizontal) gr_graph7_line(pos, region->c1, pos, region->c0);
    else gr_graph7_line(region->r0, pos, region->r1, pos);
}

// Each term is halved before adding, so the sum cannot overflow; two odd terms come out one low (3
// and 5 give 1 + 2 = 3).
int32_t half_sum(int32_t a, int32_t b) { return a / 2 + b / 2; }

}  // namespace

void g7_tw_keys(const g7_twoway_opts* opts, const g7_layout* layout)
{
    int any = 0;
    for (const g7_key& k : opts->keys) any |= k.present;
    if (!any) return;
    const g7_region& row0 = layout->strip[G7_TOP][0];
    // Half the width of slot 0 splits slot 1 as well, so the right-hand entries of both slots
    // start equally far from their slot's left edge.
    const int32_t d = (row0.c1 - row0.c0) / 2;
    for (int e = 0; e < G7_TW_KEYS; e++) {
        const g7_key& key = opts->keys[e];
        if (!key.present) continue;
        // k is a copy, so halving it for this entry leaves the layout's own strip whole for the
        // next one.
        g7_region k = layout->strip[G7_TOP][e / 2];
        if (e % 2 == 0) k.c1 = k.c0 + d;
        else k.c0 = k.c0 + d;
        gr_graph7_pen(key.pen);
        const int32_t row = half_sum(k.r0, k.r1);
        // The marker is centred on the line sample: with c0 at 1000 the sample runs to 3900 and
        // the marker sits at column 2450.
        if (key.symbol != G7_KEY_NO_SYMBOL)
            gr_graph7_marker(row, half_sum(k.c0, k.c0 + G7_KEY_WIDTH), 166, key.symbol);
        if (std::strcmp(key.pattern, "X") != 0) gr_pline_line(key.pattern, row, k.c0, row, k.c0 + G7_KEY_WIDTH);
        // Back to pen 1, so that the text is not drawn in the entry's own pen.
        gr_graph7_pen(1);
        char text[G7_KEY_TEXT_CHARS + 2];
        std::snprintf(text, sizeof text, " %s", key.text);
        g_graph7.text_height = k.th;
        // Lifts the baseline off the slot's bottom row by about 0.215 of the text height: th 1000
        // gives (430 + 1) / 2 = 215 rows. The product is taken in 64 bits so that a large height
        // cannot overflow it.
        const int32_t base = k.r1 - (int32_t)(((int64_t)k.th * 430 / 1000 + 1) / 2);
        gr_graph7_text(-1, text, base, k.c0 + G7_KEY_WIDTH, 0);
    }
}

int g7_tw_axis_transform(const g7_twoway_opts* opts, const g7_layout* layout, int side,
                         double* slope, double* intercept)
{
    const g7_axis& axis = opts->axes[side];
    double lo = *axis.min, hi = *axis.max;
    if (axis.is_log) {
        // Written as a negated comparison so that a NaN end is refused along with zero and
        // negative ones.
        if (!(lo > 0) || !(hi > 0)) return -1;
        lo = std::log(lo);
        hi = std::log(hi);
    }
    const int vertical = side == G7_LEFT || side == G7_RIGHT;
    // Rows count downward, so a vertical axis puts its min at the bottom row r1. With r1 20000, r0
    // 2000 and a range of 0 to 10, the slope is -1800 and the intercept 20000, and the value 5
    // lands on row 11000. A reversed axis needs no case here, because g7_tw_scales has already
    // swapped its ends.
    const double p0 = vertical ? layout->plot.r1 : layout->plot.c0;
    const double p1 = vertical ? layout->plot.r0 : layout->plot.c1;
    *slope = (p1 - p0) / (hi - lo);
    *intercept = p0 - *slope * lo;
    return 0;
}

int32_t g7_tw_axis_position(const g7_axis* axis, double slope, double intercept, double v, int* ok)
{
    *ok = 1;
    if (axis->is_log) {
        if (!(v > 0)) {
            *ok = 0;
            return 0;
        }
        v = std::log(v);
    }
    return (int32_t)(slope * v + intercept);
}

void g7_tw_axis(const g7_twoway_opts* opts, const g7_layout* layout, int side, int mirror_side,
                int mode)
{
    const g7_axis& axis = opts->axes[side];
    if (axis.nlabel == 0 && axis.ntick == 0 && axis.nline == 0) return;
    if (mode != G7_TW_SINGLE && mode != G7_TW_CELL_RESCALE && mode != G7_TW_CELL) return;
    const int vertical = side == G7_LEFT || side == G7_RIGHT;
    double slope, intercept;
    if (g7_tw_axis_transform(opts, layout, side, &slope, &intercept)) return;
    const g7_region* strips[2] = {nullptr, nullptr};
    // With rug the top and right sides lose their own tick marks only; their labels, grid lines
    // and mirrored ticks are still drawn.
    if (!(opts->rug && (side == G7_TOP || side == G7_RIGHT))) strips[0] = &layout->strip[side][4];
    if (mirror_side != -1) strips[1] = &layout->strip[mirror_side][4];
    const char* fmt = vertical ? opts->y_format : opts->x_format;
    vlab_block* label = vertical ? opts->y_label : opts->x_label;
    const int label_side = side == G7_LEFT ? 1 : side == G7_RIGHT ? -1 : 0;
    // On common scales an inner cell edge drops its labels but keeps its ticks.
    const int show_labels = !(mode == G7_TW_CELL && !opts->outside[side]);
    int ok;
    for (int j = 0; j < axis.nlabel; j++) {
        const int32_t pos = g7_tw_axis_position(&axis, slope, intercept, axis.label_values[j], &ok);
        if (!ok) continue;
        if (show_labels) {
            fmt_number_labeled(axis.label_values[j], label, fmt);
            // This call is given a position but no value, so the value has to be formatted just
            // before it.
            gph_g7_tick_label(&layout->strip[side][2], pos, label_side);
        }
        // The ticks of a vertical axis are horizontal rules, which is why vertical is passed as
        // the horizontal flag.
        for (const g7_region* s : strips) tw_rule(s, vertical, pos);
    }
    for (int j = 0; j < axis.ntick; j++) {
        const int32_t pos = g7_tw_axis_position(&axis, slope, intercept, axis.tick_values[j], &ok);
        if (!ok) continue;
        for (const g7_region* s : strips) tw_rule(s, vertical, pos);
    }
    for (int j = 0; j < axis.nline; j++) {
        const int32_t pos = g7_tw_axis_position(&axis, slope, intercept, axis.line_values[j], &ok);
        if (ok) tw_rule(&layout->plot, vertical, pos);
    }
}

void g7_tw_frame(const g7_region* inner, int axis_mode)
{
    if (inner->r1 == inner->r0 || inner->c1 == inner->c0 || axis_mode == G7_AXIS_NONE) return;
    gr_graph7_pen(1);
    // Only the top and right edges depend on the border mode; the two lines after this block are
    // drawn for both modes.
    if (axis_mode == G7_AXIS_BORDER) {
        gr_graph7_line(inner->r0, inner->c0, inner->r0, inner->c1);
        gr_graph7_line(inner->r0, inner->c1, inner->r1, inner->c1);
    }
    gr_graph7_line(inner->r1, inner->c1, inner->r1, inner->c0);
    gr_graph7_line(inner->r1, inner->c0, inner->r0, inner->c0);
}
