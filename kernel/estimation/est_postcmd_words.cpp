// The command words `ereturn` and `_estimates`: the subcommand dispatcher
// and the small subcommands `ereturn clear` and `ereturn scalar`.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/estimation/est_postcmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/commands.h"
#include "kernel/base/names.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/results.h"

namespace {

// Reads the subcommand after the command word and passes control to its handler; dispatcher and
// handlers share g_tok, so each continues where the last read stopped. For ereturn, the fixed
// words are tried first, then an optional category, then the three words that store a result.
// Anything that is not ereturn mode goes to the held-estimates subcommands.
enum { MODE_ERETURN = 2, MODE_ESTIMATES = 3, MACRO_MODE_E = 5 };

bool sub_is(const char* word, const char* name, int min)
{
    return name_abbrev_match(word, name, min) != 0;
}

}  // namespace

int estimates_clear()
{
    // Nothing may follow the word; extra text is refused before any result is touched.
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    est_clear_all(1);
    // The code from est_clear_all is nonzero even after a normal clear, so it is ignored and only
    // a pending Break is reported.
    return g_break.pending;
}

int ereturn_scalar(int category)
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!name[0]) return rc_invalid_name(name);
    if (strlen(name) > NOBJ_NAME_MAX) return rc_invalid_name(name);
    int rc = name_check(name, 1);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    // The expression is the whole rest of the line, taken as raw text instead of token by token.
    const char* text = g_tok.pos;
    while (*text == ' ') text++;
    if (!*text) return rc_message(RC_SYNTAX);
    static compiled_expr e;
    expr_reset_all(nullptr);
    if ((rc = expr_compile_text(&e, text, EXPR_KIND_NUM))) return rc;
    // Moves the reader to the end of the line, since the expression has used up all the remaining
    // text.
    g_tok.pos += strlen(g_tok.pos);
    const double value = expr_eval(nullptr, &e, 1);
    // Evaluation errors are checked before the drop below, so a failing expression leaves an
    // existing e(name) in place.
    if ((rc = expr_pending_report())) return rc;
    res_drop_e_scalar(name);
    rc = res_set_e_scalar(name, value, category);
    return rc ? rc_message(rc) : 0;
}

int ereturn_matrix(int category)
{
    return mat_to_results(&g_tok, 'E', category);
}

int est_cmd_estimates(int arg)
{
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    out_msg_class = OUT_TEXT;
    if (arg == MODE_ERETURN) {
        // The number is the shortest accepted abbreviation: "li" will do for list, while clear,
        // post and repost must be spelled out.
        if (sub_is(sub, "list", 2)) return res_list(5);
        if (sub_is(sub, "clear", 5)) return estimates_clear();
        if (sub_is(sub, "display", 2)) return ereturn_display();
        if (sub_is(sub, "post", 4)) return ereturn_post();
        if (sub_is(sub, "repost", 6)) return ereturn_repost();
        int category = RES_VISIBLE;
        int rc = res_parse_category(&category);
        if (rc) return rc;
        // The category reader has moved on, so the subcommand is taken again from the token it
        // left current.
        snprintf(sub, sizeof sub, "%s", g_tok.token);
        const bool is_local = sub_is(sub, "local", 3);
        const bool is_scalar = sub_is(sub, "scalar", 3);
        const bool is_matrix = sub_is(sub, "matrix", 3);
        if (!is_local && !is_scalar && !is_matrix) return rc_message(RC_SYNTAX);
        // Tested after the word itself, so an unknown word is a syntax error in a program of any
        // class.
        if (prog_cur_class != PCLASS_E) return rc_message(RC_NOT_ECLASS);
        if (is_local) return macro_define_cmd(MACRO_MODE_E, category);
        if (is_scalar) return ereturn_scalar(category);
        return ereturn_matrix(category);
    }
    // Runs ahead of every subcommand here, even one that turns out to be unknown.
    est_hold_flush_pending();
    if (sub_is(sub, "unhold", 1)) return estimates_unhold();
    if (sub_is(sub, "hold", 1)) return estimates_hold();
    if (sub_is(sub, "drop", 4)) return estimates_drop();
    if (sub_is(sub, "dir", 3)) return estimates_dir();
    // In this mode clear acts on the held estimates, unlike ereturn clear, which clears the
    // current results.
    if (sub_is(sub, "clear", 5)) return estimates_hold_clear();
    return rc_message(RC_SYNTAX);
}
