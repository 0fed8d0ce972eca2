// The _merge command: matches the observations of a dataset file to those
// in memory, by key variables (both datasets sorted by them) or by position,
// and records in a byte variable where each resulting observation came from.
//
// The walk keeps three cursors: the using observation, the master
// observation ahead of it, and the last master observation passed. A using
// observation equal to the master ahead is copied into it (and into the
// master observations with the same keys after it); one that is not ahead
// of any master observation becomes a new observation at the end, a copy of
// the last master passed when it repeats that one's keys.

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/merge.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

constexpr int kCodeNameBytes = 33;  // the code variable's name and its NUL

bool is_str(int type)
{
    return type >= 1 && type <= ST_STR_MAX;
}

// -1, 0 or 1: strings by unsigned bytes, a prefix first.
int compare_text(const char* a, const char* b)
{
    int c = strcmp(a, b);
    return c < 0 ? -1 : c > 0;
}

int compare_num(double a, double b)
{
    return a < b ? -1 : a > b;
}

// Master observation a against b on the keys.
int compare_master(const merge_ctx* mc, int64_t a, int64_t b)
{
    dataset* ds = ds_current;
    char sa[ST_STR_MAX + 1], sb[ST_STR_MAX + 1];
    for (int km : mc->key_mvars) {
        int c = is_str(ds->types[km - 1])
                    ? compare_text(ds_get_str(a, ds, sa, km), ds_get_str(b, ds, sb, km))
                    : compare_num(ds_get_num(a, ds, km), ds_get_num(b, ds, km));
        if (c) return c;
    }
    return 0;
}

// A using record against master observation obs on the keys.
int compare_using_master(const merge_ctx* mc, const uint8_t* rec, int64_t obs)
{
    dataset* ds = ds_current;
    char su[ST_STR_MAX + 1], sm[ST_STR_MAX + 1];
    for (size_t i = 0; i < mc->keys.size(); i++) {
        const int km = mc->key_mvars[i], uv = mc->keys[i];
        int c = is_str(ds->types[km - 1])
                    ? compare_text(merge_using_str(mc, rec, uv, su), ds_get_str(obs, ds, sm, km))
                    : compare_num(merge_using_num(mc, rec, uv), ds_get_num(obs, ds, km));
        if (c) return c;
    }
    return 0;
}

// Two using records on the keys.
int compare_using(const merge_ctx* mc, const uint8_t* a, const uint8_t* b)
{
    char sa[ST_STR_MAX + 1], sb[ST_STR_MAX + 1];
    for (int uv : mc->keys) {
        int c = is_str(mc->vars[(size_t)uv].file_type)
                    ? compare_text(merge_using_str(mc, a, uv, sa), merge_using_str(mc, b, uv, sb))
                    : compare_num(merge_using_num(mc, a, uv), merge_using_num(mc, b, uv));
        if (c) return c;
    }
    return 0;
}

// The paragraph saying that the keys do not identify observations uniquely:
// an error naming "master" or "using" data, or a warning naming the master
// data or the using file.
int uniqueness_message(const merge_ctx* mc, bool error, bool master)
{
    dataset* ds = ds_current;
    const bool many = mc->key_mvars.size() > 1;
    out_msg_class = error ? OUT_ERROR : OUT_TEXT;
    out_ensure_qmrk();
    out_set_class_color();
    out_print_qmrk("{p 0 4 2}\n");
    out_print_qmrk(many ? "variables" : "variable");
    out_print_qmrk(" ");
    for (int km : mc->key_mvars) {
        out_print_text(ds->names[km - 1]);
        out_print_qmrk("\n");
    }
    out_print_qmrk(many ? "do" : "does");
    if (error) {
        out_print_qmrk(" not uniquely identify observations in the\n");
        out_print_qmrk(master ? "master" : "using");
        out_print_qmrk(" data\n");
    } else {
        out_print_qmrk(" not uniquely identify observations in\n");
        if (master) out_print_qmrk("the master data");
        else out_print_text(mc->path);
        out_print_qmrk("\n");
    }
    out_print_qmrk("{p_end}\n");
    return 459;
}

// Keys in memory: the sort order begins with them; with uniqmaster no two
// observations share them; with msginit a repeat is reported once.
int check_master_keys(const merge_ctx* mc, int msginit)
{
    dataset* ds = ds_current;
    for (size_t i = 0; i < mc->key_mvars.size(); i++)
        if (!ds->sortlist || ds->sortlist[i] != mc->key_mvars[i]) {
            out_msg_class = OUT_ERROR;
            out_print_text("master data ");
            return rc_message(5);
        }
    if (mc->key_mvars.empty() || (!mc->uniqmaster && !msginit)) return 0;
    for (int64_t i = 2; i <= ds->n; i++) {
        if (compare_master(mc, i - 1, i) != 0) continue;
        if (mc->uniqmaster) return uniqueness_message(mc, true, true);
        uniqueness_message(mc, false, true);
        break;
    }
    return 0;
}

// State of the walk besides the context.
struct walk_state {
    int code_var;                  // the code variable
    int64_t m;                     // master observation ahead
    int64_t last;                  // last master observation passed (0: none)
    bool last_matched;             // it received using values
    std::vector<uint8_t> original; // its record before it received them
    std::vector<uint8_t> prev;     // the previous using record
    bool have_prev;                // there is a previous using record
    bool warned;                   // the warning for the using file was printed
};

// A using observation that repeats keys: an error with uniqusing, else the
// warning once.
int using_repeat(merge_ctx* mc, walk_state* w)
{
    if (mc->uniqusing) return uniqueness_message(mc, true, false);
    if (mc->warn && !w->warned) uniqueness_message(mc, false, false);
    w->warned = true;
    return 0;
}

void put_code(int var, int64_t obs, int code)
{
    ds_put_num((double)code, obs, ds_current, var);
}

// One using record of the walk (u is its number, 1-based).
int walk_one(merge_ctx* mc, walk_state* w, const uint8_t* rec, int64_t u)
{
    dataset* ds = ds_current;
    const int64_t M = mc->master_n;
    const bool keys = !mc->keys.empty();
    const bool repeat = keys && w->have_prev && compare_using(mc, rec, w->prev.data()) == 0;
    if (mc->width > 0) memcpy(w->prev.data(), rec, (size_t)mc->width);
    w->have_prev = true;

    int c = -1;
    while (w->m <= M) {
        c = keys ? compare_using_master(mc, rec, w->m) : u < w->m ? -1 : u > w->m;
        if (c <= 0) break;
        w->last = w->m++;
        w->last_matched = false;
    }
    if (w->m <= M && c == 0) {
        // A match: this master observation and those after it with the same keys.
        int64_t j = w->m;
        for (;;) {
            const bool last_of_group = !keys || j == M || compare_master(mc, j, j + 1) != 0;
            if (last_of_group) obs_read(j, w->original.data(), (int)ds->lrec);
            merge_undo_save(mc, j);
            put_code(w->code_var, j, merge_apply(mc, rec, j, mc->update));
            if (last_of_group) break;
            j++;
        }
        w->last = j;
        w->last_matched = true;
        w->m = j + 1;
        return repeat ? using_repeat(mc, w) : 0;
    }

    // Not ahead of any master observation still to come.
    if (keys && w->last_matched && compare_using_master(mc, rec, w->last) == 0) {
        int rc = using_repeat(mc, w);
        if (!rc) rc = ds_add_obs(ds, 1, 0);
        if (rc) return rc;
        obs_write(ds->n, w->original.data(), (int)ds->lrec);
        put_code(w->code_var, ds->n, merge_apply(mc, rec, ds->n, mc->update));
        return 0;
    }
    if (!mc->keep) return 0;
    if (repeat) {
        int rc = using_repeat(mc, w);
        if (rc) return rc;
    }
    int rc = ds_add_obs(ds, 1, 1);
    if (rc) return rc;
    merge_apply(mc, rec, ds->n, 0);
    put_code(w->code_var, ds->n, MERGE_CODE_USING);
    return 0;
}

int run_match(merge_ctx* mc, const char* code_name)
{
    dataset* ds = ds_current;
    int rc = var_add(code_name, ST_BYTE);
    if (rc) return rc;
    walk_state w{};
    w.code_var = ds->k;
    for (int64_t i = 1; i <= mc->master_n; i++) put_code(w.code_var, i, 0);
    merge_undo_plan(mc);
    w.m = 1;
    w.original.assign((size_t)ds->lrec + 1, 0);
    w.prev.assign((size_t)mc->width + 1, 0);
    for (int64_t u = 1; u <= mc->un && !rc; u++) {
        const uint8_t* rec = merge_next_record(mc, &rc);
        if (!rec) break;
        rc = walk_one(mc, &w, rec, u);
        if (!rc) rc = poll_step();
    }
    if (rc) return rc;
    for (int64_t i = 1; i <= mc->master_n; i++)
        if (ds_get_num(i, ds, w.code_var) == 0) put_code(w.code_var, i, MERGE_CODE_MASTER);
    merge_clear_marker(mc, mc->master_n + 1);
    return 0;
}

int merge_run(char* keep_block)
{
    g_parse.varlist_elem = ELEM_OPTIONAL;
    g_parse.existing_vars = 1;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;

    merge_ctx mc{};
    merge_ctx_init(&mc);
    int msginit = 0;
    mc.label = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "label", 1, 1);
    mc.update = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "update", 6, 0);
    mc.replace = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0);
    mc.keep = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "keep", 1, 1);
    mc.notes = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "notes", 4, 1);
    msginit = parse_opt_flag(&g_tok, &g_parse, "msginit", 7, 0);
    mc.uniqmaster = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "uniqmaster", 5, 0);
    mc.uniqusing = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "uniqusing", 6, 0);
    if (parse_opt_flag(&g_tok, &g_parse, "unique", 4, 0)) mc.uniqmaster = mc.uniqusing = 1;
    mc.warn = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "warn", 4, 1);
    mc.force = (uint8_t)parse_opt_flag(&g_tok, &g_parse, "force", 5, 0);
    char code_name[kCodeNameBytes];
    if (!parse_opt_text(2, "_merge", &g_tok, &g_parse, code_name, kCodeNameBytes, 1)) return SCRATCH_NO_BLOCK;
    if (!parse_opt_text(4, "keep", &g_tok, &g_parse, keep_block, mem_macro_limit(), 1 << 30))
        return SCRATCH_NO_BLOCK;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if (!mc.update) mc.replace = 0;
    mc.keep_list = keep_block;
    if (!code_name[0]) snprintf(code_name, sizeof code_name, "_merge");

    int v = var_lookup_cur(1, code_name, 0);
    if (v < 0) return -v;
    if (ds_nvars() == 0) return rc_message(3);
    if (g_parse.varlist_given)
        for (int i = 0; i < g_parse.nvars; i++) mc.key_mvars.push_back(g_parse.vars[i]);
    rc = check_master_keys(&mc, msginit);
    if (rc) return rc;

    rc = merge_read_using(&mc, g_parse.using_name);
    if (!rc) rc = run_match(&mc, code_name);
    return merge_finish(&mc, rc);
}

}  // namespace

int ds_cmd_merge(int arg)
{
    (void)arg;
    char* mark = mem_scratch_mark();
    char* keep_block = mem_scratch_take();
    int rc = keep_block ? merge_run(keep_block) : SCRATCH_NO_BLOCK;
    mem_scratch_release(mark);
    return rc;
}
