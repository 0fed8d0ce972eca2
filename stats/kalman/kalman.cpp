// The Kalman filter: prediction and update steps over dense arrays and the
// walk over the observations of a time series.
#include "stats/kalman/kalman.h"

#include <cmath>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// Both xi and P are overwritten in place, and work is scratch space that must not overlap P.
// kalman_filter calls this once for each unit of time that passes.
void kalman_predict(const kalman_model* m, double* xi, double* P, double* work)
{
    const int L = m->L;
    std::vector<double> x(xi, xi + L);
    for (int i = 0; i < L; i++) {
        double s = 0;
        for (int j = 0; j < L; j++) s += m->F[i * L + j] * x[j];
        xi[i] = s;
    }
    // work = F P, then P = work F' + Q.
    for (int i = 0; i < L; i++)
        for (int j = 0; j < L; j++) {
            // The product goes to work, not to P, since the columns of P are read again for the
            // next row.
            double s = 0;
            for (int l = 0; l < L; l++) s += m->F[i * L + l] * P[l * L + j];
            work[i * L + j] = s;
        }
    for (int i = 0; i < L; i++)
        for (int j = 0; j < L; j++) {
            double s = 0;
            // F is indexed by j and then l, which reads its rows and so multiplies by F'. P can be
            // overwritten here because this pass reads nothing but work, F and Q.
            for (int l = 0; l < L; l++) s += work[i * L + l] * m->F[j * L + l];
            P[i * L + j] = s + m->Q[i * L + j];
        }
}

// Nothing but column 0 of H and element 0 of R enters, with n as the stride down H. For L = n = 1
// with H = 2, xi = 3, P = 4 and R = 1, yhat is 6 and f is 2*4*2 + 1 = 17.
void kalman_observe(const kalman_model* m, const double* xi, const double* P, double* yhat,
                    double* f)
{
    const int L = m->L, n = m->n;
    double y = 0, v = 0;
    for (int i = 0; i < L; i++) {
        y += m->H[i * n] * xi[i];
        double ph = 0;
        for (int j = 0; j < L; j++) ph += P[i * L + j] * m->H[j * n];
        v += m->H[i * n] * ph;
    }
    *yhat = y;
    *f = v + m->R[0];
}

int kalman_update(const kalman_model* m, double u, double* xi, double* P)
{
    // S alone is laid out with matsize as its row stride, the form in which it is passed to
    // mat_invsym, so n may not exceed matsize. The other arrays are packed with their own column
    // count.
    const int L = m->L, n = m->n, ms = g_set.matsize;
    std::vector<double> PH((size_t)L * n), S((size_t)ms * ms, 0.0), K((size_t)L * n), HtP((size_t)n * L);
    // PH = P H (L x n); S = H'PH + R, made exactly symmetric.
    for (int i = 0; i < L; i++)
        for (int c = 0; c < n; c++) {
            double s = 0;
            for (int j = 0; j < L; j++) s += P[i * L + j] * m->H[j * n + c];
            PH[(size_t)i * n + c] = s;
        }
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) {
            double s = 0;
            for (int i = 0; i < L; i++) s += m->H[i * n + r] * PH[(size_t)i * n + c];
            S[(size_t)r * ms + c] = s + m->R[r * n + c];
        }
    // Rounding can leave the two triangles slightly apart, so both elements of a pair get their
    // mean before the symmetric inverse is taken.
    for (int r = 0; r < n; r++)
        for (int c = 0; c < r; c++) S[(size_t)r * ms + c] = S[(size_t)c * ms + r] =
            0.5 * (S[(size_t)r * ms + c] + S[(size_t)c * ms + r]);
    // xi and P are still untouched here, so a failure leaves the caller with the predicted state.
    const int rc = mat_invsym(S.data(), 0, n - 1, -1);
    if (rc) return rc;
    // K = PH S^-1; HtP = (PH)' since P is symmetric in exact arithmetic, but
    // formed from P itself to follow K H' P.
    for (int i = 0; i < L; i++)
        for (int c = 0; c < n; c++) {
            double s = 0;
            for (int r = 0; r < n; r++) s += PH[(size_t)i * n + r] * S[(size_t)r * ms + c];
            K[(size_t)i * n + c] = s;
        }
    for (int r = 0; r < n; r++)
        for (int j = 0; j < L; j++) {
            double s = 0;
            for (int i = 0; i < L; i++) s += m->H[i * n + r] * P[i * L + j];
            HtP[(size_t)r * L + j] = s;
        }
    // The scalar u multiplies the first column of K, whereas the reduction of P below uses all n
    // columns.
    for (int i = 0; i < L; i++) xi[i] += u * K[(size_t)i * n];
    for (int i = 0; i < L; i++)
        for (int j = 0; j < L; j++) {
            double s = 0;
            for (int r = 0; r < n; r++) s += K[(size_t)i * n + r] * HtP[(size_t)r * L + j];
            // P can be reduced in place because HtP was completed from the old P beforehand.
            P[i * L + j] -= s;
        }
    return 0;
}

// For each observation used, the state is predicted forward to its time, the forecast and its
// variance are stored, and the state is then corrected by the forecast error. Results go straight
// into the dataset, so an early return leaves those already written in place.
int kalman_filter(const kalman_model* m, const kalman_run* run, double* xi, double* P)
{
    const double ln2pi = std::log(kTwoPi);
    std::vector<double> work((size_t)m->L * m->L);
    parse_ctx* ctx = run->ctx;
    // The range is clipped to 1 through the number of observations, whatever bounds the command
    // line gave.
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    const int64_t last = ctx->last_obs < ds_nobs() ? ctx->last_obs : ds_nobs();
    dataset* ds = ds_current;
    bool started = false;
    double tau = 0;
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        // An observation that fails the condition is passed over before its time is read, so the
        // next one used makes up the gap with extra prediction steps.
        if (!parse_obs_if_ok_ctx(ctx, i)) continue;
        const double t = ds_get_num(i, ds, run->time_var);
        // A missing time would have the prediction loop step towards it
        // without end.
        if (is_missing(t)) return rc_message(RC_BAD_TIME_VALUES);
        if (!started) {
            // tau is the time that xi and P refer to. For a first time of 10 and primeiter 0 it
            // starts at 9, giving one prediction, or at 10 with p0, giving none. With primeiter 3
            // and no p0 it starts at 6 and four predictions run.
            tau = run->p0 ? t - run->primeiter : t - 1 - run->primeiter;
            started = true;
            // Beyond the precision of a double, adding or subtracting 1 no longer changes the
            // value, and the loop below would never reach t. The same test is repeated inside the
            // loop as tau advances.
            if (tau < t && tau - 1 == tau) return rc_message(RC_BAD_TIME_VALUES);
        }
        // A gap in time costs one prediction per unit: going from time 3 to time 6 runs three
        // steps. A time equal to or below tau runs none.
        while (tau < t) {
            kalman_predict(m, xi, P, work.data());
            if (poll_step()) return g_break.pending;
            if (tau + 1 == tau) return rc_message(RC_BAD_TIME_VALUES);
            tau += 1;
        }
        // The unit steps may overshoot a fractional time: from 1 towards 1.5 they stop at 2, and
        // tau is then set back to 1.5.
        tau = t;
        double s = 0;
        for (int j = 0; j < run->nregs; j++) {
            const kalman_regressor& r = run->regs[j];
            if (r.var == 0) {
                s += r.beta;
                continue;
            }
            const double x = tsop_eval(i, &r.ops, r.var);
            if (is_missing(x)) {
                // One missing regressor makes the whole regression part missing, and with it the
                // prediction for this observation.
                s = MISSING_DOT;
                break;
            }
            s += x * r.beta;
        }
        double yhat = 0, f = 0;
        kalman_observe(m, xi, P, &yhat, &f);
        yhat = is_missing(s) ? MISSING_DOT : yhat + s;
        // The prediction and its variance are stored before y is examined, so an observation with
        // a missing y still gets its forecast.
        ds_put_num(yhat, i, ds, run->yhat_var);
        ds_put_num(f, i, ds, run->f_var);
        const double y = ds_get_num(i, ds, run->y_var);
        if (is_missing(yhat) || is_missing(y)) {
            // A zero contribution leaves the sum of the log likelihood unchanged. Skipping the
            // update lets the predicted state carry on to the next time.
            ds_put_num(0, i, ds, run->ll_var);
            continue;
        }
        const double u = y - yhat;
        // This is the normal log density of u with variance f: for u = 0 and f = 1 it is -0.5 *
        // ln(2 pi), about -0.919.
        ds_put_num(-0.5 * (std::log(f) + ln2pi + u * u / f), i, ds, run->ll_var);
        if (run->stateonly) continue;
        const int rc = kalman_update(m, u, xi, P);
        if (rc) return rc;
    }
    return 0;
}
