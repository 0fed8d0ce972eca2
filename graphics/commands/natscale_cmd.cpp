// _natscale and _tsnatscale: nice axis scales into r().
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/commands.h"
#include "graphics/commands/natscale.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Reads min, max and n from the command line: 0 or 198.
int read_range(double* min, double* max, int* n)
{
    // The words come in the fixed order min, max, n, and the outputs are set only once all three
    // have passed. n is rounded with halves going up, so 4.5 asks for 5 ticks.
    double v[3];
    for (int i = 0; i < 3; i++) {
        const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
        // The last argument lets min and max be missing, which natscale_choose accepts; n must be
        // a real number because it is converted to int below.
        if (!w || !*w || str_to_double(w, &v[i], i < 2) || (i == 2 && is_missing(v[i])))
            return rc_message(RC_SYNTAX);
    }
    *min = v[0];
    *max = v[1];
    *n = (int)std::floor(v[2] + 0.5);
    return 0;
}

struct unit_option {
    const char* name;
    int code;
};
const unit_option UNIT_OPTIONS[] = {{"daily", TS_DAILY},       {"weekly", TS_WEEKLY},
                                    {"monthly", TS_MONTHLY},   {"quarterly", TS_QUARTERLY},
                                    {"halfyearly", TS_HALFYEARLY}, {"yearly", TS_YEARLY}};

// The one time-unit option of the rest of the line: 0 and *unit, or 198.
int tsnatscale_unit_option(int* unit)
{
    // Parsing starts at g_tok.pos, so read_range must already have taken its three words.
    tok_state ts;
    int rc = parse_options_only(&g_parse, &ts, g_tok.pos);
    if (rc) return rc;
    int found = 0;
    for (const unit_option& u : UNIT_OPTIONS)
        if (parse_opt_flag(&ts, &g_parse, u.name, (int)strlen(u.name), 0)) {
            // Counting instead of stopping at the first match is what exposes a second unit:
            // "daily weekly" ends with found at 2 and is refused.
            found++;
            *unit = u.code;
        }
    // This check comes before the count, so an unknown option gets its own error and not the one
    // about a lacking time unit.
    if ((rc = parse_opts_unused(&ts, &g_parse))) return rc;
    if (found == 0) {
        out_print_error("Must specify a time unit (daily, weekly, etc.).\n");
        return RC_SYNTAX;
    }
    if (found > 1) {
        out_print_error("Only one time unit is allowed.\n");
        return RC_SYNTAX;
    }
    return 0;
}

}  // namespace

int gph_cmd_natscale(int)
{
    // r() is cleared before parsing, so a refused command leaves no results of an earlier one
    // behind.
    res_clear_r();
    double min, max;
    int n;
    int rc = read_range(&min, &max, &n);
    if (rc) return rc;
    const char* w = tok_next(&g_tok, PARSE_SEP_WORD);
    if (w && *w) return rc_message(RC_SYNTAX);
    double lo, hi, step;
    int count = natscale_choose(n, min, max, &lo, &hi, &step);
    res_set_r_scalar(count, "n", RES_VISIBLE);
    res_set_r_scalar(lo, "min", RES_VISIBLE);
    res_set_r_scalar(hi, "max", RES_VISIBLE);
    res_set_r_scalar(step, "delta", RES_VISIBLE);
    return 0;
}

int gph_cmd_tsnatscale(int)
{
    res_clear_r();
    double min, max;
    int n, unit = 0;
    int rc = read_range(&min, &max, &n);
    if (rc) return rc;
    if ((rc = tsnatscale_unit_option(&unit))) return rc;
    // Static storage keeps the 200 tick values off the stack; the contents outlive the call, so
    // read them only after tsnatscale_choose has filled them.
    static ts_scale_candidate scale;
    int count = tsnatscale_choose(n, min, max, unit, &scale);
    res_set_r_scalar(count, "n", RES_VISIBLE);
    res_set_r_scalar(scale.lo, "min", RES_VISIBLE);
    res_set_r_scalar(scale.hi, "max", RES_VISIBLE);
    // In delta form ticks[0] is a step, not a tick, so no r(list) is set.
    if (!scale.list) {
        res_set_r_scalar(scale.ticks[0], "delta", RES_VISIBLE);
        return 0;
    }
    std::string list;
    for (int i = 0; i < TS_MAX_TICKS && i < count; i++) {
        if (is_missing(scale.ticks[i])) continue;
        char num[40];
        snprintf(num, sizeof num, "%lld ", (long long)std::trunc(scale.ticks[i]));
        // A number that would reach the macro limit is left out whole, never cut in the middle.
        if ((long)(list.size() + strlen(num)) >= (long)mem_macro_limit()) continue;
        list += num;
    }
    if (!list.empty()) res_set_r_macro("list", list.c_str(), RES_VISIBLE);
    return 0;
}
