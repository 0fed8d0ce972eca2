// The macro module and the parser fill the hooks through which settings,
// expressions, factor variables, estimation results and results reach macros
// and the parser's contexts.
#include "kernel/lang/lang_register.h"

#include "kernel/estimation/est_hooks.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/fv/fv_hooks.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/tsop.h"
#include "kernel/system/settings/set_hooks.h"
#include "kernel/system/sys_hooks.h"

void lang_register_hooks()
{
    g_set_hooks.global_macro = [](const char* name, const char* value) { macro_set(name, value); };
    g_expr_hooks.ctx_expr = parse_ctx_expr;
    g_expr_hooks.ctx_sample = parse_ctx_sample;
    g_expr_hooks.local_macro = macro_local_value;
    g_expr_hooks.tsop_abbrev = tsop_abbrev_name;
    g_fv_hooks.macro_find = macro_find;
    g_est_hooks.global_find = macro_find;
    g_est_hooks.global_set_new = macro_set_new;
    g_sys_hooks.res_local_kind = [] { return (int)g_macro.local_kind; };
}
