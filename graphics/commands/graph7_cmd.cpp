// The graph7 command (also gr7, plot while the plot setting is off, and
// graph under version control below 8): chooses the old-style graph type
// and hands over to its drawer, remembers the last graph command, records
// the graph into a .gph file with saving(), and combines saved old-format
// graphs on one page with the using form.
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/commands.h"
#include "graphics/commands/g7_bar_cmd.h"
#include "graphics/commands/g7_box_cmd.h"
#include "graphics/commands/g7_hist_cmd.h"
#include "graphics/commands/g7_matrix_cmd.h"
#include "graphics/commands/g7_oneway_cmd.h"
#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/g7_pie_cmd.h"
#include "graphics/commands/g7_star_cmd.h"
#include "graphics/commands/g7_twoway_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/stream/gph_list.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/interp_state.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/base_hooks.h"

namespace {

constexpr int G7_LASTCMD_KIND = 4;     // named-object kind of the remembered command
constexpr char G7_LASTCMD_NAME[] = "graph";
constexpr int G7_MARGIN_MAX = 50;      // margin() of the using form, percent
// saving() needs two letters: the symbol() option of the drawers owns "s".
constexpr int G7_SAVING_MIN = 2;

// The drawers of the graph types, in the order the type options are tested.
struct g7_type_row {
    const char* option;  // the type option
    int min;             // its minimum abbreviation
    int (*drawer)();     // the drawer
};
const g7_type_row g7_types[] = {
    {"twoway", 1, graph7_twoway},
    {"oneway", 1, graph7_oneway},
    {"matrix", 1, graph7_matrix},
    {"box", 1, graph7_box},
    {"bar", 2, graph7_bar},
    {"pie", 1, graph7_pie},
    {"star", 2, graph7_star},
    {"histogram", 2, graph7_histogram},
};
constexpr int G7_TYPE_TWOWAY = 0, G7_TYPE_HISTOGRAM = 7;

int g7_run_type(int t)
{
    return g7_types[t].drawer();
}

// The text graph7 continues from when it repeats the remembered command.
std::string g7_replay_text;

void graph7_remember_cmd()
{
    const char* rest = g_tok.pos;
    while (*rest == ' ') rest++;
    if (*rest) {
        if (void* old = nobj_find_quiet(G7_LASTCMD_NAME, G7_LASTCMD_KIND)) nobj_free(old);
        const int n = (int)std::strlen(rest) + 1;
        nobj_create_copy_untagged(G7_LASTCMD_NAME, G7_LASTCMD_KIND, 0, n, rest);
        return;
    }
    const char* stored = (const char*)nobj_find_quiet(G7_LASTCMD_NAME, G7_LASTCMD_KIND);
    if (!stored) return;
    g7_replay_text = stored;
    if (!prog_running && frame_depth() == 0 && g_base_hooks.interp_review_add)
        g_base_hooks.interp_review_add(("graph " + g7_replay_text).c_str());
    tok_begin(&g_tok, g7_replay_text.c_str());
}

// Opens name (".gph" added) as the recording file of the graph to come:
// 0 or the file layer's code.
int g7_open_saving(char* name, int size, int replace)
{
    gph_add_ext(name, size);
    return gr_rec_open_file(name, replace, 1);
}

// Ends the recording file: it takes the place of any file of its name only
// when the command succeeded (rc 0) and every byte was written; 0 or the
// code of the failure.
int g7_finish_saving(int rc)
{
    return gr_rec_finish_file(rc == 0);
}

// The next file name of the using form: -1 when none stands there (the
// line left as it was), else 0 with the name in out.
int g7_next_file_name(char* out)
{
    tok_state before;
    tok_save(&g_tok, &before);
    if (tok_next_arg(&g_tok, out)) {
        tok_restore(&g_tok, &before);
        return -1;
    }
    return 0;
}

// graph7_check_file: the next name's file opened and checked (0), no more
// names (-1), or a return code after the checker's message.
int graph7_check_file(gph_play_ctx* p)
{
    char name[TOK_ARG_BYTES];
    if (g7_next_file_name(name) < 0) return -1;
    if (std::strlen(name) >= FILE_NAME_BYTES - 4) return rc_message(RC_SYNTAX);
    const int rc = gph_check_old_file(name, p);
    return rc ? rc_message(rc) : 0;
}

int graph7_combine()
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    int n = 0;
    for (;;) {
        gph_play_ctx p{};
        const int rc = graph7_check_file(&p);
        if (rc < 0) break;
        if (rc > 0) return rc;
        file_close(p.fd);
        n++;
    }
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.by_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    if (const int rc = parse_command_line(&g_parse, &g_tok)) return rc;
    if (const int rc = graph7_parse_sizes()) return rc;
    g7_titles titles;
    g7_parse_titles(&titles);
    const int margin = parse_opt_int(&g_tok, &g_parse, "margin", 1, 0);
    if (const int rc = parse_check_int_range(margin, "margin", G7_MARGIN_MAX, 0)) return rc;
    char name[FILE_NAME_BYTES] = "";
    const int saving = g_graph7.open ? 0 : parse_opt_saving(G7_SAVING_MIN, &g_tok, &g_parse, name, 1);
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
    if (saving) {
        if (const int rc = g7_open_saving(name, sizeof name, saving == 2)) return rc_message(rc);
    }

    g7_region full;
    gph_g7_init_region(&full, nullptr, g_set.textsize);
    g7_layout layout;
    g7_layout_init(&layout);
    for (int s = 0; s < G7_SIDES; s++)
        for (int j = 0; j < 2; j++)
            if (titles.text[g7_title_index(s, j)][0]) layout.used[s][j] = 1;
    g7_layout_compute(&full, &layout, g_set.textsize);

    const bool began = !g_graph7.open;
    if (began) {
        if (const int rc = gr_graph7_begin(g_graph7_size.xsize, g_graph7_size.ysize)) {
            if (saving) g7_finish_saving(rc);
            return rc;
        }
    }
    g7_place_titles(&titles, &layout);

    tok_restore(&g_tok, &saved);
    int rc = 0;
    for (int i = 1; i <= n && rc == 0; i++) {
        gph_play_ctx p{};
        rc = graph7_check_file(&p);
        if (rc < 0) {  // the line changed meanwhile: nothing more to draw
            rc = 0;
            break;
        }
        if (rc) break;
        g7_region cell;
        gph_g7_subregion(&cell, &layout.inner, 0, i, n, nullptr);
        const int64_t h = (int64_t)cell.r1 - cell.r0, w = (int64_t)cell.c1 - cell.c0;
        const int32_t dr = (int32_t)((h * margin * 2 / 200 + 1) / 2);
        const int32_t dc = (int32_t)((w * margin * 2 / 200 + 1) / 2);
        cell.r0 += dr;
        cell.r1 -= dr;
        cell.c0 += dc;
        cell.c1 -= dc;
        p.file_count = n;
        p.r0 = cell.r0;
        p.c0 = cell.c0;
        p.h = cell.r1 - cell.r0;
        p.w = cell.c1 - cell.c0;
        p.full = 0;
        rc = gph_play(&p);
        file_close(p.fd);
    }
    if (began) {
        const int end = gr_graph_end();
        if (rc == 0) rc = end;
    }
    if (saving) {
        const int finished = g7_finish_saving(rc);
        if (!rc) rc = finished;
    }
    return rc;
}

// The drawing form: the line parsed, the size and saving() read, the drawer run.
int graph7_draw()
{
    const bool by = g_parse_run.by_state != PARSE_BY_NONE;
    parse_ctx_reset_flags(&g_parse);
    g_parse.existing_vars = 1;
    g_parse.ts_elem = ELEM_OPTIONAL;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    if (const int rc = parse_command_line(&g_parse, &g_tok)) return rc;
    // A weight typed without a kind (or the old =exp form) is an analytic
    // weight, with the usual note, so that every drawer sees it as a weight.
    if (g_parse.exp_given) parse_weight_note(&g_parse, WGT_AWEIGHT);
    if (by) parse_opts_clear(&g_parse);  // every group reads the options again
    for (int w = 0; w < 2; w++) {
        const uint8_t unchecked = var_unchecked;
        var_unchecked = 1;
        const int rc = var_add("_delete", ST_LONG);
        var_unchecked = unchecked;
        if (rc) return rc;
    }
    if (const int rc = tsop_make_vars(&g_parse)) return rc;
    if (const int rc = graph7_parse_sizes()) return rc;

    char name[FILE_NAME_BYTES] = "";
    int saving = 0;
    if (!g_graph7.open) {
        saving = parse_opt_saving(G7_SAVING_MIN, &g_tok, &g_parse, name, 1);
        if (saving && by) return rc_message(RC_BY);
        if (saving) {
            if (const int rc = g7_open_saving(name, sizeof name, saving == 2)) return rc_message(rc);
        }
    }
    int type = -1;
    for (int t = 0; t < (int)(sizeof g7_types / sizeof g7_types[0]) && type < 0; t++)
        if (parse_opt_flag(&g_tok, &g_parse, g7_types[t].option, g7_types[t].min, 0) == 1) type = t;
    if (type < 0) {
        const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
        type = nvars == 1 ? G7_TYPE_HISTOGRAM : G7_TYPE_TWOWAY;
    }
    int rc = g7_run_type(type);
    if (saving) {
        const int finished = g7_finish_saving(rc);
        if (!rc) rc = finished;
    }
    if (by && out_current_ctx) out_more_prompt(out_current_ctx);
    return rc;
}

}  // namespace

int graph7_cmd(int arg)
{
    if (arg == 1 && g_parse_run.by_state != PARSE_BY_REPLAY) graph7_remember_cmd();
    if (g_set.plot && arg == 0) return gph_cmd_plot_text();
    tok_state before;
    tok_save(&g_tok, &before);
    if (std::strcmp(tok_next(&g_tok, TOK_SEP_CMD), "using") == 0) return graph7_combine();
    tok_restore(&g_tok, &before);
    return graph7_draw();
}
