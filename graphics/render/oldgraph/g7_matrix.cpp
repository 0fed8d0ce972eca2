// The scatter-plot matrix of the old-style graphs: ranges, margins and
// diagonal labels.
#include "graphics/render/oldgraph/g7_matrix.h"

#include <cmath>
#include <cstring>
#include <string>

#include "graphics/commands/natscale.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/expr.h"

namespace {

// text without the blanks around it, into out.
void trim_copy(const char* a, const char* b, char* out)
{
    while (a < b && *a == ' ') a++;
    while (b > a && b[-1] == ' ') b--;
    // The second loop in turn stops at a, so text of blanks alone copies 0 bytes and leaves out
    // empty. out must hold b - a + 1 bytes and must not overlap the source.
    std::memcpy(out, a, (size_t)(b - a));
    out[b - a] = 0;
}

}  // namespace

void g7_matrix_scale(g7_var_scale* s, int label)
{
    // g7_matrix_ranges seeds min with MISSING_DOT, so a variable without values still has it here.
    // The negated comparison also takes a NaN minimum.
    if (!(s->min < MISSING_DOT)) {
        s->min = -1;
        s->max = 1;
    }
    // Equal ends would give a step of 0. Adding 1 is lost to rounding at large magnitudes, so half
    // the magnitude is added then: 1e20 to 1e20 becomes 1e20 to 1.5e20.
    if (s->min == s->max) {
        s->max = s->max + 1;
        if (s->max == s->min) s->max = s->max + std::fabs(s->max) / 2;
    }
    // The range is only widened to the nice values, so both the data and the axis values stay
    // inside min and max.
    if (label == G7_MATRIX_LABEL_NICE) {
        s->count = gph_g7_nice_scale(s->min, s->max, &s->first, &s->last, &s->step);
        if (s->first < s->min) s->min = s->first;
        if (s->last > s->max) s->max = s->last;
        return;
    }
    // Otherwise the two ends are the axis values: a range of 2 to 10 gives first 2, last 10, step
    // 8 and count 2.
    s->first = s->min;
    s->last = s->max;
    s->step = s->max - s->min;
    s->count = 2;
}

int g7_matrix_ranges(parse_ctx* ctx, const int32_t* vars, int n, int64_t first, int64_t last,
                     int label, g7_var_scale* scales)
{
    // The reversed start range lets the first value read set both ends.
    for (int j = 0; j < n; j++) {
        scales[j].min = MISSING_DOT;
        scales[j].max = -MISSING_DOT;
    }
    bool any = false;
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        if (ctx && !parse_obs_if_ok_ctx(ctx, obs)) continue;
        for (int j = 0; j < n; j++) {
            double v;
            // A missing value skips this variable alone; the observation still counts for the
            // others.
            if (!g7_read_value(&v, obs, vars[j], false)) continue;
            any = true;
            if (v < scales[j].min) scales[j].min = v;
            if (v > scales[j].max) scales[j].max = v;
        }
    }
    // The error needs every variable to be empty. A single empty one gets -1 to 1 from
    // g7_matrix_scale.
    if (!any) return RC_NO_OBS;
    for (int j = 0; j < n; j++) g7_matrix_scale(&scales[j], label);
    return 0;
}

void g7_matrix_layout(const g7_matrix_opts* opts, int n, g7_layout* layout,
                      const g7_region* region, int textsize)
{
    g7_layout_init(layout);
    // The strips shrink as variables are added, by a / d: two variables take 3/4, giving 66 for
    // labels and 34 for ticks; four take 2/4, giving 44 and 23.
    const int a = n == 2 ? 3 : 2, d = n == 2 ? 4 : n;
    const int32_t labels = (a * 176 / d + 1) / 2, ticks = (a * 90 / d + 1) / 2;
    for (int s = 0; s < G7_SIDES; s++) {
        layout->size_pct[s][2] = labels;
        layout->size_pct[s][4] = ticks;
        // With half the cells above the diagonal are left out, so axis values go on the bottom and
        // left sides alone.
        const bool used = opts->label != G7_MATRIX_LABEL_NONE &&
                          (!opts->half || s == G7_BOTTOM || s == G7_LEFT);
        layout->used[s][2] = layout->used[s][4] = used ? 1 : 0;
        for (int j = 0; j < 2; j++)
            if (opts->titles.text[g7_title_index(s, j)][0]) layout->used[s][j] = 1;
    }
    g7_layout_compute(region, layout, textsize);
}

void g7_split_label(const char* text, char* first, char* second)
{
    const int len = (int)std::strlen(text);
    int cut = -1;
    // The search runs outward from the middle and tests the right side first. In "ab cd ef" it
    // starts at index 3, finds the blank at 2 on the next step and splits into "ab" and "cd ef".
    // Empty text starts at -1 and skips the loop.
    for (int r = (len + 1) / 2 - 1, l = r; r >= 0 && r < len && cut < 0; r++, l--) {
        if (text[r] == ' ') cut = r;
        else if (l >= 0 && text[l] == ' ') cut = l;
    }
    if (cut < 0) {
        trim_copy(text, text + len, first);
        second[0] = 0;
        return;
    }
    trim_copy(text, text + cut, first);
    trim_copy(text + cut + 1, text + len, second);
}

void g7_matrix_diag_text(const g7_region* g, const char* label)
{
    char text[G7_DIAG_LABEL_CHARS + 8];
    const int len = (int)strnlen(label, G7_DIAG_LABEL_CHARS);
    trim_copy(label, label + len, text);

    // Rounded 110 percent, so a height of 100 gives 110. The product is taken in 64 bits to keep
    // it from overflowing.
    const int32_t H = (int32_t)(((int64_t)g->th * 220 / 100 + 1) / 2);
    const int32_t W = (int32_t)(((int64_t)g->tw * 220 / 100 + 1) / 2);
    // b is the lower edge of one line centred in the area, and o lifts the text from that edge by
    // about 21.5 percent of H. Halving before adding keeps the sums in range.
    const int32_t b = g->r0 / 2 + g->r1 / 2 + H / 2;
    const int32_t o = (int32_t)(((int64_t)H * 430 / 1000 + 1) / 2);
    const int32_t c = g->c0 / 2 + g->c1 / 2;
    const int vertical = g->vertical ? 1 : 0;

    const int32_t kept_h = g_graph7.text_height, kept_w = g_graph7.text_width;
    const int32_t kept_old = g_stroke.old_width;
    // The text is measured with the enlarged width in g_stroke.old_width, which is put back at
    // once.
    g_stroke.old_width = W;
    const int width = gr_stroke_text_width(text);
    g_stroke.old_width = kept_old;
    // Turned text swaps the two sizes.
    g_graph7.text_height = vertical ? W : H;
    g_graph7.text_width = vertical ? H : W;
    gr_graph7_pen(1);

    // The limit is the column span divided by 1.05: in a span of 1050, text of width 1000 or more
    // goes on two lines.
    if (width < (int32_t)(((int64_t)g->c1 - g->c0) * 200 / 105 + 1) / 2) {
        if (vertical) gr_graph7_text(0, text, b / 2 + g->r0 / 2, g->c1 - o, 1);
        else gr_graph7_text(0, text, b - o, c, 0);
    } else {
        char one[sizeof text], two[sizeof text];
        g7_split_label(text, one, two);
        // Each line moves by 65 percent of H: with H 110, gap is 55 + 17 = 72.
        const int32_t gap = H / 2 + (H * 30 / 100 + 1) / 2;
        if (vertical) {
            gr_graph7_text(0, one, (b - gap) / 2 + g->r0 / 2, g->c1 - o, 1);
            if (two[0]) gr_graph7_text(0, two, (b + gap) / 2 + g->r0 / 2, g->c1 - o, 1);
        } else {
            gr_graph7_text(0, one, b - gap - o, c, 0);
            if (two[0]) gr_graph7_text(0, two, b + gap - o, c, 0);
        }
    }
    // The text size is shared drawing state, so the caller's values are put back.
    g_graph7.text_height = kept_h;
    g_graph7.text_width = kept_w;
}
