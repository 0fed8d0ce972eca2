// The estimates of _svy and their variance: weighted totals per variable and
// subpopulation, Taylor-linearized values of means and ratios, strata and PSU
// variance sums with the finite-population correction, the jackknife
// variant, and the simple-random-sampling variance used for design effects.
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/estimation/estimators/svy.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// The estimate is set to this value and errcode is raised, while the command itself goes on.
const double SVY_HUGE = 1e99;  // estimate of an undefined mean or ratio
const double FPC_TOL = 1e-7;   // relative tolerance of equal fpc values in a stratum

// K_RDEN marks the variable right after its K_RNUM. It gets totals like the others but no
// linearized value, and it is dropped from the output.
enum { K_NONE = 0, K_MEAN, K_TOTAL, K_RNUM, K_RDEN };

int error_text(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}

// Compensated (two-sum) accumulator.
struct comp_acc {
    // s is the rounded running sum and c gathers what each addition lost. Adding 1e16, 1 and -1e16
    // gives s = 0 and c = 1, so value() returns 1 where a plain sum returns 0. The order of the
    // operations matters: algebraic simplification would turn the correction into zero.
    double s = 0, c = 0;
    void add(double x)
    {
        const double t = s + x;
        if (std::fabs(s) >= std::fabs(x)) c += (s - t) + x;
        else c += (x - t) + s;
        s = t;
    }
    double value() const { return s + c; }
};

// The fpc rules: equal values within a stratum, and one form (rate or
// population total) over all strata.
struct fpc_state {
    double first = 0;  // first value of the current stratum
    bool have = false; // a value of the current stratum was seen
    int form = 0;      // 0 not yet known, 1 rates, 2 population totals

    // form is kept on purpose, because the choice between rates and totals holds across strata.
    void reset() { have = false; }
    int check(double f)
    {
        if (f < 0) return error_text("fpc must be >= 0\n", RC_FPC_RANGE);
        if (!have) {
            first = f;
            have = true;
            return 0;
        }
        // The difference is relative for values above 1 and absolute below. Around 1000 a gap of
        // up to about 1e-4 passes, for a rate up to 1e-7.
        if (std::fabs(f - first) / std::fmax(1.0, f) > FPC_TOL)
            return error_text("fpc for all observations within a stratum must be the same\n",
                              RC_FPC_RANGE);
        return 0;
    }
    // The factor of the stratum with m units sampled.
    int factor(double m, double* out)
    {
        const double f = first;
        const int this_form = f <= 1 ? 1 : 2;
        if ((form && form != this_form) || (this_form == 2 && f < m))
            return error_text("fpc must be <= 1 if a rate, or >= no. sampled PSUs per stratum "
                              "if PSU totals\n",
                              RC_FPC_RANGE);
        form = this_form;
        *out = this_form == 1 ? 1 - f : 1 - m / f;
        return 0;
    }
};

// Estimates are numbered v * nby + b - 1 for variable v from 0 and subpopulation b from 1, so with
// nby 3, variable 1 and subpopulation 2 have index 4. Wb and nb are indexed by b itself, and their
// slot 0 stays zero.
struct svy_work {
    const svy_rows* rows;
    const svy_opts* opts;
    int nby = 1;
    int full = 0;                // nvars * nby
    std::vector<int> kind;       // per variable: K_*
    std::vector<double> T;       // totals per estimate
    std::vector<double> Wb;      // weight sums per subpopulation (index 0..nby)
    std::vector<double> nb;      // observation counts per subpopulation
    double n_pop = 0;
    bool has_total = false;
    std::vector<double> V;       // full x full variance sums
    std::vector<double> S;       // full x full SRS sums
    // Work vectors of length full: linearized row, unit sum, stratum sum, SRS row, and the
    // difference used by add_outer.
    std::vector<double> z, u, H, s, c;

    int32_t sub_of(int64_t r) const { return rows->sub ? rows->sub[r] : 1; }
    // Under the jackknife each row counts as 1 here. The jackknife weights enter later, as the
    // multiplier of the stratum in kernel_strata.
    double sum_w(int64_t r) const
    {
        return (!rows->w || opts->jknife) ? 1.0 : rows->w[r];
    }
    double xval(int64_t r, int v) const { return rows->x[r * rows->nvars + v]; }

    // The linearized values of row r.
    void fill_z(int64_t r)
    {
        // A row outside all subpopulations keeps zeros but still belongs to its PSU, so it affects
        // the unit count and thereby the variance. Needs T and Wb from sample_totals.
        std::fill(z.begin(), z.end(), 0.0);
        const int b = sub_of(r);
        if (b == 0) return;
        for (int v = 0; v < rows->nvars; v++) {
            const int idx = v * nby + b - 1;
            switch (kind[(size_t)v]) {
            // This is W times the deviation from the mean; dividing by W squared is left to
            // svy_estimate, so a zero W does no harm here. For values 2 and 4 with unit weights, W
            // = 2 and T = 6 give -2 and 2, later -0.5 and 0.5.
            case K_MEAN: z[(size_t)idx] = xval(r, v) * Wb[(size_t)b] - T[(size_t)idx]; break;
            case K_TOTAL: z[(size_t)idx] = xval(r, v); break;
            case K_RNUM:
                // The denominator is the next variable in the same subpopulation, hence the offset
                // nby. The division by the squared denominator total follows in svy_estimate.
                z[(size_t)idx] = xval(r, v) * T[(size_t)(idx + nby)] -
                                 xval(r, v + 1) * T[(size_t)idx];
                break;
            default: break;
            }
        }
    }

    // The SRS vector of row r.
    void fill_s(int64_t r)
    {
        std::fill(s.begin(), s.end(), 0.0);
        const int b = sub_of(r);
        if (b == 0) {
            // For a total, a row outside counts as value 0, so its deviation is the total itself.
            // The sign is the opposite of the one used below, but it is the same for every nonzero
            // entry and cancels in the product s s'. With srssubpop such rows add nothing.
            if (!has_total || opts->srssubpop) return;
            for (int v = 0; v < rows->nvars; v++)
                if (kind[(size_t)v] == K_TOTAL)
                    for (int bb = 1; bb <= nby; bb++) {
                        const size_t i = (size_t)(v * nby + bb - 1);
                        s[i] = T[i];
                    }
            return;
        }
        // D is the weight sum of the reference population, the whole sample or the row's own
        // subpopulation. svy_estimate divides the totals by the same D, so both places must choose
        // it alike.
        const double D = opts->srssubpop ? Wb[(size_t)b] : n_pop;
        for (int v = 0; v < rows->nvars; v++) {
            const int idx = v * nby + b - 1;
            switch (kind[(size_t)v]) {
            case K_MEAN: s[(size_t)idx] = xval(r, v) * Wb[(size_t)b] - T[(size_t)idx]; break;
            case K_TOTAL:
                s[(size_t)idx] = D * xval(r, v) - T[(size_t)idx];
                // The row is also a zero observation for the totals of the other subpopulations.
                if (!opts->srssubpop)
                    for (int bb = 1; bb <= nby; bb++)
                        if (bb != b) {
                            const size_t i = (size_t)(v * nby + bb - 1);
                            s[i] = -T[i];
                        }
                break;
            case K_RNUM:
                s[(size_t)idx] = xval(r, v) * T[(size_t)(idx + nby)] -
                                 xval(r, v + 1) * T[(size_t)idx];
                break;
            default: break;
            }
        }
    }

    // a += scale * (f u - g)(f u - g)' over the full matrix (g may be null).
    void add_outer(std::vector<double>& a, double scale, double f, const std::vector<double>& x,
                   const std::vector<double>* g)
    {
        std::vector<double>& d = c;  // reuse as the difference vector
        for (int i = 0; i < full; i++) d[(size_t)i] = f * x[(size_t)i] - (g ? (*g)[(size_t)i] : 0.0);
        for (int i = 0; i < full; i++) {
            const double di = scale * d[(size_t)i];
            // Most entries are zero when there are many subpopulations, and a zero entry adds
            // nothing to its row of the matrix. Both triangles are filled, as scale_rc expects.
            if (di == 0) continue;
            double* row = &a[(size_t)i * (size_t)full];
            for (int j = 0; j < full; j++) row[j] += di * d[(size_t)j];
        }
    }

    // True where a new sampling unit begins, given rows sorted by stratum and PSU. Without PSUs
    // each row is its own unit. The stratum test separates PSUs that carry the same number on both
    // sides of a stratum boundary.
    bool unit_starts(int64_t r) const
    {
        if (r == 0) return true;
        if (rows->stratum && rows->stratum[r] != rows->stratum[r - 1]) return true;
        if (!rows->psu) return true;
        return rows->psu[r] != rows->psu[r - 1];
    }
};

// The totals, weight sums and counts of the sample.
int sample_totals(svy_work& wk)
{
    const svy_rows* rows = wk.rows;
    std::vector<comp_acc> T((size_t)wk.full), W((size_t)wk.nby + 1);
    comp_acc npop;
    for (int64_t r = 0; r < rows->n_rows; r++) {
        int rc = poll_step();
        if (rc) return rc;
        const double w = wk.sum_w(r);
        // Added before the subpopulation test, so n_pop covers the whole sample, while T, Wb and
        // nb cover the rows inside subpopulations.
        npop.add(w);
        const int b = wk.sub_of(r);
        if (b == 0) continue;
        for (int v = 0; v < rows->nvars; v++) T[(size_t)(v * wk.nby + b - 1)].add(wk.xval(r, v) * w);
        W[(size_t)b].add(w);
        wk.nb[(size_t)b] += 1;
    }
    for (int i = 0; i < wk.full; i++) wk.T[(size_t)i] = T[(size_t)i].value();
    for (int b = 0; b <= wk.nby; b++) wk.Wb[(size_t)b] = W[(size_t)b].value();
    wk.n_pop = rows->w ? npop.value() : (double)rows->n_rows;
    return 0;
}

// Strata (optional with the jackknife): two passes per stratum.
int kernel_strata(svy_work& wk, svy_out* out, bool jack)
{
    const svy_rows* rows = wk.rows;
    const svy_opts* o = wk.opts;
    fpc_state fpc;
    int64_t r0 = 0;
    int32_t n_strata = 0;
    double n_psu = 0;
    while (r0 < rows->n_rows) {
        int64_t r1 = r0 + 1;
        // Without strata the test never stops the loop, so the whole sample forms one stratum, as
        // the jackknife needs.
        while (r1 < rows->n_rows && !(rows->stratum && rows->stratum[r1] != rows->stratum[r1 - 1]))
            r1++;
        // First pass: H and the unit count.
        std::fill(wk.H.begin(), wk.H.end(), 0.0);
        fpc.reset();
        double n_h = 0;
        for (int64_t r = r0; r < r1; r++) {
            int rc = poll_step();
            if (rc) return rc;
            if (wk.unit_starts(r) || r == r0) n_h += 1;
            if (rows->fpc && (rc = fpc.check(rows->fpc[r]))) return rc;
            // With estimates only, the pass still counts units and checks the fpc.
            if (o->novariance) continue;
            wk.fill_z(r);
            const double w = wk.sum_w(r);
            for (int i = 0; i < wk.full; i++) wk.H[(size_t)i] += w * wk.z[(size_t)i];
        }
        // The between-unit variance divides by n_h - 1, so one unit is not enough.
        if (n_h < 2) return error_text("stratum with only one PSU detected\n", RC_FPC_NEGATIVE);
        n_strata++;
        n_psu += n_h;
        if (!o->novariance) {
            double c_h;
            // add_outer receives n_h * u - H, which is n_h times the deviation from the unit mean,
            // so each constant contains a division by n_h squared. For n_h = 4 the usual form
            // gives 16/12 = 4/3 = n_h / (n_h - 1). The unweighted jackknife gives 16 * 3/64 = 3/4
            // = (n_h - 1) / n_h, and the weighted one leaves the weight of the stratum's first
            // row.
            if (jack) c_h = rows->w ? rows->w[r0] / (n_h * n_h) : (n_h - 1) / (n_h * n_h * n_h);
            else c_h = 1 / ((n_h - 1) * n_h);
            if (rows->fpc) {
                double f;
                int rc = fpc.factor(n_h, &f);
                if (rc) return rc;
                c_h *= f;
            }
            // Second pass: one unit's sum at a time.
            std::fill(wk.u.begin(), wk.u.end(), 0.0);
            for (int64_t r = r0; r < r1; r++) {
                int rc = poll_step();
                if (rc) return rc;
                wk.fill_z(r);
                const double w = wk.sum_w(r);
                for (int i = 0; i < wk.full; i++) wk.u[(size_t)i] += w * wk.z[(size_t)i];
                // The end of the stratum is tested first, so unit_starts is not asked about a row
                // past the last one.
                if (r + 1 == r1 || wk.unit_starts(r + 1)) {
                    wk.add_outer(wk.V, c_h, n_h, wk.u, &wk.H);
                    std::fill(wk.u.begin(), wk.u.end(), 0.0);
                }
            }
        }
        r0 = r1;
    }
    out->n_strata = n_strata;
    out->n_psu = n_psu;
    return 0;
}

// No strata: PSUs as units, or every observation a unit.
int kernel_units(svy_work& wk, svy_out* out)
{
    const svy_rows* rows = wk.rows;
    fpc_state fpc;
    double P = 0;
    for (int64_t r = 0; r < rows->n_rows; r++) {
        int rc = poll_step();
        if (rc) return rc;
        if (wk.unit_starts(r)) P += 1;
        if (rows->fpc && (rc = fpc.check(rows->fpc[r]))) return rc;
    }
    if (P < 2)
        return error_text(rows->psu ? "only one PSU detected\n" : "only one observation detected\n",
                          RC_FPC_NEGATIVE);
    // Centring on the totals: c holds T at the total indices.
    std::vector<double> cvec((size_t)wk.full, 0.0);
    for (int v = 0; v < rows->nvars; v++)
        if (wk.kind[(size_t)v] == K_TOTAL)
            for (int b = 1; b <= wk.nby; b++) {
                const size_t i = (size_t)(v * wk.nby + b - 1);
                cvec[i] = wk.T[i];
            }
    // With totals, or with single observations as units, P * u - T is squared and the scale is 1 /
    // (P * (P - 1)). Otherwise u is squared as it is, with scale P / (P - 1). The two agree: for P
    // = 5, 25/20 equals 5/4. Both conditions must match the ones in the add_outer call and in
    // scale.
    const double a = (wk.has_total || !rows->psu) ? P : 1.0;
    std::fill(wk.u.begin(), wk.u.end(), 0.0);
    for (int64_t r = 0; r < rows->n_rows; r++) {
        int rc = poll_step();
        if (rc) return rc;
        wk.fill_z(r);
        const double w = wk.sum_w(r);
        for (int i = 0; i < wk.full; i++) wk.u[(size_t)i] += w * wk.z[(size_t)i];
        if (r + 1 == rows->n_rows || wk.unit_starts(r + 1)) {
            wk.add_outer(wk.V, 1.0, a, wk.u, (wk.has_total || !rows->psu) ? &cvec : nullptr);
            std::fill(wk.u.begin(), wk.u.end(), 0.0);
        }
    }
    double scale = (wk.has_total || !rows->psu) ? 1 / (P * (P - 1)) : P / (P - 1);
    if (rows->fpc) {
        double f;
        int rc = fpc.factor(P, &f);
        if (rc) return rc;
        scale *= f;
    }
    for (double& x : wk.V) x *= scale;
    out->n_strata = 1;
    out->n_psu = P;
    return 0;
}

// Estimates only: strata and units counted.
int kernel_count(svy_work& wk, svy_out* out)
{
    // kernel_strata skips its variance part under novariance, so this call only counts and checks.
    if (wk.rows->stratum) return kernel_strata(wk, out, false);
    double P = 0;
    for (int64_t r = 0; r < wk.rows->n_rows; r++) {
        int rc = poll_step();
        if (rc) return rc;
        if (wk.unit_starts(r)) P += 1;
    }
    out->n_strata = 1;
    out->n_psu = P;
    return 0;
}

// SRS sums: every observation adds w s s'.
int srs_sums(svy_work& wk)
{
    for (int64_t r = 0; r < wk.rows->n_rows; r++) {
        int rc = poll_step();
        if (rc) return rc;
        wk.fill_s(r);
        wk.add_outer(wk.S, wk.sum_w(r), 1.0, wk.s, nullptr);
    }
    return 0;
}

void scale_rc(std::vector<double>& a, int full, int idx, double f)
{
    for (int j = 0; j < full; j++) {
        a[(size_t)idx * (size_t)full + (size_t)j] *= f;
        a[(size_t)j * (size_t)full + (size_t)idx] *= f;
    }
}

}  // namespace

// The order is fixed: totals first, because the linearized values use them, then the raw variance
// sums, then the scaling, and last the selection of the columns to return.
int svy_estimate(const svy_rows* rows, const svy_opts* o, svy_out* out)
{
    svy_work wk;
    wk.rows = rows;
    wk.opts = o;
    wk.nby = o->nby < 1 ? 1 : o->nby;
    wk.full = rows->nvars * wk.nby;
    out->errcode = 0;
    out->n_strata = 0;
    out->n_psu = 0;
    try {
        wk.kind.assign((size_t)rows->nvars, K_NONE);
        wk.T.assign((size_t)wk.full, 0.0);
        wk.Wb.assign((size_t)wk.nby + 1, 0.0);
        wk.nb.assign((size_t)wk.nby + 1, 0.0);
        wk.V.assign((size_t)wk.full * (size_t)wk.full, 0.0);
        if (o->vsrs) wk.S.assign((size_t)wk.full * (size_t)wk.full, 0.0);
        // Sized once here, so the passes over the rows allocate nothing per row.
        for (auto* v : {&wk.z, &wk.u, &wk.H, &wk.s, &wk.c}) v->assign((size_t)wk.full, 0.0);
    } catch (...) {
        return rc_message(909);
    }
    for (int v = o->mean_first; v <= o->mean_last; v++) wk.kind[(size_t)v] = K_MEAN;
    for (int v = o->total_first; v <= o->total_last; v++) wk.kind[(size_t)v] = K_TOTAL;
    for (int v = o->ratio_first; v + 1 <= o->ratio_last; v += 2) {
        wk.kind[(size_t)v] = K_RNUM;
        wk.kind[(size_t)v + 1] = K_RDEN;
    }
    wk.has_total = o->total_last >= o->total_first;

    int rc = sample_totals(wk);
    if (rc) return rc;
    out->n_pop = wk.n_pop;
    out->n_sub = wk.nb[1];
    out->w_sub = wk.Wb[1];

    // The jackknife goes through the stratum code even without strata. Unstratified designs
    // otherwise use kernel_units, which reads the rows once to count and once to sum.
    if (o->jknife) rc = kernel_strata(wk, out, true);
    else if (o->novariance) rc = kernel_count(wk, out);
    else if (rows->stratum) rc = kernel_strata(wk, out, false);
    else rc = kernel_units(wk, out);
    if (rc) return rc;
    if (o->vsrs && (rc = srs_sums(wk))) return rc;

    const int nby = wk.nby, full = wk.full;
    std::vector<double> est((size_t)full, 0.0);
    // Means.
    for (int v = 0; v < rows->nvars; v++) {
        if (wk.kind[(size_t)v] != K_MEAN) continue;
        for (int b = 1; b <= nby; b++) {
            const int idx = v * nby + b - 1;
            const double W = wk.Wb[(size_t)b];
            double scale;
            if (W == 0) {
                // An empty subpopulation or zero weights do not stop the command. The scale of 0
                // clears the row and column of this estimate, including its covariances with the
                // others. errcode keeps the last problem met, so one from a ratio replaces one
                // from a mean.
                out->errcode = SVY_ERR_MEAN_ZERO_W;
                est[(size_t)idx] = SVY_HUGE;
                scale = 0;
            } else {
                est[(size_t)idx] = wk.T[(size_t)idx] / W;
                // Jackknife rows enter as plain deviations from the mean, so a single division by
                // W undoes the factor in fill_z. The linearized form needs a second one.
                scale = o->jknife ? 1 / W : 1 / (W * W);
            }
            scale_rc(wk.V, full, idx, scale);
            if (o->vsrs) scale_rc(wk.S, full, idx, scale);
        }
    }
    // Ratios.
    for (int v = 0; v < rows->nvars; v++) {
        if (wk.kind[(size_t)v] != K_RNUM) continue;
        for (int b = 1; b <= nby; b++) {
            const int idx = v * nby + b - 1;
            const double D = wk.T[(size_t)(idx + nby)];
            double scale;
            if (D == 0) {
                out->errcode = SVY_ERR_RATIO_ZERO;
                est[(size_t)idx] = SVY_HUGE;
                scale = 0;
            } else {
                est[(size_t)idx] = wk.T[(size_t)idx] / D;
                scale = 1 / (D * D);
            }
            scale_rc(wk.V, full, idx, scale);
            if (o->vsrs) scale_rc(wk.S, full, idx, scale);
        }
    }
    // Totals.
    for (int v = 0; v < rows->nvars; v++) {
        if (wk.kind[(size_t)v] != K_TOTAL) continue;
        for (int b = 1; b <= nby; b++) {
            const int idx = v * nby + b - 1;
            // V needs no scaling here, since the linearized value of a total is the variable
            // itself.
            est[(size_t)idx] = wk.T[(size_t)idx];
            if (o->vsrs) {
                const double D = o->srssubpop ? wk.Wb[(size_t)b] : wk.n_pop;
                scale_rc(wk.S, full, idx, D == 0 ? 0.0 : 1 / D);
            }
        }
    }
    // SRS scale.
    if (o->vsrs) {
        const double n_obs = (double)rows->n_rows;
        if (!o->srssubpop) {
            double cs = 0;
            // For values 2 and 4 with unit weights the scaled sum is 0.5 and cs is 2/1, which
            // gives 1, the same as the sample variance 2 divided by n = 2. A single observation
            // gives 0.
            if (n_obs > 1) cs = o->jknife ? (wk.n_pop - 1) / wk.n_pop : wk.n_pop / (n_obs - 1);
            // The correction uses the sampled share of the estimated population; the fpc values
            // themselves are not used here.
            if (rows->fpc && cs != 0) cs *= 1 - n_obs / wk.n_pop;
            for (double& x : wk.S) x *= cs;
        } else {
            // Each subpopulation has its own factor. Elements between different subpopulations are
            // already zero, because with srssubpop a row fills its own subpopulation's entries
            // alone.
            for (int b = 1; b <= nby; b++) {
                const double n_b = wk.nb[(size_t)b], W = wk.Wb[(size_t)b];
                double cs = n_b > 1 ? W / (n_b - 1) : 0.0;
                // The test on cs also keeps W = 0 out of the division, since cs is then 0.
                if (rows->fpc && cs != 0) cs *= 1 - n_b / W;
                for (int v = 0; v < rows->nvars; v++)
                    for (int v2 = 0; v2 < rows->nvars; v2++) {
                        const size_t i = (size_t)(v * nby + b - 1), j = (size_t)(v2 * nby + b - 1);
                        wk.S[i * (size_t)full + j] *= cs;
                    }
            }
        }
    }
    // Keep every estimate but the ratio denominators.
    std::vector<int> keep;
    for (int v = 0; v < rows->nvars; v++)
        if (wk.kind[(size_t)v] != K_RDEN)
            for (int b = 1; b <= nby; b++) keep.push_back(v * nby + b - 1);
    const int dim = (int)keep.size();
    out->dim = dim;
    out->b.assign((size_t)dim, 0.0);
    out->v.assign((size_t)dim * (size_t)dim, 0.0);
    // Empty unless the SRS variance was asked for, so callers must test vsrs before reading it.
    out->v_srs.assign(o->vsrs ? (size_t)dim * (size_t)dim : 0, 0.0);
    out->n_of.assign((size_t)dim, 0.0);
    out->w_of.assign((size_t)dim, 0.0);
    for (int i = 0; i < dim; i++) {
        const int ki = keep[(size_t)i];
        // Recovers the subpopulation from the index: with nby 3, index 4 gives 4 % 3 + 1 = 2.
        const int b = ki % nby + 1;
        out->b[(size_t)i] = est[(size_t)ki];
        out->n_of[(size_t)i] = wk.nb[(size_t)b];
        out->w_of[(size_t)i] = wk.Wb[(size_t)b];
        for (int j = 0; j < dim; j++) {
            const size_t src = (size_t)ki * (size_t)full + (size_t)keep[(size_t)j];
            out->v[(size_t)i * (size_t)dim + (size_t)j] = wk.V[src];
            if (o->vsrs) out->v_srs[(size_t)i * (size_t)dim + (size_t)j] = wk.S[src];
        }
    }
    return 0;
}
