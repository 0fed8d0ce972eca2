// The k-means and k-medians run of _cluster: reads the engine's options,
// checks the starting centres in the last k observations, partitions the
// selected observations and leaves the group variable and the final centres.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/cluster/commands.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/kmeans.h"
#include "stats/cluster/measure.h"

namespace {

// A generated variable's name takes at most 32 characters plus the NUL.
enum { VAR_NAME_BYTES = 33, ITERATE_DEFAULT = 10000 };

}  // namespace

// Everything that can fail comes before the seed observations are overwritten: a bad option, a
// missing seed value, a break or an error from kmeans_run returns with their values untouched. The
// new variable is kept only once ds_note_vars_added is reached.
int cluster_kmeans(int code, int k, double larg)
{
    parse_ctx* ctx = &g_parse;
    char name[VAR_NAME_BYTES];
    if (!parse_opt_text(3, "generate", &g_tok, ctx, name, sizeof name, 1)) return RC_NO_WORK_SPACE;
    if (!name[0]) return clu_error("generate() option required", RC_SYNTAX);
    const bool means = parse_opt_flag(&g_tok, ctx, "means", 5, 0) != 0;
    const bool medians = parse_opt_flag(&g_tok, ctx, "medians", 7, 0) != 0;
    if (means && medians) return clu_error("cannot specify both means and medians", RC_SYNTAX);
    if (!means && !medians) return clu_error("one of means or medians is required", RC_SYNTAX);
    const int iterate = parse_opt_int(&g_tok, ctx, "iterate", 4, ITERATE_DEFAULT);
    if (iterate < 1) return clu_error("iterate() must be positive integer", RC_SYNTAX);
    // Runs after the last option has been read, so that what is still unread can be rejected.
    int rc = parse_opts_unused(&g_tok, ctx);
    if (rc) return rc;

    const int64_t nobs = ds_nobs();
    const char kTooMany[] = "k must be <= to the number of selected observations";
    if (k < 1) return rc_message(RC_SYNTAX);
    // Keeps first_centre at 1 or above; the selected observations are not counted until clu_select
    // has run.
    if (k > nobs) return clu_error(kTooMany, RC_SYNTAX);
    // With 100 observations and k = 3 the seeds are observations 98, 99 and 100.
    const int64_t first_centre = nobs - k + 1;
    // A seed may not also be clustered, since the final centres replace its values.
    for (int64_t o = first_centre; o <= nobs; o++)
        if (parse_obs_if_ok_ctx(ctx, o)) {
            out_print_error("the last k observations are used as cluster centers");
            out_newline();
            return clu_error("and may not be selected for clustering", RC_SYNTAX);
        }
    if ((rc = var_add(name, ST_LONG))) return rc;
    // The variable just added is the last one, so the count is its number.
    const int gen = ds_nvars();

    std::vector<int64_t> sel;
    if ((rc = clu_select(ctx, false, &sel))) return rc;
    const int n = (int)sel.size(), p = ctx->nvars;
    // Stricter than the test against nobs: k = 5 passes that with 100 observations but stops here
    // if only 4 are selected.
    if (n < k) return clu_error(kTooMany, RC_SYNTAX);
    std::vector<double> centres((size_t)k * p);
    for (int c = 0; c < k; c++)
        for (int j = 0; j < p; j++) {
            const double v = ds_get_num(first_centre + c, ds_current, ctx->vars[j]);
            if (is_missing(v)) return clu_error("no missing values allowed in the k seed observations", RC_SYNTAX);
            centres[(size_t)c * p + j] = v;
        }
    // Observations outside the selection, the seeds among them, keep this missing value.
    for (int64_t i = 1; i <= nobs; i++) ds_put_num(MISSING_DOT, i, ds_current, gen);
    // Filled below before it is read.
    std::unique_ptr<double[]> x(new (std::nothrow) double[(size_t)n * p + 1]);
    // The nothrow form of new returns null when memory runs out, so the failure becomes a return
    // code.
    if (!x) return rc_message(RC_OS_MEMORY);
    for (int r = 0; r < n; r++) {
        if ((rc = poll_step())) return rc;
        for (int j = 0; j < p; j++) x[(size_t)r * p + j] = ds_get_num(sel[r], ds_current, ctx->vars[j]);
    }

    // The input only borrows x, which must outlive the run.
    kmeans_input in{x.get(), n, p, k, code, larg, medians, iterate};
    std::vector<int> group;
    if ((rc = kmeans_run(&in, &centres, &group))) return rc;
    // The centres stay in doubles while iterating and are stored once, in
    // the clustering variables' own storage types.
    for (int c = 0; c < k; c++)
        for (int j = 0; j < p; j++)
            ds_put_num(centres[(size_t)c * p + j], first_centre + c, ds_current, ctx->vars[j]);
    // Row r of x was copied from observation sel[r], so group[r], in 1..k, goes back there.
    for (int r = 0; r < n; r++) ds_put_num(group[r], sel[r], ds_current, gen);
    ds_note_vars_added(gen);
    ds_note_data_changed();
    return g_break.pending;
}
