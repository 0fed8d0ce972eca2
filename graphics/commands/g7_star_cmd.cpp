// graph7 star: one star per usable observation, each variable a ray whose
// length is the value rescaled to the variable's range over the sample, the
// stars in a grid of titled cells and a key of the rays on the right.
#include "graphics/commands/g7_star_cmd.h"

#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_star.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// label(): the variable and its value labels, 0 when absent; a lookup
// failure's code.
int g7_star_label(g7_star_state* s)
{
    char name[9];
    parse_opt_text(2, "label", &g_tok, &g_parse, name, sizeof name, 1);
    s->label_var = 0;
    s->label_vlabel = nullptr;
    if (!name[0]) return 0;
    const int v = var_unab(name);
    if (v < 0) return -v;
    s->label_var = v;
    const char* vl = ds_current->vlnames[v - 1];
    s->label_vlabel = vl[0] ? vlab_find(vl) : nullptr;
    return 0;
}

// select(): first and last observation, each kept when given as missing.
int g7_star_select(g7_star_state* s)
{
    s->first_obs = g_parse.first_obs;
    s->last_obs = g_parse.last_obs;
    char text[512];
    if (parse_opt_text_short(1, "select", &g_tok, &g_parse, text, sizeof text) && text[0]) {
        const int found = parse_opt_last;
        double v[2];
        tok_state work;
        const int n = numlist_reals(v, 1, 2, 0, 0, text, nullptr, NUMLIST_MISSING_OK, &work);
        if (n < 0) {
            if (found > 0) g_parse.opt_marks[found - 1] = OPT_MATCHED;
        } else {
            if (!is_missing(v[0])) s->first_obs = (int64_t)v[0];
            if (n == 2 && !is_missing(v[1])) s->last_obs = (int64_t)v[1];
        }
    }
    if (s->first_obs < 1 || s->last_obs < s->first_obs) return rc_message(RC_SYNTAX);
    if (s->last_obs > g_parse.last_obs) s->last_obs = g_parse.last_obs;
    return 0;
}

int g7_star_options(g7_star_state* s)
{
    const int n = g_parse.varlist_given ? g_parse.nvars : 0;
    if (n > G7_STAR_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (n < 2) return rc_message(RC_TOO_FEW_VARS);
    s->nvars = n;
    if (const int rc = g7_parse_titles(&s->titles)) return rc;
    int32_t pen[1];
    if (const int rc = g7_parse_pen(pen, 1, 1)) return rc;
    s->pen = pen[0];
    if (const int rc = g7_star_label(s)) return rc;
    if (const int rc = g7_star_select(s)) return rc;
    if (const int rc = g7_parse_size_pct('b', &s->bsize, 90, 1)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The values of the charted variables at obs: false when obs fails the if
// condition or any value is missing (strings count as missing).
bool g7_star_obs_values(int64_t obs, double* values)
{
    if (g_parse.if_prog && !parse_obs_if_ok(obs)) return false;
    for (int i = 0; i < g_parse.nvars; i++) {
        const int v = g_parse.vars[i];
        if (ds_current->types[v - 1] <= ST_STR_MAX) return false;
        values[i] = ds_get_num(obs, ds_current, v);
        if (is_missing(values[i])) return false;
    }
    return true;
}

// The rescaling of each variable over the command's whole range, and the
// count of usable observations among first_obs..last_obs. Observations that
// select() names before the range count for the grid too, so that every
// star charted has its cell.
int g7_star_scan(g7_star_state* s)
{
    const int n = s->nvars;
    double lo[G7_STAR_VARS], hi[G7_STAR_VARS];
    for (int i = 0; i < n; i++) {
        lo[i] = MISSING_DOT;
        hi[i] = -MISSING_DOT;
    }
    s->count = 0;
    const int64_t start = s->first_obs < g_parse.first_obs ? s->first_obs : g_parse.first_obs;
    for (int64_t obs = start; obs <= g_parse.last_obs; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!g7_star_obs_values(obs, s->values)) continue;
        if (obs >= s->first_obs && obs <= s->last_obs) s->count++;
        if (obs < g_parse.first_obs) continue;
        for (int i = 0; i < n; i++) {
            if (s->values[i] < lo[i]) lo[i] = s->values[i];
            if (s->values[i] > hi[i]) hi[i] = s->values[i];
        }
    }
    if (s->count > 0)
        for (int i = 0; i < n; i++) g7_star_rescale(lo[i], hi[i], &s->scale[i], &s->offset[i]);
    return 0;
}

// The title of the star of observation obs.
void g7_star_title(const g7_star_state* s, int64_t obs, char* out, int size)
{
    if (s->label_var) {
        char text[80];
        g7_by_value_text(s->label_var, text, obs, s->label_vlabel != nullptr);
        std::snprintf(out, size, "%s", text);
    } else {
        std::snprintf(out, size, "%d", (int)obs);
    }
}

// Draws the stars: 0 or the pending Break code.
int g7_star_stars(g7_star_state* s)
{
    int k = 1;
    for (int64_t obs = s->first_obs; obs <= s->last_obs; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!g7_star_obs_values(obs, s->values)) continue;
        g7_region area = s->star_area;
        if (s->first_obs != s->last_obs) {
            g7_region cell;
            gph_g7_subregion(&cell, &s->star_area, 0, k, s->count, nullptr);
            g7_layout cl;
            g7_layout_init(&cl);
            cl.used[G7_TOP][1] = 1;
            cl.size_pct[G7_TOP][1] = s->bsize;
            g7_layout_compute(&cell, &cl, g_set.textsize);
            char title[80];
            g7_star_title(s, obs, title, sizeof title);
            gr_graph7_pen(1);
            gph_g7_place_title(&cl.strip[G7_TOP][1], title, -1);
            area = cl.plot;
        }
        g7_star_draw_obs(s, &area);
        if (g_break.pending) return g_break.pending;
        k++;
    }
    return 0;
}

}  // namespace

int graph7_star()
{
    g7_star_state s{};
    g7_region region, note;
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given))
        return rc == RC_SYNTAX ? rc_message(rc) : rc;
    if (const int rc = g7_star_options(&s)) return rc;
    if (const int rc = g7_star_scan(&s)) return rc;
    if (s.count == 0) {
        out_print_text("no observations\n");
        return 0;
    }
    if (s.count > G7_STAR_MAX) return rc_message(RC_TOO_MANY_VALUES);

    g7_star_angles(&s);
    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_star_layout(&layout, &s, &region, g_set.textsize);
    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    g7_place_titles(&s.titles, &layout);
    char labels[G7_STAR_VARS][G7_STAR_LABEL_CHARS + 1];
    for (int i = 0; i < s.nvars; i++) g7_var_label_ts(i, G7_STAR_LABEL_CHARS, labels[i]);
    g7_star_key(&s, labels);
    const int rc = g7_star_stars(&s);
    if (const int end = g7_graph_finish(began, rc)) return end;
    res_clear_r_all();
    g7_set_gbox(&region);
    return g_break.pending;
}
