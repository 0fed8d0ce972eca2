// The `rename` and `_rename` commands:
//
//   rename oldname newname
#include <cstdio>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/commands.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"

// Reads exactly two words, resolves the first to an existing variable and checks the second as a
// name, then leaves the renaming to var_rename. Nothing is changed until the whole line has been
// read.
int ds_cmd_rename(int arg)
{
    (void)arg;
    if (g_parse_run.by_state != PARSE_BY_NONE) return rc_message(RC_BY);
    char old[TOK_ARG_BYTES];
    snprintf(old, sizeof old, "%s", tok_next(&g_tok, PARSE_SEP_WILD));
    if (!old[0]) return rc_required("varname");
    int v = var_unab(old);
    // A negative result is a return code with its sign turned, so -111 leaves here as 111.
    if (v < 0) return -v;
    char newname[TOK_ARG_BYTES];
    snprintf(newname, sizeof newname, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    if (!newname[0]) return rc_required("varname");
    int rc = name_check(newname, 1);
    if (rc) return rc;
    const char* more = tok_next(&g_tok, PARSE_SEP_STD);
    if (more[0]) return rc_not_allowed(more);
    return var_rename(v, newname);
}
