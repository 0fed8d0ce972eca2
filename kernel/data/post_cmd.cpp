// podazazo, post, postclose and postutil: read the handle, the columns, the
// file and the expressions from the line and hand them to the podazazo
// module (post.h).
//
//   podazazo handle newvarlist using filename [, every(#) replace double]
//   post handle (exp) (exp) ...
//   postclose handle
//   postutil clear | dir | describe handle
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/dta.h"
#include "kernel/data/post.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { POST_VERSION_PARENS = 700 };  // post requires parenthesized expressions from here on

// Reads the newvarlist at g_tok: counts the columns and, with names, records
// each column's name and type. Stops before a reserved word or a word
// beginning with "[". 0 or a return code after its message.
int podazazo_parse_vars(char (*names)[POST_NAME_BYTES], uint8_t* types, int dflt, int* count)
{
    int k = 0;
    auto column = [&](const char* w, int type) -> int {
        if (strcmp(w, "_all") == 0) return rc_not_allowed("_all");
        if (name_check(w, 1)) return RC_SYNTAX;
        if (names) {
            snprintf(names[k], POST_NAME_BYTES, "%s", w);
            types[k] = (uint8_t)type;
        }
        k++;
        return 0;
    };
    for (;;) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (path_is_reserved_word(w) || w[0] == '[') {
            tok_unget(&g_tok);
            break;
        }
        int type = var_type_code(w);
        int rc;
        if (!type) {
            rc = column(w, dflt);
        } else {
            w = tok_next(&g_tok, TOK_SEP_CMD);
            if (strcmp(w, "(") == 0) {
                rc = 0;
                for (;;) {
                    w = tok_next(&g_tok, TOK_SEP_CMD);
                    if (strcmp(w, ")") == 0) break;
                    if (path_is_reserved_word(w) || w[0] == '[') return rc_message(RC_SYNTAX);
                    if ((rc = column(w, type)) != 0) break;
                }
            } else if (path_is_reserved_word(w) || w[0] == '[') {
                return rc_message(RC_SYNTAX);  // a type word with no name after it
            } else {
                rc = column(w, type);
            }
        }
        if (rc) return rc;
    }
    if (k == 0) return rc_message(RC_SYNTAX);
    if (k >= g_set.maxvar) return rc_message(RC_TOO_MANY_VARS);
    *count = k;
    return 0;
}

// The handle word of post and postclose, with the observations set up for
// evaluating their expressions: the podazazo, or none with the return code in
// *rc after its message.
post_head* post_find_handle(int* rc)
{
    if (g_parse_run.by_state != PARSE_BY_NONE) {
        *rc = rc_message(RC_BY);
        return nullptr;
    }
    g_parse.first_obs = 1;
    g_parse.last_obs = (int32_t)std::min<int64_t>(ds_nobs(), PARSE_OBS_UNCHECKED);
    g_expr_pos.sample_first = g_expr_pos.in_first = 1;
    g_expr_pos.sample_last = g_expr_pos.in_last = g_parse.last_obs;
    return post_find(tok_next(&g_tok, TOK_SEP_CMD), rc);
}

const char* noun(int k)
{
    return k == 1 ? "expression" : "expressions";
}

}  // namespace

int ds_cmd_podazazo(int arg)
{
    (void)arg;
    char handle[POST_NAME_BYTES];
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    int rc = name_check(w, 1);
    if (rc) return rc;
    snprintf(handle, sizeof handle, "%s", w);

    tok_state at_list;
    tok_save(&g_tok, &at_list);
    int k = 0;
    rc = podazazo_parse_vars(nullptr, nullptr, ST_FLOAT, &k);
    if (rc) return rc;

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REQUIRED;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const bool replace = parse_opt_find(&g_tok, ctx, "replace", 7, 0) != 0;
    const bool dbl = parse_opt_find(&g_tok, ctx, "double", 1, 0) != 0;
    int every = parse_opt_int(&g_tok, ctx, "every", 1, POST_EVERY_ABSENT);
    rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;
    if (every == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("every(0) invalid; must be greater than 0\n");
        return RC_SYNTAX;
    }

    char file[FILE_NAME_BYTES];
    if (!dta_file_name(ctx->using_name, file)) return file_msg_rc(ctx->using_name, RC_FILE_OPEN);

    auto* names = (char(*)[POST_NAME_BYTES])mem_alloc_min((size_t)k * POST_NAME_BYTES);
    auto* types = (uint8_t*)mem_alloc_min((size_t)k);
    auto scratch_free = [&]() {
        mem_free(names);
        mem_free(types);
    };
    if (!names || !types) {
        scratch_free();
        return rc_message(RC_OS_MEMORY);
    }
    tok_state after;
    tok_save(&g_tok, &after);
    tok_restore(&g_tok, &at_list);
    rc = podazazo_parse_vars(names, types, dbl ? ST_DOUBLE : ST_FLOAT, &k);
    tok_restore(&g_tok, &after);
    if (!rc) rc = post_declare(handle, names, types, k, every, replace, file);
    scratch_free();
    return rc;
}

int ds_cmd_post(int arg)
{
    (void)arg;
    int rc = 0;
    post_head* p = post_find_handle(&rc);
    if (!p) return rc;
    const int k = post_columns(p);
    static compiled_expr e;
    for (int i = 0; i < k; i++) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (!w[0]) {
            post_flush(p);
            out_msg_class = OUT_ERROR;
            out_printf("post:  %d %s expected and only %d found\n", k, noun(k), i);
            post_drop(p);
            return RC_SYNTAX;
        }
        bool skipped_equals = false;
        if (kern_version >= POST_VERSION_PARENS) {
            if (w[0] != '(') {
                post_flush(p);
                out_msg_class = OUT_ERROR;
                out_print_text("post command requires expressions be bound in parenthesis\n");
                post_drop(p);
                return RC_SYNTAX;
            }
        } else if (strcmp(w, "=") == 0) {
            skipped_equals = true;
        }
        if (!skipped_equals) tok_unget(&g_tok);
        expr_reset_all(nullptr);
        const int kind = post_column_type(p, i) <= ST_STR_MAX ? EXPR_KIND_STR : EXPR_KIND_NUM;
        rc = expr_compile(&e, &g_tok, kind, 0, 0, nullptr, 0);
        if (!rc) {
            post_store(p, i, &e);
            rc = expr_pending_report();
        }
        if (rc) {
            out_msg_class = OUT_ERROR;
            out_printf("post:  above message corresponds to expression %d, variable %s\n", i + 1, post_column_name(p, i));
            return post_abandon(p, rc);
        }
    }
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) {
        post_flush(p);
        out_msg_class = OUT_ERROR;
        out_printf("post:  %d %s expected and more than %d found\n", k, noun(k), k);
        post_drop(p);
        return RC_SYNTAX;
    }
    rc = post_row_done(p);
    if (rc) return rc;
    return g_break.pending;
}

int ds_cmd_postclose(int arg)
{
    (void)arg;
    int rc = 0;
    post_head* p = post_find_handle(&rc);
    if (!p) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    rc = post_flush(p);
    post_drop(p);
    return rc;
}

int ds_cmd_postutil(int arg)
{
    (void)arg;
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    auto at_end = [] { return tok_next(&g_tok, TOK_SEP_CMD)[0] == '\0'; };
    if (strcmp(sub, "clear") == 0) {
        if (!at_end()) return rc_message(RC_SYNTAX);
        post_close_all();
        return 0;
    }
    if (strcmp(sub, "dir") == 0) {
        if (!at_end()) return rc_message(RC_SYNTAX);
        return post_list();
    }
    if (sub[0] && name_abbrev_match(sub, "describe", 1)) {
        char handle[TOK_MAX + 1];
        snprintf(handle, sizeof handle, "%s", tok_next(&g_tok, TOK_SEP_CMD));
        int rc = name_check(handle, 1);
        if (rc) return rc;
        if (!at_end()) return rc_message(RC_SYNTAX);
        post_head* p = post_find(handle, &rc);
        if (!p) return rc;
        return post_describe(handle, p);
    }
    return rc_message(RC_SYNTAX);
}
