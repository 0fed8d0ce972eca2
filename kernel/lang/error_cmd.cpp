// The `error` command: stops with the return code of its expression and
// prints that code's message.
#include <cstring>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/commands.h"
#include "kernel/lang/parse.h"
#include "kernel/output/error_show.h"
#include "kernel/output/rc_message.h"


// The rest of the line is one expression (a leading "=" allowed), evaluated once.
int cmd_error(int arg)
{
    (void)arg;
    parse_insert_equals();
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REQUIRED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_REFUSED;
    if (parse_command_line(&g_parse, &g_tok)) return RC_INVALID_SYNTAX;
    return error_show_message(expr_eval(&g_parse, g_parse.weight_prog, 1));
}
