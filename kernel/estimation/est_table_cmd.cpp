// `ereturn display`, which fills the legacy result slots and hands the table
// to the ado-level program _ereturn_display, and `matrix mlout`, which reads
// its options and draws the coefficient table of the posted ML results.
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_table.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

enum {
    EFORM_MAX = 11,   // longest eform() text
    LINE_SLACK = 20   // room for "_ereturn_display " in the command buffer
};

}  // namespace

int ereturn_display()
{
    const int cls = est_kind();
    res_clear_r();
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = MISSING_DOT;
    if (cls == 0) return rc_message(RC_NO_ESTIMATES);
    est_display_slots(cls);
    const char* rest = g_tok.pos ? g_tok.pos : "";
    while (*rest == ' ') rest++;
    if ((int)strlen(rest) + LINE_SLACK > kern_line_len) return rc_message(RC_SYNTAX);
    char* line = (char*)mem_alloc((size_t)kern_line_len);
    if (!line) return rc_message(RC_NO_MEMORY);
    snprintf(line, (size_t)kern_line_len, "_ereturn_display %s", rest);
    int rc = est_run_text(line);
    mem_free(line);
    return rc;
}

int matrix_mlout(tok_state* ts)
{
    const int cls = est_kind();
    if (cls != 6 && cls != 7) return rc_message(RC_NO_ESTIMATES);

    int rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
    if (rc) return rc;
    char eform[EFORM_MAX + 1] = "";  // a longer text is incorrectly specified
    parse_opt_text_short(2, "eform", ts, &g_parse, eform, sizeof eform);
    const bool first = parse_opt_flag(ts, &g_parse, "first", 1, 0) != 0;
    const bool plus = parse_opt_flag(ts, &g_parse, "plus", 2, 0) != 0;
    const int neq = parse_opt_int(ts, &g_parse, "neq", 3, 0);
    rc = parse_opt_level("level", &g_parse, 1);
    if (rc) return rc;
    rc = parse_opts_unused(ts, &g_parse);
    if (rc) return rc;
    return est_table_mlout(cls, eform, first, plus, neq);
}
