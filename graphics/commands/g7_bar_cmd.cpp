// The bar chart of graph7: reads the options and the groups of the command,
// computes the y range with its nice values, lays out the margins and draws
// the y axis, the key of the variables, the group labels and the bars, then
// leaves the graph box and the axis transform as results.
#include "graphics/commands/g7_bar_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/g7_bar.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/poll.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int BAR_KEY_BOX = 570;   // columns of the shaded box of a key entry
constexpr int BAR_LABEL_CHARS = 32;

// Reads the options into a state that graph7_bar has just zeroed, so an option not looked up here
// stays off. Each lookup must come before parse_opts_unused at the end, which deals with whatever
// is left.
int g7_bar_options(g7_bar_state* s)
{
    // The count in g_parse is used only when a variable list was given; otherwise it is taken as 0
    // and refused below.
    const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
    if (nvars > G7_BAR_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (nvars < 1) return rc_message(RC_TOO_FEW_VARS);
    s->by_var = parse_opt_by_var();
    // Accumulate and totals only make sense over groups, so without by() they are not looked up
    // and remain for the unused-options check.
    if (s->by_var) {
        s->accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 2, 0) == 1;
        s->totals = parse_opt_flag(&g_tok, &g_parse, "totals", 1, 0) == 1;
    }
    s->axis = parse_opt_flag(&g_tok, &g_parse, "axis", 2, 1) == 1;
    s->means = parse_opt_flag(&g_tok, &g_parse, "means", 1, 0) == 1;
    // Stacking needs at least two variables and is not looked up together with means.
    if (!s->means && nvars >= 2) s->stack = parse_opt_flag(&g_tok, &g_parse, "stack", 2, 0) == 1;
    g7_parse_titles(&s->titles);
    if (const int rc = g7_parse_pen(s->pen, nvars, 1)) return rc;
    static const int32_t cycle[4] = {2, 0, 3, 1};
    // Default shadings repeat after four variables: five variables get 2, 0, 3, 1, 2. They are set
    // first so that the shading option works on a filled array.
    for (int v = 0; v < nvars; v++) s->shading[v] = cycle[v % 4];
    if (const int rc = g7_parse_shading(s->shading, nvars)) return rc;
    // The gap defaults to 8 and ends up as label_chars of the layout, so it sets the room for the
    // y labels, not the space between bars.
    s->gap = parse_opt_int(&g_tok, &g_parse, "gap", 1, 8);
    if (const int rc = parse_check_int_range(s->gap, "gap", 10, 1)) return rc;
    // The default -1 means not given; graph7_bar replaces it once the number of groups is known.
    s->alt = parse_opt_flag(&g_tok, &g_parse, "alt", 2, -1);

    if (const int rc = g7_parse_yaxis(&s->yaxis)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The y range and the final tick, line and label lists.
void g7_cat_yscale(g7_bar_state* s)
{
    g7_bar_zero_rule(s);
    g7_cat_widen(s);
    // The axis slope divides by ymin - ymax, so a flat range must be opened first: 0 to 0 becomes
    // 0 to 1.
    if (s->ymax == s->ymin) s->ymax = 2 * s->ymax + 1;
    g7_cat_nice_lists(s);
}

void g7_bar_layout(g7_layout* layout, const g7_bar_state* s, int nvars, const g7_region* region)
{
    g7_layout_init(layout);
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (s->titles.text[g7_title_index(side, j)][0]) layout->used[side][j] = 1;
    // These strips are reserved with or without titles: top 1 for the key, left 2 for the y
    // labels, left 4 for the ticks and bottom 2 for the group labels. More than two variables add
    // a second key row, and alt a second row of group labels.
    layout->used[G7_TOP][1] = 1;
    layout->used[G7_LEFT][2] = 1;
    layout->used[G7_LEFT][4] = 1;
    layout->used[G7_BOTTOM][2] = 1;
    if (nvars > 2) layout->used[G7_TOP][0] = 1;
    if (s->alt) layout->used[G7_BOTTOM][1] = 1;
    layout->label_chars = s->gap;
    g7_layout_compute(region, layout, g_set.textsize);
    // Moves the top of the inner box up to the top of the plot. It must follow g7_layout_compute,
    // which fills in both regions.
    layout->inner.r0 = layout->plot.r0;
}

// The row of text centred in a strip.
int32_t bar_text_row(const g7_region* strip)
{
    // Rows grow downwards, so the text sits above the strip's bottom by half of 43 percent of its
    // height: a height of 1000 gives 215. The product is taken in 64 bits so that a large height
    // cannot overflow.
    return strip->r1 - (int32_t)(((int64_t)strip->th * 430 / 1000 + 1) / 2);
}

void g7_cat_axes(const g7_bar_state* s, const g7_layout* layout, int nvars)
{
    const g7_region& in = layout->inner;
    g7_place_titles(&s->titles, layout);
    gr_graph7_pen(1);
    if (s->axis) {
        // The horizontal axis lies at y = 0 when the range crosses it, at the bottom when no value
        // is negative and at the top when none is positive.
        const int32_t row = s->ymin >= 0 ? in.r1 : s->ymax <= 0 ? in.r0 : g7_bar_row(s, 0);
        gr_graph7_line(in.r0, in.c0, in.r1, in.c0);
        gr_graph7_line(row, in.c0, row, in.c1);
    }
    const g7_yaxis& y = s->yaxis;
    const g7_region* ticks = &layout->strip[G7_LEFT][4];
    for (int i = 0; i < y.tick_count; i++) gph_g7_rule(ticks, 1, g7_bar_row(s, y.ticks[i]));
    for (int i = 0; i < y.label_count; i++) {
        const int32_t row = g7_bar_row(s, y.labels[i]);
        // Neither this call nor the tick label call passes the text between them, so the label
        // relies on the number formatted last; keep this ahead of gph_g7_tick_label.
        fmt_format_number("%8.0g", y.labels[i]);
        gph_g7_rule(ticks, 1, row);
        gph_g7_tick_label(&layout->strip[G7_LEFT][2], row, 1);
    }
    for (int i = 0; i < y.line_count; i++) gph_g7_rule(&in, 1, g7_bar_row(s, y.lines[i]));

    // A top title in a strip the key would use wins, and the key is left out. The outer strip
    // matters only when the key has two rows.
    if (s->titles.text[g7_title_index(G7_TOP, 1)][0]) return;
    if (nvars > 2 && s->titles.text[g7_title_index(G7_TOP, 0)][0]) return;
    // The first row takes two entries, or three from five variables on: four variables split 2 and
    // 2, five split 3 and 2. Up to two variables use just the strip nearest the plot. Both rows
    // use the same column width.
    const int k = nvars > 4 ? 3 : 2;
    const g7_region& first = layout->strip[G7_TOP][nvars > 2 ? 0 : 1];
    const int32_t w = (first.c1 - first.c0) / k;
    for (int i = 0; i < nvars; i++) {
        const g7_region& row = i < k ? first : layout->strip[G7_TOP][1];
        const int32_t left = row.c0 + (i < k ? i : i - k) * w;
        gr_graph7_pen(s->pen[i]);
        gr_graph7_box(s->shading[i], row.r0, left, row.r1, left + BAR_KEY_BOX);
        gr_graph7_pen(1);
        char label[BAR_LABEL_CHARS + 8];
        char text[BAR_LABEL_CHARS + 10];
        g7_var_label_ts(i, BAR_LABEL_CHARS, label);
        std::snprintf(text, sizeof text, " %s", label);
        g_graph7.text_height = row.th;
        gr_graph7_text(-1, text, bar_text_row(&row), left + BAR_KEY_BOX, 0);
    }
}

// The bars of every group, Break polled before each bar: 0, or the Break code.
int g7_bar_draw(g7_bar_state* s, const g7_layout* layout, int nvars, const int64_t* firsts)
{
    const g7_region& in = layout->inner;
    // Integer division gives every group the same width; columns left over stay empty at the
    // right.
    const int32_t W = (in.c1 - in.c0) / s->ngroups;
    const int32_t bw = g7_bar_width(W, s->stack ? 1 : nvars);
    double base_value = 0;
    // Also fills base_value, which g7_bar_spans needs below, so it must run before the loop.
    const int32_t base_row = g7_bar_base(s, &in, &base_value);
    for (int g = 0; g < s->ngroups; g++) {
        s->cell = in;
        s->cell.c0 = in.c0 + g * W;
        s->cell.c1 = in.c0 + (g + 1) * W;
        g7_cat_group_label(s, layout, g, firsts[g]);
        double lo[G7_BAR_VARS], hi[G7_BAR_VARS];
        g7_bar_spans(s, nvars, g, base_value, lo, hi);
        // Bars start a quarter of a bar width inside the cell.
        int32_t left = s->cell.c0 + bw / 4, c0 = left;
        for (int v = 0; v < nvars; v++) {
            // Leaving here keeps the graph open; graph7_bar hands the code to g7_graph_finish.
            if (const int rc = poll_step()) return rc;
            // Stacked pieces keep the column of the first variable, while bars side by side each
            // move one width on. With a cell at 1000 and a width of 400, they start at 1100, 1500
            // and 1900.
            if (v == 0 || !s->stack) {
                c0 = left;
                left += bw;
            }
            // A stacked piece runs between its own two ends; other bars all start from the common
            // base row.
            const int32_t ra = s->stack ? g7_bar_row(s, lo[v]) : base_row;
            const int32_t rb = g7_bar_row(s, hi[v]);
            gr_graph7_pen(s->pen[v]);
            gr_graph7_box(s->shading[v], ra, c0, rb, c0 + bw);
        }
    }
    return g_break.pending;
}

void g7_bar_results(const g7_bar_state* s, const g7_region* region, const g7_layout* layout)
{
    res_clear_r_all();
    g7_set_gbox(region);
    g7_set_dbox(&layout->plot);
    const g7_region& p = layout->plot;
    // The results describe the map row = ay * y + by over the plot region. With y from 0 to 10 and
    // rows 1000 (top) to 6000 (bottom), ay is -500 and by 6000, so y = 10 gives row 1000. Likewise
    // ax and bx map 0 to 1 onto the plot's columns.
    const double ay = (double)(p.r0 - p.r1) / (s->ymax - s->ymin);
    const double values[8] = {s->ymin, s->ymax, 0, 1, ay, p.r1 - s->ymin * ay,
                              (double)(p.c1 - p.c0), (double)p.c0};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; i++) {
        res_set_r_scalar(values[i], names[i], RES_VISIBLE);
        // The legacy results count from 1, so slot 0 is not written.
        res_legacy[i + 1] = values[i];
    }
}

}  // namespace

static void g7_parse_yaxis_list(const char* word, int min_abbrev, int32_t* flag, int32_t* count,
                                double* values);

// The y-axis options: yscale(lo,hi) (both or neither) and the ytick, yline
// and ylabel lists.
int g7_parse_yaxis(g7_yaxis* y)
{
    y->scale[0] = y->scale[1] = MISSING_DOT;
    char text[512];
    if (parse_opt_text_short(2, "yscale", &g_tok, &g_parse, text, sizeof text)) {
        const int found = parse_opt_last;
        if (text[0] && found > 0) {
            double v[2] = {MISSING_DOT, MISSING_DOT};
            const int n = g7_read_list(text, found, v, 1, 2, NUMLIST_MISSING_OK);
            // The list reader accepts one value, but a scale needs both ends, so a single number
            // is a syntax error. A count of 0 means the list was bad and its option is already
            // marked.
            if (n != 0 && n != 2) return rc_message(RC_SYNTAX);
            y->scale_count = n;
            if (n == 2) {
                y->scale[0] = v[0];
                y->scale[1] = v[1];
            }
        }
    }
    g7_parse_yaxis_list("tick", 2, &y->tick_flag, &y->tick_count, y->ticks);
    g7_parse_yaxis_list("line", 3, &y->line_flag, &y->line_count, y->lines);
    g7_parse_yaxis_list("label", 3, &y->label_flag, &y->label_count, y->labels);
    return 0;
}

// Returns the number of groups, 0 after saying there are no observations, or a negated return
// code; graph7_bar turns the sign back.
int g7_cat_groups(g7_bar_state* s, int64_t* firsts, int64_t* lasts)
{
    int n = cmd_by_next_group(g_parse.first_obs, s->by_var, firsts, lasts, g_parse.last_obs,
                              G7_BAR_GROUPS);
    if (n < 0) return -rc_message(-n);
    if (n == 0) {
        out_printf("no observations\n");
        return 0;
    }
    // The total is one more group spanning the whole observation range, so it needs a free slot
    // and is refused when the groups already fill G7_BAR_GROUPS.
    if (n >= 2 && s->totals) {
        if (n >= G7_BAR_GROUPS) return -rc_message(RC_TOO_MANY_VALUES);
        firsts[n] = g_parse.first_obs;
        lasts[n] = g_parse.last_obs;
        n++;
    } else {
        // Cleared for a single group, since the label code takes the last group as the total
        // whenever this is set.
        s->totals = 0;
    }
    s->ngroups = n;
    return n;
}

// Reads the parenthesised list of the option just found (its text in text)
// as a real numlist of lo..hi values: the count, or 0 with the option
// marked incorrectly specified when the list is wrong.
int g7_read_list(const char* text, int found, double* values, int lo, int hi, int flags)
{
    tok_state work;
    const int n = numlist_reals(values, lo, hi, 0, 0, text, nullptr, flags, &work);
    if (n >= 0) return n;
    // Option positions count from 1, the marks from 0. The caller sees only a count of 0, so the
    // mark is what carries the error on.
    if (found > 0) g_parse.opt_marks[found - 1] = OPT_MATCHED;
    return 0;
}

// The y word (tick, line, label) as a bare flag, or with 1 to 25 numbers.
static void g7_parse_yaxis_list(const char* word, int min_abbrev, int32_t* flag, int32_t* count,
                                double* values)
{
    char name[16];
    std::snprintf(name, sizeof name, "y%s", word);
    *count = 0;
    *flag = parse_opt_flag(&g_tok, &g_parse, name, min_abbrev, 0) == 1;
    // A bare word such as ytick sets the flag and leaves the count at 0; only without it is a list
    // in parentheses looked for.
    if (*flag) return;
    char text[512];
    if (!parse_opt_text_short(min_abbrev, name, &g_tok, &g_parse, text, sizeof text)) return;
    const int found = parse_opt_last;
    if (!text[0]) return;
    *count = g7_read_list(text, found, values, 1, G7_YAXIS_VALUES, 0);
}

void g7_cat_group_label(const g7_bar_state* s, const g7_layout* layout, int g, int64_t first_obs)
{
    if (s->ngroups <= 1) return;
    int slot = 2;
    // With alt, groups 1, 3, 5 and so on, counted from 0, move to the other label row so that
    // neighbours do not collide. A bottom title in that row takes precedence, and these groups
    // then go unlabelled.
    if (s->alt && g % 2 == 1) {
        if (s->titles.text[g7_title_index(G7_BOTTOM, 1)][0]) return;
        slot = 1;
    }
    char text[64];
    if (s->totals && g == s->ngroups - 1) std::snprintf(text, sizeof text, "Total");
    else g7_by_value_text(s->by_var, text, first_obs, 1);
    const g7_region& strip = layout->strip[G7_BOTTOM][slot];
    gr_graph7_pen(1);
    g_graph7.text_height = strip.th;
    // Halving before adding keeps the sum of the two columns within 32 bits.
    gr_graph7_text(0, text, bar_text_row(&strip), s->cell.c0 / 2 + s->cell.c1 / 2, 0);
}


int graph7_bar()
{
    g7_region region{}, note{};
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given)) return rc;
    static g7_bar_state s;
    // The state is static and still holds the previous graph's values, so it is cleared before the
    // options are read.
    s = g7_bar_state{};
    if (const int rc = g7_bar_options(&s)) return rc;
    const int nvars = g_parse.nvars;

    int64_t firsts[G7_BAR_GROUPS + 1], lasts[G7_BAR_GROUPS + 1];
    const int n = g7_cat_groups(&s, firsts, lasts);
    // A negative n becomes its positive return code, and 0 ends the command without an error.
    if (n <= 0) return -n;
    // Counts the total group as well, and one bar per variable even when they are stacked.
    s.nbars = n * nvars;
    if (s.nbars > G7_BAR_MAX) return rc_message(RC_TOO_MANY_VALUES);
    if (s.alt == -1) s.alt = n > 7 ? 1 : 0;

    if (const int rc = g7_bar_values(&s, nvars, g_parse.vars, firsts, lasts)) return rc;
    g7_cat_yscale(&s);

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_bar_layout(&layout, &s, nvars, &region);
    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    const g7_region& in = layout.inner;
    // Maps ymin to the bottom row r1 and ymax to the top row r0. The range must be final and the
    // layout computed before this, and both values set before the axes and bars are drawn.
    s.slope = (double)(in.r1 - in.r0) / (s.ymin - s.ymax);
    s.intercept = in.r1 - s.ymin * s.slope;
    g7_cat_axes(&s, &layout, nvars);
    const int rc = g7_bar_draw(&s, &layout, nvars, firsts);
    // Called even when drawing stopped on Break, so that a graph begun here is also ended; the
    // results are stored only after it succeeds.
    if (const int end = g7_graph_finish(began, rc)) return end;
    g7_bar_results(&s, &region, &layout);
    return g_break.pending;
}
