// The `generate` and `replace` commands: read the line, make or check the
// variable, run the walk of generate.cpp and report one line of counts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/interp_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/generate.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    VERSION_AUTO_STR = 800,      // untyped string expressions make string variables from here
    VERSION_PROMOTE = 320        // replace promotes by default from here
};

bool is_str_type(int t)
{
    return t >= 1 && t <= ST_STR_MAX;
}

// Text passes the output level (not under quietly).
bool visible()
{
    return out_threshold < OUT_LEVEL_QUIET;
}

// "(<n> <word>s <rest>)" in the text class: the plural s unless n is 1.
void print_count_line(int64_t n, const char* word, const char* rest)
{
    out_msg_class = OUT_TEXT;
    out_printf("(%lld %s%s %s)", (long long)n, word, n == 1 ? "" : "s", rest);
    out_newline();
}

// Looks at the first words: a storage type, or a bare "str" not followed by
// "=" (which is then skipped and makes the variable unsized).
void gen_read_type()
{
    g_gen.typed = 0;
    g_gen.unsized = 0;
    tok_state saved;
    tok_save(&g_tok, &saved);
    char first[TOK_MAX + 1];
    snprintf(first, sizeof first, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    if (var_type_code(first)) {
        g_gen.typed = 1;
    } else if (strcmp(first, "str") == 0 && strcmp(tok_next(&g_tok, PARSE_SEP_STD), "=") != 0) {
        g_gen.typed = 1;
        g_gen.unsized = 1;
        tok_unget(&g_tok);
        return;
    }
    tok_restore(&g_tok, &saved);
}

void repl_report(const char* name, int new_type)
{
    const int old_type = g_gen.old_type;
    const bool grew = is_str_type(old_type) ? new_type > old_type : new_type != old_type;
    if (grew) var_note_recast(name, old_type, new_type);
    out_msg_class = OUT_TEXT;
    out_printf("(%lld real change%s made", (long long)g_gen.changes, g_gen.changes == 1 ? "" : "s");
    if (g_gen.to_missing) out_printf(", %lld to missing", (long long)g_gen.to_missing);
    out_print_text(")");
    out_newline();
    if (g_gen.truncated) print_count_line(g_gen.truncated, "value", "truncated because of storage type");
    if (g_gen.type_missing)
        print_count_line(g_gen.type_missing, "value", "changed to missing because of storage type");
}

}  // namespace

int ds_cmd_generate(int)
{
    dataset* ds = ds_current;
    if (!ds) return rc_message(3);
    const int by = g_parse_run.by_state;
    if (by != PARSE_BY_REPLAY) gen_read_type();

    parse_ctx* ctx = &g_parse;
    ctx->existing_vars = 0;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REQUIRED;
    ctx->exp_kind = EXPR_KIND_EITHER;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    if (ctx->nvars < 1) return rc_message(RC_TOO_FEW_VARS);

    int v = ctx->vars[0];
    const bool str_exp = ctx->weight_prog->kind == EXPR_KIND_STR;
    if (by != PARSE_BY_REPLAY) {
        if ((g_gen.unsized || !g_gen.typed) && !is_str_type(ds->types[v - 1]) && str_exp &&
            kern_version >= VERSION_AUTO_STR) {
            rc = gen_make_str1(ds, v);
            if (rc) return rc;
            v = ds->k;
            ctx->vars[0] = v;
            g_gen.unsized = 1;
        }
    }
    // A bare str asks for a string variable: a numeric expression cannot fill it.
    if (is_str_type(ds->types[v - 1]) != str_exp || (g_gen.unsized && !str_exp))
        return rc_message(RC_TYPE_MISMATCH);

    rc = gen_generate(ctx, v, by != PARSE_BY_NONE, by == PARSE_BY_FIRST);
    if (rc) return rc;

    ds_kept_vars = std::max(ds_kept_vars, v);
    if (by != PARSE_BY_NONE && !g_parse_run.by_last_group) return 0;
    if (visible() && g_gen.missing) print_count_line(g_gen.missing, "missing value", "generated");
    return 0;
}

int ds_cmd_replace(int)
{
    dataset* ds = ds_current;
    if (!ds) return rc_message(3);
    const int by = g_parse_run.by_state;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->exp_elem = ELEM_REQUIRED;
    ctx->exp_kind = EXPR_KIND_EITHER;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_elem = ELEM_REFUSED;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (by != PARSE_BY_NONE) parse_opts_clear(ctx);
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    const int promote = parse_opt_flag(&g_tok, ctx, "promote", 1, kern_version >= VERSION_PROMOTE);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;

    const int v = ctx->vars[0];
    const bool str_exp = ctx->weight_prog->kind == EXPR_KIND_STR;
    if (is_str_type(ds->types[v - 1]) != str_exp) return rc_message(RC_TYPE_MISMATCH);

    char name[DS_NAME_BYTES];
    memcpy(name, ds->names[v - 1], DS_NAME_BYTES);
    gen_replace(ctx, v, by != PARSE_BY_REPLAY, promote);
    // Under by the failed promotion is reported with the counts, after the last group.
    if (by != PARSE_BY_NONE && !g_parse_run.by_last_group) return 0;
    if (visible()) repl_report(name, ds->types[v - 1]);
    if (g_gen.final_rc) return rc_message(g_gen.final_rc);
    if (g_gen.pending_rc) return g_gen.pending_rc;
    return frame_depth() > 0 ? g_break.pending : 0;
}
