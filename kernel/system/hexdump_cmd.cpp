// The hexdump command: reads the file name and the options, and runs the
// dump or the analysis with r() cleared before and after a failure.
#include <cstdint>
#include <cstdio>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/hexdump.h"
#include "kernel/system/results.h"

namespace {

// from(#) and to(#): 0 and *out (def when absent), or 198 after the range message.
int hx_position_option(const char* name, int min, int64_t def, int64_t* out)
{
    double v = 0;
    *out = def;
    const int n = parse_opt_numbers(&g_tok, &g_parse, name, min, &v, 1, 1);
    if (n == 0 && parse_opt_last == 0) return 0;
    if (n != 1 || v != (double)(int64_t)v || v < 0 || v > HEXDUMP_POS_MAX) {
        out_msg_class = OUT_ERROR;
        out_printf("%s must be between 0 and %lld\n", name, (long long)HEXDUMP_POS_MAX);
        return RC_SYNTAX;
    }
    *out = (int64_t)v;
    return 0;
}

int read_request()
{
    char name[TOK_ARG_BYTES];
    if (tok_next_arg(&g_tok, name)) return rc_message(RC_SYNTAX);
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos ? g_tok.pos : "");
    if (rc) return rc;
    hexdump_request rq{};
    rq.name = name;
    rq.analyze = parse_opt_flag(&g_tok, &g_parse, "analyze", 1, 0) != 0;
    rq.tabulate = parse_opt_flag(&g_tok, &g_parse, "tabulate", 3, 0) != 0;
    rq.results = parse_opt_flag(&g_tok, &g_parse, "results", 3, 0) != 0;
    rq.extended = parse_opt_flag(&g_tok, &g_parse, "extended", 1, 1) != 0;
    parse_opt_flag(&g_tok, &g_parse, "ebcdic", 6, 0);
    if ((rc = hx_position_option("from", 1, 0, &rq.from))) return rc;
    if ((rc = hx_position_option("to", 2, HEXDUMP_POS_MAX, &rq.to))) return rc;
    rq.kind = -1;
    double kind = 0;
    if (parse_opt_numbers(&g_tok, &g_parse, "dmm", 3, &kind, 1, 1) == 1) {
        if (kind >= 0 && kind < (double)NOBJ_KINDS && kind == (double)(int)kind) rq.kind = (int)kind;
        else return rc_message(RC_SYNTAX);
    }
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    return hexdump_run(&rq);
}

}  // namespace

int sys_cmd_hexdump(int arg)
{
    (void)arg;
    res_clear_r();
    int rc = read_request();
    if (rc) res_clear_r();
    return rc;
}
