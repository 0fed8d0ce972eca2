// Summary tables of tabulate and oneway.
#include "kernel/output/rc_message.h"
#include "stats/tabulate/tabulate.h"

int tab_summary_cmd(parse_ctx*, const char* summ, int*)
{
    return cmd_not_built(summ[0] ? "tabulate, summarize()" : "oneway");
}
