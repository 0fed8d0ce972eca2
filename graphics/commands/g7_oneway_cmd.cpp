// graph7 oneway: for each variable, and within it for each by() group (and
// a Total group with total), a horizontal strip with one tick per
// observation at its value (dots scattered over the strip's height with
// jitter() or a weight), labelled with the variable and group and the range
// ends, optionally with a box plot above it.
#include "graphics/commands/g7_oneway_cmd.h"

#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_boxstats.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_oneway.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Both the weight type and its program must be present. The answer decides the default jitter and
// whether each strip needs its own weight sum.
bool ow_weighted() { return g_parse.weight_type && g_parse.weight_prog; }

// Reads the options into s, which must arrive zeroed, because fields of absent options are left as
// they are. The order matters in two places: the variable count is checked before the pens are
// filled, and unused options are looked for last.
int g7_ow_options(g7_oneway_opts* s)
{
    const int n = g_parse.varlist_given ? g_parse.nvars : 0;
    if (n > G7_OW_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (n < 1) return rc_message(RC_TOO_FEW_VARS);
    if (const int rc = g7_parse_pen(s->pens, n, 1)) return rc;
    if (parse_opt_flag(&g_tok, &g_parse, "rescale", 1, 0) == 1 ||
        parse_opt_flag(&g_tok, &g_parse, "Rescale", 1, 0) == 1)
        s->range_mode = G7_OW_RANGE_RESET;
    s->box = parse_opt_flag(&g_tok, &g_parse, "box", 1, 0) == 1;
    const int jitter = parse_opt_int(&g_tok, &g_parse, "jitter", 1, 0);
    if (const int rc = parse_check_int_range(jitter, "jitter", G7_OW_JITTER_MAX, 0)) return rc;
    s->jitter = jitter;
    char name[64];
    parse_opt_text(2, "by", &g_tok, &g_parse, name, sizeof name, 1);
    if (name[0]) {
        const int by = var_unab(name);
        // var_unab hands back a failure as a negated return code.
        if (by < 0) return -by;
        s->by_var = by;
        // accumulate and total are read just when by() is given; without it they stay unread for
        // parse_opts_unused to find.
        s->accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 1, 0) == 1;
        s->total = parse_opt_flag(&g_tok, &g_parse, "total", 1, 0) == 1;
        // Variable numbers start at 1 and the dataset arrays at 0. A variable without a
        // value-label name gets a null by_label, which later makes the strip text show
        // name==value.
        const char* vl = ds_current->vlnames[by - 1];
        s->by_label = vl[0] ? vlab_find(vl) : nullptr;
    }
    if (const int rc = g7_parse_titles(&s->titles)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The range end x in the variable's display format (strings: %8.0g) on the
// label region's baseline: align -1 at its left edge, 1 at its right edge.
void g7_ow_range_end(int var, double x, int align, const g7_region* label)
{
    // Storage types up to ST_STR_MAX are strings, whose own display format does not suit a number.
    const bool str = ds_current->types[var - 1] <= ST_STR_MAX;
    fmt_format_number(str ? "%8.0g" : ds_current->formats[var - 1], x);
    // Blanks are dropped at both ends so that the visible digits, not padding, meet the region's
    // edge. Working on a copy leaves the shared format buffer unchanged.
    const char* a = fmt_result_buffer;
    while (*a == ' ') a++;
    char text[FMT_RESULT_BYTES];
    std::snprintf(text, sizeof text, "%s", a);
    for (int k = (int)std::strlen(text); k > 0 && text[k - 1] == ' '; k--) text[k - 1] = 0;
    gph_g7_place_title(label, text, align);
}

// The strip's label (variable, group) and its range ends, in pen 1.
void g7_ow_strip_labels(const g7_oneway_opts* s, int i, int64_t group_first, bool total_group)
{
    gr_graph7_pen(1);
    char text[160];
    // Without by() the strip is named by its variable alone. With by() the group comes first and
    // the variable follows if it has a label that isn't blank, giving for example "group==3,
    // Weight" or "Total, Weight".
    if (!s->by_var) {
        g7_var_label_ts(i, G7_OW_LABEL_CHARS, text);
    } else {
        if (total_group)
            std::snprintf(text, sizeof text, "Total");
        else
            g7_by_value_text(s->by_var, text, group_first, s->by_label != nullptr);
        char label[VAR_LABEL_MAX + 1];
        var_label_get(s->plot.x_var, label);
        bool blank = true;
        for (const char* c = label; *c; c++)
            if (*c != ' ') blank = false;
        if (!blank) {
            char cut[G7_OW_LABEL_CHARS + 1];
            g7_var_label_ts(i, G7_OW_LABEL_CHARS, cut);
            const size_t len = std::strlen(text);
            std::snprintf(text + len, sizeof text - len, ", %s", cut);
        }
    }
    gph_g7_place_title(&s->label_region, text, 0);
    // These are the ends after g7_ow_fix_range, so the printed numbers match the range the marks
    // are drawn on.
    g7_ow_range_end(s->plot.x_var, s->plot.xmin, -1, &s->label_region);
    g7_ow_range_end(s->plot.x_var, s->plot.xmax, 1, &s->label_region);
}

// One strip of variable i: its range, regions, labels, marks and box plot.
// 0, the Break code or the box glyph's code.
int g7_ow_strip(g7_oneway_opts* s, int i, int64_t group_first, bool total_group)
{
    g7_plot& p = s->plot;
    // A weighted strip is measured even when the common range is kept, because weight_sum must
    // belong to the strip's own observations. A single strip was already measured by
    // graph7_oneway.
    if (s->nstrips > 1 && (s->range_mode != G7_OW_RANGE_KEEP || ow_weighted())) {
        if (const int rc = g7_ow_range(&g_parse, p.x_var, p.first_obs, p.last_obs, s->range_mode,
                                       &p.xmin, &p.xmax, &s->weight_sum))
            return rc;
    }
    // The range must be final before the labels print it and the marks are placed by it.
    g7_ow_fix_range(&p.xmin, &p.xmax);
    g7_ow_strip_geometry(&s->area, s->strip_index, s->nstrips, s->box, &s->box_region,
                         &s->data_region, &s->label_region);
    g7_ow_strip_labels(s, i, group_first, total_group);
    // The labels switched to pen 1, so the variable's pen is chosen after them; all groups of one
    // variable share it.
    gr_graph7_pen(s->pens[i]);
    if (const int rc = g7_ow_marks(&g_parse, s)) return rc;
    if (!s->box) return 0;
    // The box plot reuses the strip's plot request with its region changed, so it has to follow
    // the marks. Its summary values are not used afterwards.
    p.region = s->box_region;
    p.order_var = 0;
    p.x_log = 0;
    double summary[G7_SUMMARY_VALUES];
    for (double& v : summary) v = MISSING_DOT;
    return g7_axis_boxplot(&g_parse, &p, 1, summary);
}

// The strips of every variable and group: 0 or a code.
int g7_ow_strips(g7_oneway_opts* s, const int64_t* starts, const int64_t* ends, int groups)
{
    // k counts strips across all variables: with 3 groups, the first group of the second variable
    // is strip 3.
    int k = 0;
    for (int i = 0; i < g_parse.nvars; i++) {
        s->plot.x_var = g_parse.vars[i];
        s->plot.x_index = i;
        for (int g = 0; g < groups; g++, k++) {
            s->strip_index = k;
            // With accumulate a strip starts at the first observation of the command and so takes
            // in all earlier groups. The group's own start is still passed on, because the label
            // is read from that observation.
            s->plot.first_obs = (int32_t)(s->accumulate ? g_parse.first_obs : starts[g]);
            s->plot.last_obs = (int32_t)ends[g];
            // The Total group is the last one; graph7_oneway clears s->total when it did not add
            // that group.
            const bool total_group = s->total && g == groups - 1;
            if (const int rc = g7_ow_strip(s, i, starts[g], total_group)) return rc;
        }
    }
    return 0;
}

// Stores the range left in the plot request, which with rescaling is that of the last strip drawn.
// The old results are cleared first, since g7_set_gbox adds to r().
void g7_ow_results(const g7_oneway_opts* s, const g7_region* region)
{
    res_clear_r_all();
    for (double& v : res_legacy) v = MISSING_DOT;
    res_legacy[1] = s->plot.xmin;
    res_legacy[2] = s->plot.xmax;
    g7_set_gbox(region);
    res_set_r_scalar(s->plot.xmin, "xmin", RES_VISIBLE);
    res_set_r_scalar(s->plot.xmax, "xmax", RES_VISIBLE);
}

}  // namespace

// Finds the groups, fixes the number of strips and, unless rescaling, one range for all of them,
// then lays out and draws. Nothing is opened until all counts have been checked.
int graph7_oneway()
{
    g7_region region{}, note{};
    int given = 0;
    // g7_bbox_option returns a syntax error without printing it, so the message is issued here; a
    // Break code passes through unchanged.
    if (const int rc = g7_bbox_option(&region, &note, &given))
        return rc == RC_SYNTAX ? rc_message(rc) : rc;
    g7_oneway_opts s{};
    if (const int rc = g7_ow_options(&s)) return rc;

    // One entry more than the group limit leaves room for Total.
    int64_t starts[G7_OW_GROUPS + 1], ends[G7_OW_GROUPS + 1];
    const int found =
        cmd_by_next_group(g_parse.first_obs, s.by_var, starts, ends, g_parse.last_obs, G7_OW_GROUPS);
    // A negative count is a negated return code.
    if (found < 0) return rc_message(-found);
    // Without by() the one group is the whole range: it is no group when
    // the if condition selects none of its observations.
    bool any = found > 0;
    if (s.by_var == 0) {
        any = false;
        for (int64_t i = g_parse.first_obs; i <= g_parse.last_obs && !any; i++) any = parse_obs_if_ok(i);
    }
    if (!any) {
        // An empty sample is not an error: the user gets a note, and neither the graph nor the
        // stored results are touched.
        out_print_text("no observations\n");
        return 0;
    }
    int groups = found;
    // Total is added for two or more groups; for a single group it would repeat the same strip. It
    // covers the whole observation range under the number found.
    if (found >= 2 && s.total) {
        if (found >= G7_OW_GROUPS) return rc_message(RC_TOO_MANY_VALUES);
        starts[found] = g_parse.first_obs;
        ends[found] = g_parse.last_obs;
        groups = found + 1;
    } else {
        s.total = 0;
    }
    const int n = g_parse.nvars;
    // The product is formed in 64 bits, so the limit test itself cannot overflow.
    if ((int64_t)n * groups > G7_OW_STRIPS) return rc_message(RC_TOO_MANY_VALUES);
    s.nstrips = n * groups;
    // One strip has nothing to be rescaled against, so it takes the common-range path below and is
    // measured once.
    if (s.nstrips == 1) s.range_mode = G7_OW_RANGE_KEEP;
    if (ow_weighted() && s.jitter == 0) s.jitter = G7_OW_WEIGHT_JITTER;

    if (s.range_mode == G7_OW_RANGE_KEEP) {
        for (int i = 0; i < n; i++) {
            // The first variable starts the range and the others widen it: 2 to 9 followed by 5 to
            // 20 gives 2 to 20 for all strips.
            const int mode = i == 0 ? G7_OW_RANGE_RESET : G7_OW_RANGE_EXTEND;
            if (const int rc = g7_ow_range(&g_parse, g_parse.vars[i], g_parse.first_obs,
                                           g_parse.last_obs, mode, &s.plot.xmin, &s.plot.xmax,
                                           &s.weight_sum))
                return rc;
        }
    }

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_layout_init(&layout);
    // Title strips that hold text are marked before the layout is computed, so that it can reserve
    // their space.
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (s.titles.text[g7_title_index(side, j)][0]) layout.used[side][j] = 1;
    g7_layout_compute(&region, &layout, g_set.textsize);
    gph_g7_inset(&layout.inner, &s.area, 2);
    gph_g7_scale_text(&s.area, 70);

    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    g7_place_titles(&s.titles, &layout);
    const int rc = g7_ow_strips(&s, starts, ends, groups);
    // Runs whether or not the strips succeeded, so a graph opened here is closed either way.
    // Results are stored on success alone.
    if (const int end = g7_graph_finish(began, rc)) return end;
    g7_ow_results(&s, &region);
    return g_break.pending;
}
