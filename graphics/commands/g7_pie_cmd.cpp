// graph7 pie: one slice per variable sized by its sum over the sample, a key
// of shades, percentages and labels, and with by() one pie per group (and a
// Total pie with totals) in a grid of cells.
#include "graphics/commands/g7_pie_cmd.h"

#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_pie.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The by variable of by(varname): its number, 0 when absent, or minus the
// lookup's code.
int g7_pie_by_var()
{
    char name[64];
    parse_opt_text(2, "by", &g_tok, &g_parse, name, sizeof name, 1);
    if (!name[0]) return 0;
    return var_unab(name);
}

// Reads by() first, because accumulate, totals and bsize() are looked up only under it; without
// by() they stay unread when parse_opts_unused ends the parsing. Returns 0 or a return code.
int g7_pie_options(g7_pie_state* s)
{
    const int n = g_parse.varlist_given ? g_parse.nvars : 0;
    // The bound has to hold before any drawing: g7_pie_key has G7_PIE_VARS rows for the labels.
    if (n > G7_PIE_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (n < 2) return rc_message(RC_TOO_FEW_VARS);
    const int by = g7_pie_by_var();
    if (by < 0) return -by;
    s->by_var = by;
    if (by) {
        s->accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 2, 0);
        s->totals = parse_opt_flag(&g_tok, &g_parse, "totals", 1, 0);
        // Variables are numbered from 1 and vlnames from 0. With no label attached by_labels is
        // null, and g7_pie_groups then asks for titles of the form "name==value".
        const char* vl = ds_current->vlnames[by - 1];
        s->by_labels = vl[0] ? vlab_find(vl) : nullptr;
        if (const int rc = g7_parse_size_pct('b', &s->title_size, 90, 1)) return rc;
    }
    if (const int rc = g7_parse_titles(&s->titles)) return rc;
    if (const int rc = g7_parse_pen(s->pen, n, 1)) return rc;
    // The defaults go in first, since an absent shading() leaves the array as it finds it.
    g7_pie_default_shadings(s->shading, n);
    if (const int rc = g7_parse_shading(s->shading, n)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The value of variable v at obs; strings count as missing.
double pie_value(int v, int64_t obs)
{
    if (ds_current->types[v - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num(obs, ds_current, v);
}

// Replaces s->share with the weighted sums of first..last and lets g7_pie_finish_shares complete
// them. Values 2 and 3 with weights 1 and 4 add up to 2*1 + 3*4 = 14. Returns 0, or the Break
// code.
int g7_pie_sums(g7_pie_state* s, int64_t first, int64_t last)
{
    const int n = g_parse.nvars;
    for (int i = 0; i < n; i++) s->share[i] = 0;
    const bool weighted = g_parse.weight_type && g_parse.weight_prog;
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        if (g_parse.if_prog && !parse_obs_if_ok(obs)) continue;
        double w = 1;
        if (weighted) {
            w = expr_eval(&g_parse, g_parse.weight_prog, obs);
            // A missing, zero or negative weight drops the observation for all variables.
            if (is_missing(w) || w <= 0) continue;
        }
        for (int i = 0; i < n; i++) {
            const double x = pie_value(g_parse.vars[i], obs);
            // A missing value leaves out this variable alone; the others still take theirs from
            // the observation.
            if (!is_missing(x)) s->share[i] += x * w;
        }
    }
    g7_pie_finish_shares(s, n);
    return g_break.pending;
}

// The titles and the key with each variable's share of the whole sample.
void g7_pie_key(const g7_pie_state* s, const g7_layout* layout)
{
    g7_place_titles(&s->titles, layout);
    char labels[G7_PIE_VARS][G7_PIE_LABEL_CHARS + 1];
    for (int i = 0; i < g_parse.nvars; i++) g7_var_label_ts(i, G7_PIE_LABEL_CHARS, labels[i]);
    g7_pie_draw_key(s, g_parse.nvars, labels);
}

// Draws the pies of the groups: 0 or the pending Break code.
int g7_pie_groups(g7_pie_state* s, const int64_t* starts, const int64_t* ends)
{
    const int n = g_parse.nvars;
    for (int g = 0; g < s->groups; g++) {
        // A single pie fills the whole pie area and gets no title.
        g7_region area = s->pie_area;
        if (s->groups >= 2) {
            g7_region cell;
            // Cells count from 1, groups from 0.
            gph_g7_subregion(&cell, &s->pie_area, s->totals, g + 1, s->groups, nullptr);
            g7_layout cl;
            g7_layout_init(&cl);
            // The title strip is reserved before the layout is computed, so that cl.plot leaves
            // room for the title placed below.
            cl.used[G7_TOP][1] = 1;
            cl.size_pct[G7_TOP][1] = s->title_size;
            g7_layout_compute(&cell, &cl, g_set.textsize);
            char title[80];
            if (s->totals && g == s->groups - 1)
                std::snprintf(title, sizeof title, "Total");
            else
                g7_by_value_text(s->by_var, title, starts[g], s->by_labels != nullptr);
            gr_graph7_pen(1);
            gph_g7_place_title(&cl.strip[G7_TOP][1], title, -1);
            area = cl.plot;
        }
        // With accumulate, groups at 1-10, 11-25 and 26-30 are summed over 1-10, 1-25 and 1-30.
        const int64_t first = s->accumulate ? starts[0] : starts[g];
        // This overwrites the whole-sample shares, so the key has to be drawn before the first
        // group.
        if (const int rc = g7_pie_sums(s, first, ends[g])) return rc;
        if (const int rc = g7_pie_slices(&area, s, n)) return rc;
    }
    return 0;
}

}  // namespace

int graph7_pie()
{
    g7_pie_state s{};
    g7_region region, note;
    int given = 0;
    // A syntax error gets its message here; a Break code goes back without one.
    if (const int rc = g7_bbox_option(&region, &note, &given))
        return rc == RC_SYNTAX ? rc_message(rc) : rc;
    if (const int rc = g7_pie_options(&s)) return rc;

    int64_t starts[G7_PIE_GROUPS + 1], ends[G7_PIE_GROUPS + 1];
    const int found = cmd_by_next_group(g_parse.first_obs, s.by_var, starts, ends, g_parse.last_obs,
                                        G7_PIE_GROUPS);
    if (found < 0) return rc_message(-found);
    // An empty sample prints a note and counts as success.
    if (found == 0) {
        out_print_text("no observations\n");
        return 0;
    }
    s.groups = found;
    if (found >= 2 && s.totals) {
        // The Total pie takes a group slot, so a full set of G7_PIE_GROUPS groups is accepted only
        // without totals.
        if (found >= G7_PIE_GROUPS) return rc_message(RC_TOO_MANY_VALUES);
        starts[found] = g_parse.first_obs;
        ends[found] = g_parse.last_obs;
        s.groups = found + 1;
    } else {
        s.totals = 0;
    }

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_pie_layout(&layout, &s, &region, g_set.textsize);
    // This pass over the whole sample serves the has_data test, made before a graph is opened, and
    // the shares shown in the key.
    if (const int rc = g7_pie_sums(&s, g_parse.first_obs, g_parse.last_obs)) return rc;
    if (!s.has_data) {
        out_print_text("no observations\n");
        return 0;
    }

    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    g7_pie_key(&s, &layout);
    const int rc = g7_pie_groups(&s, starts, ends);
    // Runs after a failed drawing too, so that a graph begun here is also ended.
    if (const int end = g7_graph_finish(began, rc)) return end;
    // Earlier results are cleared only once the drawing has succeeded, and before r(gbox) is
    // stored.
    res_clear_r_all();
    g7_set_gbox(&region);
    return g_break.pending;
}
