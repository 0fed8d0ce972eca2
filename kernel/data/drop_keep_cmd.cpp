// The `drop`, `keep` and `clear` commands: removing variables or
// observations from the current dataset, or everything.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/drop_keep.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/data/ds_hooks_cmd.h"

// A nonzero keep selects `keep`, zero `drop`. The line is settled in order: a lone _all, then a
// variable list, then an if or in range.
int ds_cmd_drop(int keep)
{
    dataset* ds = ds_current;
    tok_state start;
    tok_save(&g_tok, &start);
    const bool all_first = strcmp(tok_next(&g_tok, PARSE_SEP_STD), "_all") == 0;
    // With nothing after _all the parser is not needed: `drop _all` clears the dataset, and `keep
    // _all` succeeds without touching it.
    if (all_first && tok_next(&g_tok, PARSE_SEP_STD)[0] == '\0') {
        if (!keep) ds_clear(0);
        return 0;
    }
    tok_restore(&g_tok, &start);

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->varlist_given) {
        // A variable list excludes if and in. Under a by prefix, a list with in alone passes this
        // test and gets RC_BY from the next one instead.
        if (ctx->if_given || (ctx->in_given && g_parse_run.by_state == PARSE_BY_NONE))
            return rc_message(RC_SYNTAX);
        if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
        // The flag from the look-ahead outlives the rewind, so a drop list that merely begins with
        // _all also empties the dataset.
        if (!keep && all_first) return ds_clear(0);
        return ds_keep_drop_vars(ctx, keep);
    }
    if (!ctx->if_given && !ctx->in_given) return rc_message(RC_SYNTAX);
    if (!ds) return 0;
    const int by = g_parse_run.by_state;
    int64_t deleted = -1;
    rc = ds_keep_drop_obs(ctx, keep, by != PARSE_BY_NONE, by == PARSE_BY_FIRST,
                          g_parse_run.by_last_group, &deleted);
    // Under by, deleted stays -1 until the last group has removed the marked observations, so the
    // count is shown once for the whole run. A count of 1 prints "(1 observation deleted)", and 0
    // prints the plural.
    if (rc == 0 && deleted >= 0 && out_threshold < OUT_LEVEL_QUIET) {
        out_msg_class = OUT_TEXT;
        out_printf("(%lld observation%s deleted)", (long long)deleted, deleted == 1 ? "" : "s");
        out_newline();
    }
    return rc;
}


namespace {

int clear_programs()
{
    return g_ds_cmd_hooks.clear_programs ? g_ds_cmd_hooks.clear_programs() : rc_message(RC_UNRECOGNIZED);
}

// r(), e() with the estimation sample, and s().
int clear_results()
{
    res_clear_r();
    est_clear_all(1);
    res_clear_s();
    // A Break raised by now becomes the return code, which makes `clear all` stop before the
    // programs.
    return g_break.pending;
}

// Matrices with their row and column names, and scalars.
int clear_matrices()
{
    for (int k : {(int)NK_MATRIX, (int)NK_MATRIX_ROWS, (int)NK_MATRIX_COLS,
                  (int)NK_MATRIX_ROW_PARTS, (int)NK_MATRIX_COL_PARTS, (int)NK_SCALAR})
        nobj_free_kind(k);
    return 0;
}

// Without a Vima workspace there is nothing to clear.
int clear_vima()
{
    return g_ds_cmd_hooks.clear_vima ? g_ds_cmd_hooks.clear_vima() : 0;
}

}  // namespace

int ds_cmd_clear(int)
{
    char word[TOK_MAX + 1];
    // The first word is copied before the tokenizer moves on to look for a second one, which is
    // refused.
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    if (tok_next(&g_tok, PARSE_SEP_STD)[0] != '\0') return rc_message(RC_SYNTAX);
    if (!word[0]) return ds_clear(1);
    if (!std::strcmp(word, "programs")) return clear_programs();
    if (!std::strcmp(word, "results")) return clear_results();
    if (!std::strcmp(word, "matrix")) return clear_matrices();
    if (!std::strcmp(word, "vima")) return clear_vima();
    if (std::strcmp(word, "all") != 0 && std::strcmp(word, "*") != 0) return rc_message(RC_SYNTAX);
    // The first nonzero code ends the chain, and what was cleared before it stays cleared.
    // Programs go last, so when their hook is null the refusal comes after everything else is
    // gone.
    int rc = ds_clear(1);
    if (!rc) rc = clear_vima();
    if (!rc) rc = clear_matrices();
    if (!rc) rc = clear_results();
    if (!rc) rc = clear_programs();
    return rc;
}
