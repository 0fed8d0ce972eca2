// The `sort` command: sort varlist [in] [, stable index(name)], and the
// forced methods _ivec, _ivar and _swap of the tests.
#include "kernel/data/commands.h"
#include "kernel/data/sort.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    OPT_MIN = 5,          // minimum abbreviation of every option of `sort`
    INDEX_NAME_MAX = 32   // characters of an index() name
};

}  // namespace

int ds_cmd_sort(int arg)
{
    (void)arg;
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REQUIRED;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_REFUSED;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    int stable = parse_opt_flag(&g_tok, &g_parse, "stable", OPT_MIN, 0) == 1;
    int ivec = parse_opt_flag(&g_tok, &g_parse, "_ivec", OPT_MIN, 0) == 1;
    int ivar = parse_opt_flag(&g_tok, &g_parse, "_ivar", OPT_MIN, 0) == 1;
    int swap = parse_opt_flag(&g_tok, &g_parse, "_swap", OPT_MIN, 0) == 1;
    char index[INDEX_NAME_MAX + 2] = "";
    parse_opt_text_short(OPT_MIN, "index", &g_tok, &g_parse, index, INDEX_NAME_MAX + 1);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    int method = ivec ? SORT_METHOD_IVEC : ivar ? SORT_METHOD_IVAR : swap ? SORT_METHOD_SWAP
                                                                         : SORT_METHOD_AUTO;
    if (index[0]) {
        if (g_parse.in_given || stable) return rc_message(RC_SYNTAX);
        return sort_restore_index(index, g_parse.vars, g_parse.nvars, 1);
    }
    const int64_t first = g_parse.first_obs, last = g_parse.last_obs;
    // The stable sort adds its order variable to the list of keys.
    if (stable && first != last && g_parse.nvars + 1 >= g_parse.list_cap - 1)
        return rc_message(RC_TOO_MANY_VARS);
    return sort_run(g_parse.vars, g_parse.nvars, first, last, stable, method);
}
