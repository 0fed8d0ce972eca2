// The `preserve` and `restore` commands, and the options-only line that
// they and `snapshot save` read.
#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/preserve.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"

// Both handlers parse a line that may carry options and nothing else, claim the options they know,
// then call parse_opts_unused before any data are saved or put back. The shared parse resets the
// flags of g_parse before setting its own, and the first nonzero code ends the command.
int ds_parse_options_only()
{
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.by_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

int ds_cmd_preserve(int arg)
{
    (void)arg;
    int rc = ds_parse_options_only();
    if (rc) return rc;
    const bool changed_only = parse_opt_find(&g_tok, &g_parse, "changed", 2, 0) != 0;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    return preserve_save(changed_only);
}

int ds_cmd_restore(int arg)
{
    (void)arg;
    int rc = ds_parse_options_only();
    if (rc) return rc;
    const int not_flag = parse_opt_find(&g_tok, &g_parse, "not", 3, 0) != 0;
    // When not is given, preserve is not looked up at all: keep is 0 and the option is still
    // unclaimed when parse_opts_unused runs.
    const int keep = !not_flag && parse_opt_find(&g_tok, &g_parse, "preserve", 4, 0) != 0;
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    return preserve_restore(not_flag, keep, 0, 0);
}
