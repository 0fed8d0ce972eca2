// _pctile: percentiles of one variable at listed percentages or at the cut
// points of quantile groups, posted as r(r1), r(r2), ... and _result(1..20).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/pctile.h"
#include "kernel/data/summarize.h"
#include "kernel/estimation/est_results.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "stats/commands.h"

namespace {

// Computes percentiles of one variable and posts them in r() and the legacy results. The command
// first builds a list of points and their scale M, then gathers value and weight pairs and sorts
// them by value. The percentile routines work in place: pts goes in as points and comes back as
// values, which the last loop posts.
constexpr int kMaxPoints = 1000;       // percentages a list may hold
constexpr int kMaxGroups = 1001;       // largest nquantiles()
constexpr int kLegacyPoints = 20;      // _result(1) ... _result(20)
constexpr int kTextBytes = 16384;      // room for the percentiles() text

// Returns the syntax code so that a caller can print and leave in one statement.
int error(const char* s)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s);
    out_newline();
    return RC_SYNTAX;
}

}  // namespace

int stats_cmd_pctile(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);

    std::vector<double> pts;
    // The scale of the points: 100 for percentages, the number of groups for nquantiles().
    double M = 100;
    std::vector<char> text(kTextBytes);
    if (!parse_opt_text(1, "percentiles", &g_tok, ctx, text.data(), kTextBytes, kMaxPoints + 1))
        return rc_message(RC_NO_WORK_SPACE);
    if (text[0]) {
        pts.resize(kMaxPoints);
        const int n = numlist_reals(pts.data(), 1, kMaxPoints, 0, 0, text.data(), nullptr, 0, &g_tok);
        if (n < 0) return error("option percentiles() incorrectly specified");
        pts.resize((size_t)n);
    } else {
        const int g = parse_opt_int(&g_tok, ctx, "nquantiles", 1, 2);
        // At most 1001 groups give 1000 cut points, the same limit as for a list.
        if ((rc = parse_check_int_range(g, "nquantiles()", kMaxGroups, 2))) return rc;
        M = g;
        // nquantiles(4) gives the points 1, 2, 3 on a scale of 4, which are the quartiles. The
        // default of 2 gives the median alone.
        for (int i = 1; i < g; i++) pts.push_back(i);
    }
    // A weight without its type counts (it becomes an analytic weight).
    const bool weighted = ctx->exp_given != 0;
    // With weights the option is not read at all, so it is still unread at the check below.
    const bool altdef = !weighted && parse_opt_flag(&g_tok, ctx, "altdef", 3, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_AWEIGHT);
    if (M == 100)
        for (size_t i = 0; i < pts.size(); i++) {
            // Written as a negated test so that a NaN is refused too. Equal neighbours pass the
            // order test, and nquantiles(100) also comes through here with its points 1 to 99.
            if (!(pts[i] > 0 && pts[i] < 100)) return error("percentiles must be between 0 and 100");
            if (i > 0 && pts[i] < pts[i - 1]) return error("percentiles() must be in ascending order");
        }

    // The usable observations with their weights, in value order.
    const int var = ctx->vars[0];
    std::vector<std::pair<double, double>> rows;
    double W = 0, comp = 0;
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    const int64_t last = ctx->last_obs < ds_nobs() ? ctx->last_obs : ds_nobs();
    for (int64_t o = first; o <= last; o++) {
        if ((rc = poll_step())) return rc;
        if (!parse_obs_if_ok_ctx(ctx, o)) continue;
        const double x = ds_get_num(o, ds_current, var);
        if (is_missing(x)) continue;
        double w = 1;
        if (weighted) {
            // A code of -1 drops the observation; any other nonzero code ends the command.
            rc = wgt_value_check(o, ctx, &w);
            if (rc == -1) continue;
            if (rc) return rc;
        }
        // Compensated sum of the weights.
        const double y = w - comp;
        const double t = W + y;
        // Holds the rounding error of this addition, which the next weight corrects. Accuracy
        // matters because a running sum exactly equal to the target position averages two values.
        comp = (t - W) - y;
        W = t;
        rows.emplace_back(x, w);
    }
    // Old results are cleared only after parsing and reading have succeeded, so an error before
    // this point leaves them in place. An empty sample clears them and returns 0.
    res_clear_r();
    est_legacy_clear();
    const int64_t n = (int64_t)rows.size();
    if (n == 0) {
        out_msg_class = OUT_TEXT;
        out_print_text("no observations");
        out_newline();
        return 0;
    }
    // Frequency weights are whole numbers, so rounding removes what is left of the summation
    // error.
    if (ctx->weight_type == WGT_FWEIGHT) W = std::round(W);
    // Sorting pairs keeps each weight with its value.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
                         return a.first < b.first;
                     });
    std::vector<double> x((size_t)n), w;
    for (int64_t i = 0; i < n; i++) x[(size_t)i] = rows[(size_t)i].first;
    if (weighted) {
        w.resize((size_t)n);
        for (int64_t i = 0; i < n; i++) w[(size_t)i] = rows[(size_t)i].second;
    }
    const int q = (int)pts.size();
    // For the values 1, 2, 3, 4 without weights and the standard definition, the point 50 gives
    // position 2, a whole number, so the result is the mean of 2 and 3, or 2.5. The point 30 gives
    // 1.2, which rounds up to the second value, 2.
    if (altdef)
        pctile_altdef(x.data(), n, q, pts.data(), M);
    else
        pctile_sorted(x.data(), weighted ? w.data() : nullptr, n, weighted ? W : (double)n, q, pts.data(), M);
    char name[24];
    for (int i = 0; i < q; i++) {
        // Only the first 20 values also go to the legacy slots, which count from 1; r() receives
        // them all.
        if (i + 1 <= kLegacyPoints) res_legacy[i + 1] = pts[(size_t)i];
        std::snprintf(name, sizeof name, "r%d", i + 1);
        res_set_r_scalar(pts[(size_t)i], name, RES_VISIBLE);
    }
    return g_break.pending;
}
