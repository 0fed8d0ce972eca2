// _varfstd: OMh = sum over the marked observations t of Q_t V2 Q_t', with
// Q_t = sum over i < h of (z_t B_(h-1-i)) (x) Theta_i, z_t the regressors
// (a leading 1 with constant(1)) at t. Scratch matrices are dropped on every
// path. The last observation of the range takes part.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/var/commands.h"
#include "stats/var/gmat.h"
#include "stats/var/var_opts_cmd.h"

namespace {

// Parses the command, reads its options, creates the scratch matrices and then accumulates one K
// by K term per selected observation into the user's OMh matrix. For each observation it builds
// the row z_t, sums h Kronecker products into Q_t, and adds Q_t V2 Q_t' to the total. Any failure
// returns its code at once, and the caller's holder does the clean-up. OMh is built in place, so
// an error or interruption inside the loop leaves a partial sum there.
int run(var_scratch* sc)
{
    parse_ctx* ctx = &g_parse;
    // These settings tell the parser which command elements to accept, so they must be in place
    // before parse_command_line runs.
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    std::string qt, zt, btp, theta, omh, v2, ta, tb, tc, work, touse;
    const struct { const char* name; std::string* out; } names[] = {
        {"qt", &qt}, {"zt", &zt}, {"btp", &btp}, {"theta", &theta}, {"omh", &omh}, {"v2", &v2},
        {"tempa", &ta}, {"tempb", &tb}, {"tempc", &tc}, {"work", &work}, {"touse", &touse}};
    // Names are read in table order, and the first one missing or too long ends the command.
    for (const auto& n : names)
        if ((rc = var_name_opt(ctx, n.name, n.out))) return rc;
    int constant = 0, h = 0, K = 0, V = 0;
    if ((rc = var_int_opt(ctx, "constant", 8, 0, &constant)) || (rc = var_int_opt(ctx, "step", 4, 1, &h)) ||
        (rc = var_int_opt(ctx, "eqs", 3, 1, &K)) || (rc = var_int_opt(ctx, "vcols", 4, 1, &V)))
        return rc;
    // Comes after every option has been read, so whatever remains is one the command doesn't know.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // Lagged regressors (L.y) become temporary variables over the range.
    if ((rc = tsop_make_vars(ctx))) return rc;
    int32_t tv = 0;
    {
        const int v = var_lookup_cur(touse.c_str());
        // A position beyond the last variable is how the lookup reports that nothing was found.
        if (v > ds_nvars()) {
            out_msg_class = OUT_ERROR;
            out_print_text(("variable " + touse + " not found\n").c_str());
            return RC_NOT_FOUND;
        }
        tv = v;
    }
    matrix_handle hv2, homh;
    if ((rc = var_need(v2, &hv2)) || (rc = var_need(omh, &homh))) return rc;
    // Width of z_t. Only constant(1) adds a column; other accepted values behave like 0.
    const int a = ctx->nvars + (constant == 1 ? 1 : 0);
    if ((rc = sc->create(ta, 1, a)) || (rc = sc->create(tb, K, V)) || (rc = sc->create(tc, K, K)) ||
        (rc = sc->create(work, V, K)) || (rc = sc->create(zt, 1, a)) || (rc = sc->create(qt, K, V)))
        return rc;
    // Creating matrices moves storage: every handle is looked up again.
    matrix_handle hta, htb, htc, hwork, hzt, hqt;
    mat_cur_kind = NK_MATRIX;
    mat_lookup(ta.c_str(), &hta);
    mat_lookup(tb.c_str(), &htb);
    mat_lookup(tc.c_str(), &htc);
    mat_lookup(work.c_str(), &hwork);
    mat_lookup(zt.c_str(), &hzt);
    mat_lookup(qt.c_str(), &hqt);
    mat_lookup(v2.c_str(), &hv2);
    mat_lookup(omh.c_str(), &homh);
    // Checked before the first write, because mat_put is used here only on full or packed storage.
    if (homh.storage != MAT_FULL && homh.storage != MAT_PACKED)
        return gmat_not_gmat("(internal _varfstd error) matrix OMh");
    // The old contents are discarded, so with no observation selected the result is zero.
    gmat_fill(0, &homh);
    int64_t first = ctx->first_obs, last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t t = first; t <= last; t++) {
        if ((rc = poll_step())) return rc;
        const double mark = ds_get_num(t, ds_current, tv);
        if (mark == 0) continue;
        if (ctx->if_given && !parse_obs_if_ok(t)) continue;
        // Q_t starts afresh for each observation; only OMh carries over.
        gmat_fill(0, &hqt);
        int j = 0;
        if (constant == 1) mat_put(&hzt, 0, j++, 1.0);
        for (int k = 0; k < ctx->nvars; k++, j++) {
            const double x = ds_get_num(t, ds_current, ctx->vars[k]);
            // A missing regressor enters as 0, and the observation still counts.
            mat_put(&hzt, 0, j, is_missing(x) ? 0 : x);
        }
        // The two indices run in opposite directions: with h = 3, i = 0 pairs suffix 2 of btp with
        // suffix 0 of theta, and i = 2 pairs suffix 0 with suffix 2.
        for (int i = 0; i < h; i++) {
            matrix_handle hb, hth;
            if ((rc = var_need(btp + std::to_string(h - 1 - i), &hb)) || (rc = var_need(theta + std::to_string(i), &hth)))
                return rc;
            if ((rc = gmat_mul(&hzt, &hb, &hta))) return rc;
            // The product of a 1 by a row and a K-row Theta must fill K by V exactly: a = 3 and 2
            // Theta columns need vcols(6). The 64-bit product keeps the comparison from
            // overflowing.
            if (hth.rows != K || (int64_t)a * hth.cols != V) return gmat_dim_fail("tempb matrix");
            if ((rc = gmat_kron(&hta, &hth, &htb))) return rc;
            if ((rc = gmat_add_to(&hqt, &htb))) return rc;
        }
        // Q_t serves as both outer factors, which is allowed because they are only read.
        if ((rc = gmat_quadform(&hqt, &hv2, &hqt, &htc, &hwork))) return rc;
        if ((rc = gmat_add_to(&homh, &htc))) return rc;
    }
    return 0;
}

}  // namespace

int var_cmd_varfstd(int)
{
    // The holder lives outside run, so its destructor covers every return there.
    var_scratch sc;
    return run(&sc);
}
