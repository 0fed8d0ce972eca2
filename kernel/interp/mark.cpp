// Sample marking: the commands through which programs build a marker
// variable holding 1 for the observations a command works on and 0 for the
// others.
//
//   mark newvar [if] [in] [weight] [, zeroweight noby]
//   markout marker [varlist] [, strok sysmissok]
//   marksample lmacname [, zeroweight strok novarlist noby]
//   markin [if] [in] [, name(lmacname) noby]
//
// Inside a program that `by` calls once per group, all four restrict the
// sample to the current group unless `noby` is given.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_sample.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/weight_rule.h"
#include "kernel/lang/tsop.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"

namespace {

enum {
    WEIGHTS_ALL = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT,
    MARKIN_NAME_BYTES = NAME_MAX_LEN + 1,
    MARK_BLOCK = 4096  // observations marked at once
};

// The current by-group of the running program, when the sample is limited
// to it.
struct by_group {
    int var;        // variable holding each observation's group number; 0: no limit
    double number;  // the current group's number
};

// Prints an error line made of parts.
int error_text(const char* a, const char* b, const char* c, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
    return code;
}

// The by-group of a program that `by` calls once per group, found through the
// program's local _byindex. No limit when by is off or the program does not
// run under by.
int find_by_group(int by_on, by_group* g)
{
    g->var = 0;
    g->number = 0;
    if (!by_on) return 0;
    const int mode = g_frame.by_state[0];
    if (mode != PROG_BY_RECALL && mode != PROG_BY_NOHEADER) return 0;
    const char* name = macro_find("__byindex");
    if (!name) return error_text("local macro `", "_byindex", "' not found", RC_NOT_FOUND);
    const int v = var_find_exact(name);
    if (!v) return error_text("variable `byvar' not found", nullptr, nullptr, RC_NOT_FOUND);
    if (ds_current->types[v - 1] != ST_LONG)
        return error_text("variable `byvar' does not contain a long", nullptr, nullptr,
                          RC_INVALID_SYNTAX);
    const int32_t index = g_frame.by_state[1];
    g->var = v;
    g->number = index < 0 ? -(double)index : (double)index;
    return 0;
}

bool in_group(const by_group& g, int64_t obs)
{
    return !g.var || ds_get_num(obs, ds_current, g.var) == g.number;
}

// Whether each of the n observations from first lies in the group and
// passes the if-condition, into ok. The condition must have no effects
// (expr_block_pure): it is evaluated over the whole block.
void ok_block(parse_ctx* ctx, const by_group& g, int64_t first, int n, uint8_t* ok)
{
    ds_if_block(ctx, first, n, ok);
    if (!g.var) return;
    double gv[MARK_BLOCK];
    ds_get_num_block(first, n, ds_current, g.var, gv);
    for (int j = 0; j < n; j++) ok[j] = ok[j] && gv[j] == g.number;
}

// The condition (and weight) of ctx may be evaluated over blocks of
// observations: they have no effects, so evaluating them where a walk one
// observation at a time would not changes nothing.
bool block_ok(parse_ctx* ctx)
{
    const bool cond = ctx->if_given && ctx->if_prog && ctx->if_elem != ELEM_FORM_ONLY;
    if (cond && !expr_block_pure(ctx->if_prog)) return false;
    return !ctx->exp_given || expr_block_pure(ctx->weight_prog);
}

// The marker value from a weight w, as mark_value decides it.
int weight_value(parse_ctx* ctx, double w, int zeroweight, int* rc)
{
    const int rule = wgt_rule(w, ctx->weight_type);
    *rc = rule > 0 ? rc_message(rule) : 0;
    if (rule == WGT_RULE_ZERO) return zeroweight ? 1 : 0;
    return rule == WGT_RULE_USE ? 1 : 0;
}

bool is_string_type(int type)
{
    return type >= 1 && type <= ST_STR_MAX;
}

// The marker value of one observation in the range that passes the by-group
// test: the if condition and the weight decide; 0, or a return code in *rc.
int mark_value(parse_ctx* ctx, int64_t obs, int zeroweight, int* rc)
{
    *rc = 0;
    if (!parse_obs_if_ok(obs)) return 0;
    if (!ctx->exp_given) return 1;
    return weight_value(ctx, expr_eval(ctx, ctx->weight_prog, obs), zeroweight, rc);
}

// Appends part to text when the whole stays below the limit.
bool append_bounded(std::string& text, const std::string& part, size_t limit)
{
    if (text.size() + part.size() >= limit) return false;
    text += part;
    return true;
}

// True when text begins with the word (followed by a blank or its end).
bool begins_with_word(const char* text, const char* word)
{
    const size_t n = std::strlen(word);
    return std::strncmp(text, word, n) == 0 && (text[n] == '\0' || text[n] == ' ');
}

// " if text" or " in text", the keyword left out when the text has it.
std::string keyword_part(const std::string& text, const char* word)
{
    if (begins_with_word(text.c_str(), word)) return " " + text;
    return " " + std::string(word) + " " + text;
}

// The value of a local of the current level, or an empty text.
std::string local_text(const char* stored)
{
    const char* v = macro_find(stored);
    return v ? v : "";
}

// Runs a handler on a built command text through the shared tokenizer and
// the shared parse context with its flags reset; the tokenizer is put back.
int run_on_text(cmd_handler handler, const char* text)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    parse_ctx_reset_flags(&g_parse);
    tok_begin(&g_tok, text);
    const int rc = handler(0);
    tok_restore(&g_tok, &saved);
    return rc;
}

}  // namespace

int cmd_mark(int)
{
    char name[TOK_MAX + 1];
    std::snprintf(name, sizeof name, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    int rc = var_add(name, ST_BYTE);
    if (rc) return rc;
    dataset* ds = ds_current;
    const int marker = ds->k;

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WEIGHTS_ALL;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int zeroweight = parse_opt_flag(&g_tok, ctx, "zeroweight", 4, 0);
    const int by_on = parse_opt_flag(&g_tok, ctx, "by", 2, 1);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    parse_weight_note(ctx, WGT_AWEIGHT);

    by_group group;
    rc = find_by_group(by_on, &group);
    if (rc) return rc;

    const int64_t n = ds->n;
    if (block_ok(ctx)) {
        const int64_t f = std::max<int64_t>(ctx->first_obs, 1), l = std::min<int64_t>(ctx->last_obs, n);
        for (int64_t i = 1; i < f && i <= n; i++) ds_put_num(0, i, ds, marker);
        for (int64_t i = std::max<int64_t>(l + 1, 1); i <= n; i++) ds_put_num(0, i, ds, marker);
        uint8_t ok[MARK_BLOCK];
        double w[MARK_BLOCK];
        for (int64_t i = f; i <= l;) {
            const int m = (int)std::min<int64_t>(MARK_BLOCK, l - i + 1);
            ok_block(ctx, group, i, m, ok);
            if (ctx->exp_given) expr_eval_block(ctx, ctx->weight_prog, i, m, w);
            for (int j = 0; j < m; j++) {
                int value = ok[j];
                if (value && ctx->exp_given) {
                    value = weight_value(ctx, w[j], zeroweight, &rc);
                    if (rc) return rc;
                }
                ds_put_num(value, i + j, ds, marker);
            }
            rc = poll_steps(m);
            if (rc) return rc;
            i += m;
        }
        ds_note_var_changed(marker);
        ds_note_vars_added(ds->k);
        return 0;
    }
    for (int64_t i = 1; i <= n; i++) {
        int value = 0;
        if (i >= ctx->first_obs && i <= ctx->last_obs && in_group(group, i)) {
            rc = poll_step();
            if (rc) return rc;
            value = mark_value(ctx, i, zeroweight, &rc);
            if (rc) return rc;
        }
        ds_put_num(value, i, ds, marker);
    }
    ds_note_var_changed(marker);
    ds_note_vars_added(ds->k);
    return 0;
}

int cmd_markout(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->fv_elem = ELEM_REQUIRED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int strok = parse_opt_flag(&g_tok, ctx, "strok", 1, 0);
    const int sysmissok = parse_opt_flag(&g_tok, ctx, "sysmissok", 6, 0);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;

    dataset* ds = ds_current;
    const int marker = ctx->vars[0];
    const char* marker_name = ds->names[marker - 1];
    if (ds->types[marker - 1] != ST_BYTE)
        return error_text(marker_name, " not byte", nullptr, RC_SYNTAX);
    if (ctx->ts_slots[0].rec) {
        error_text(marker_name, nullptr, nullptr, 0);
        return rc_message(RC_TS_NOT_ALLOWED);
    }
    if (ctx->nvars < 2) return 0;

    if (ctx->ts_nrecs > 0) {
        rc = tsop_make_vars(ctx);
        if (rc) return rc;
    }
    ds_note_var_changed(marker);

    // Without strok a string variable counts as missing everywhere.
    bool all_out = false;
    for (int k = 1; k < ctx->nvars && !strok; k++)
        if (is_string_type(ds->types[ctx->vars[k] - 1])) all_out = true;

    // Over blocks of observations: which are marked, then which of those
    // each variable puts out.
    const int64_t n = ds->n;
    double mk[MARK_BLOCK], x[MARK_BLOCK];
    uint8_t out[MARK_BLOCK];
    for (int64_t i = 1; i <= n;) {
        const int m = (int)std::min<int64_t>(MARK_BLOCK, n - i + 1);
        ds_get_num_block(i, m, ds, marker, mk);
        for (int j = 0; j < m; j++) out[j] = all_out;
        for (int k = 1; k < ctx->nvars && !all_out; k++) {
            const int v = ctx->vars[k];
            if (is_string_type(ds->types[v - 1])) {
                for (int j = 0; j < m; j++)
                    out[j] = out[j] || *ds_cell_addr(ds, i + j, v) == '\0';
            } else {
                ds_get_num_block(i, m, ds, v, x);
                // With sysmissok only .a to .z count: "." itself is accepted.
                if (sysmissok)
                    for (int j = 0; j < m; j++) out[j] = out[j] || x[j] > MISSING_DOT;
                else
                    for (int j = 0; j < m; j++) out[j] = out[j] || x[j] >= MISSING_DOT;
            }
        }
        int marked = 0;
        for (int j = 0; j < m; j++) {
            if (mk[j] == 0) continue;
            marked++;
            if (out[j]) ds_put_num(0, i + j, ds, marker);
        }
        rc = poll_steps(marked);
        if (rc) return rc;
        i += m;
    }
    ctx->fv = nullptr;
    fv_clear_level(0);
    return 0;
}

int cmd_marksample(int)
{
    char* const mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return SCRATCH_NO_BLOCK;
    int rc = 0;

    char name[TOK_MAX + 1];
    std::snprintf(name, sizeof name, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    char stored[NAME_MAX_LEN + 2];
    rc = name[0] ? name_check(name, 1) : 0;
    if (!rc) rc = local_macro_name(stored, name);
    if (rc) {
        mem_scratch_release(mark);
        return rc;
    }

    parse_ctx* ctx = &g_parse;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    int zeroweight = 0, strok = 0, varlist = 1, by_on = 1;
    if (!rc) {
        zeroweight = parse_opt_flag(&g_tok, ctx, "zeroweight", 4, 0);
        strok = parse_opt_flag(&g_tok, ctx, "strok", 1, 0);
        varlist = parse_opt_flag(&g_tok, ctx, "varlist", 1, 1);
        by_on = parse_opt_flag(&g_tok, ctx, "by", 2, 1);
        rc = parse_opts_unused(&g_tok, ctx);
    }
    if (rc) {
        mem_scratch_release(mark);
        return rc;
    }

    char temp[TEMPNAME_LEN + 1];
    file_new_tempname(temp);
    if (macro_set(stored, temp)) {
        mem_scratch_release(mark);
        return rc_message(RC_NO_MEMORY);
    }

    // The mark command from the locals that syntax left behind.
    const size_t limit = (size_t)mem_macro_limit();
    std::string text = temp;
    bool fits = true;
    const std::string weight = local_text("_weight");
    const std::string exp = local_text("_exp");
    if (!weight.empty())
        fits = append_bounded(text, " [" + weight + (exp[0] == '=' ? "" : "=") + exp + "]", limit);
    const std::string if_text = local_text("_if");
    if (fits && !if_text.empty())
        fits = append_bounded(text, keyword_part(if_text, "if"), limit);
    const std::string in_text = local_text("_in");
    if (fits && !in_text.empty())
        fits = append_bounded(text, keyword_part(in_text, "in"), limit);
    if (fits && (zeroweight || !by_on)) {
        fits = append_bounded(text, ", ", limit);
        if (fits && zeroweight) fits = append_bounded(text, "zeroweight", limit);
        if (fits && !by_on) fits = append_bounded(text, " noby", limit);
    }
    if (!fits) {
        mem_scratch_release(mark);
        return rc_message(RC_SYNTAX);
    }
    std::memcpy(block, text.c_str(), text.size() + 1);
    rc = run_on_text(cmd_mark, block);

    if (!rc && varlist) {
        text = temp;
        const std::string vars = local_text("_varlist");
        if (!vars.empty()) fits = append_bounded(text, " " + vars, limit);
        if (fits && strok) fits = append_bounded(text, ", strok", limit);
        if (!fits) {
            rc = rc_message(RC_SYNTAX);
        } else {
            std::memcpy(block, text.c_str(), text.size() + 1);
            rc = run_on_text(cmd_markout, block);
        }
    }
    mem_scratch_release(mark);
    return rc ? rc : g_break.pending;
}

int cmd_markin(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    char name[MARKIN_NAME_BYTES];
    if (!parse_opt_text(1, "name", &g_tok, ctx, name, sizeof name, 1)) return SCRATCH_NO_BLOCK;
    if (!name[0]) std::snprintf(name, sizeof name, "in");
    const int by_on = parse_opt_flag(&g_tok, ctx, "by", 2, 1);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    char stored[NAME_MAX_LEN + 2];
    rc = local_macro_name(stored, name);
    if (rc) return rc;

    by_group group;
    rc = find_by_group(by_on, &group);
    if (rc) return rc;

    // Scratch marker, dropped with the command's other uncommitted variables.
    const uint8_t saved_unchecked = var_unchecked;
    var_unchecked = 1;
    rc = var_add("_delete", ST_BYTE);
    var_unchecked = saved_unchecked;
    if (rc) return rc;
    dataset* ds = ds_current;
    const int scratch = ds->k;

    int64_t first = 0;
    const bool blocks = block_ok(ctx);
    if (blocks) {
        uint8_t ok[MARK_BLOCK];
        for (int64_t i = ctx->first_obs; i <= ctx->last_obs;) {
            const int m = (int)std::min<int64_t>(MARK_BLOCK, ctx->last_obs - i + 1);
            ok_block(ctx, group, i, m, ok);
            for (int j = 0; j < m; j++) {
                if (!first && !ok[j]) continue;
                if (!first) first = i + j;
                ds_put_num(ok[j], i + j, ds, scratch);
            }
            rc = poll_steps(m);
            if (rc) return rc;
            i += m;
        }
    }
    for (int64_t i = ctx->first_obs; i <= ctx->last_obs && !blocks; i++) {
        rc = poll_step();
        if (rc) return rc;
        const int ok = in_group(group, i) && parse_obs_if_ok(i);
        if (!first && !ok) continue;
        if (!first) first = i;
        ds_put_num(ok, i, ds, scratch);
    }

    char range[64];
    if (!first) {
        std::snprintf(range, sizeof range, "in 1/1");
    } else {
        int64_t last = ctx->last_obs;
        while (last > first && ds_get_num(last, ds, scratch) != 1) last--;
        // A condition whose value depends on where evaluation starts cannot
        // be narrowed: evaluated again from first, it must give the same.
        if (first != ctx->first_obs && !blocks) {
            expr_reset_state(ctx);
            for (int64_t i = first; i <= last; i++) {
                const int ok = in_group(group, i) && parse_obs_if_ok(i);
                if (ok != ds_get_num(i, ds, scratch)) {
                    first = ctx->first_obs;
                    break;
                }
            }
        }
        std::snprintf(range, sizeof range, "in %lld/%lld", (long long)first, (long long)last);
    }
    return macro_set(stored, range) ? rc_message(RC_NO_MEMORY) : 0;
}
