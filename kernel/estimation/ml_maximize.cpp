// The Newton-Raphson iteration of the built-in ML estimators: Newton steps on
// the criterion f (minus the log likelihood), step halving, convergence tests
// and the iteration log.
#include "kernel/estimation/ml.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double kWorseRel = 1e-12;   // a step is worse when f rises by more than this, relatively
constexpr double kCoefFloor = 0.001;  // added to |b_i| in the coefficient test
constexpr int kBackedUpHalvings = 6;  // halvings from which an iteration is logged "backed up"
constexpr int kLabelColumn = 15;      // the criterion label starts in this column
constexpr int kTracePerLine = 5;      // coefficients per trace line
constexpr int kTraceIndent = 12;      // blanks before the first coefficient of a line
constexpr int kTraceGap = 2;          // blanks between coefficients

// One run of the iteration: the caller's record, the evaluator, the arrays
// and a working copy of the settings it reads.
struct ml_run {
    ml_opts* opts;        // the record being fitted
    ml_evaluator eval;    // the criterion
    int mode;             // 0 ridging inversion, else the plain sweep
    double* b;            // coefficients
    double* g;            // gradient of f
    double* H;            // Hessian of f, then its inverse (stride matsize)
    double* b_old;        // coefficients before the step
    double* d;            // the step
    int stride;           // matsize
    int n;                // parameters
    int maxiter;          // iteration limit
    double tol;           // coefficient tolerance
    double ltol;          // criterion tolerance
    double nrtol;         // scaled-gradient tolerance, < 0 off
    bool trace;           // coefficients in the log
    bool log;             // print the log
    bool stop_at_zero;    // f = 0 counts as converged
    int it;               // iterations done
    int h;                // halvings in the current iteration
    double f;             // criterion at the last evaluated point
    bool ridged;          // the last inversion needed ridging (mode 0)
};

// An infinite, NaN or missing criterion becomes the missing value.
double normalize(double f)
{
    if (!(f < MISSING_DOT) || !std::isfinite(f)) return MISSING_DOT;
    return f;
}

int evaluate(ml_run& r)
{
    const int rc = r.eval(r.opts, r.b, &r.f, r.g, r.H, ML_REQ_UPPER);
    r.f = normalize(r.f);
    return rc;
}

int invert(ml_run& r)
{
    r.ridged = false;
    if (r.n <= 0) return 0;
    if (r.mode) return mat_invsym_sweep(r.H, 0, r.n - 1, nullptr, -1);
    const int rc = mat_invsym_ridged(r.H, r.n - 1);
    r.ridged = g_linalg.ridge_flag != 0;
    return rc;
}

// g' H g with H holding the inverse Hessian.
double scaled_gradient(const ml_run& r)
{
    double s = 0;
    for (int i = 0; i < r.n; i++) {
        double hg = 0;
        const double* row = r.H + (size_t)i * r.stride;
        for (int j = 0; j < r.n; j++) hg += row[j] * r.g[j];
        s += r.g[i] * hg;
    }
    return s;
}

bool worse(double f, double f_old)
{
    return f - f_old > kWorseRel * std::fabs(f_old);
}

// Passes when every relative change |c d_i| / (|b_i| + 0.001) is within the
// tolerance (a NaN ratio does not fail).
bool ml_coef_converged(const ml_run& r, double c)
{
    for (int i = 0; i < r.n; i++) {
        const double ratio = std::fabs(c * r.d[i]) / (std::fabs(r.b[i]) + kCoefFloor);
        if (ratio > r.tol) return false;
    }
    return true;
}

int ml_converged(const ml_run& r, double f_old, double f)
{
    if (r.stop_at_zero && f == 0) return ML_STATE_CRIT;
    if (f <= f_old && f_old - f <= r.ltol * std::fabs(f_old)) return ML_STATE_CRIT;
    if (r.it >= r.maxiter) return ML_STATE_MAXITER;
    if (r.h >= ML_MAX_HALVINGS) return ML_STATE_CRIT;
    return ml_coef_converged(r, 1) ? ML_STATE_COEF : ML_STATE_ITERATING;
}

// "Iteration #:", the criterion label in column 15, " = " and the log
// likelihood; "(backed up)" after six or more halvings; with trace the
// coefficients five to a line.
int ml_log_iteration(const ml_run& r)
{
    int rc;
    char head[40];
    const int len = std::snprintf(head, sizeof head, "Iteration %d:", r.it);
    out_msg_class = OUT_TEXT;
    if ((rc = out_print_text(head))) return rc;
    if ((rc = out_print_repeat(kLabelColumn - len < 1 ? 1 : kLabelColumn - len, ' '))) return rc;
    if ((rc = out_print_text(r.opts->crittype))) return rc;
    if ((rc = out_print_text(" = "))) return rc;
    out_msg_class = OUT_RESULT;
    const double ll = r.f < MISSING_DOT ? -r.f : MISSING_DOT;
    if ((rc = out_print_text(fmt_format_number("%10.0g", ll)))) return rc;
    if (r.h >= kBackedUpHalvings) {
        out_msg_class = OUT_TEXT;
        if ((rc = out_print_text("  (backed up)"))) return rc;
    }
    if ((rc = out_newline())) return rc;
    if (r.trace) {
        out_msg_class = OUT_RESULT;
        for (int i = 0; i < r.n; i++) {
            const bool first = i % kTracePerLine == 0;
            if ((rc = out_print_repeat(first ? kTraceIndent : kTraceGap, ' '))) return rc;
            if ((rc = out_print_text(fmt_format_number("%9.0g", r.b[i])))) return rc;
            if (i % kTracePerLine == kTracePerLine - 1 && (rc = out_newline())) return rc;
        }
        if ((rc = out_newline())) return rc;
    }
    out_flush_if_visible();
    return g_break.pending;
}

// The iteration; returns its code with the record's results written at the
// normal end.
int ml_iterate(ml_run& r)
{
    int rc;
    int state = r.maxiter < 1 ? ML_STATE_MAXITER : ML_STATE_ITERATING;
    r.it = 0;
    r.h = 0;
    if ((rc = evaluate(r))) return rc;
    if (r.log && (rc = ml_log_iteration(r))) return rc;
    if ((rc = invert(r))) return rc;

    while (state == ML_STATE_ITERATING) {
        r.it++;
        const double f_old = r.f;
        r.h = 0;

        // Newton step d = H^-1 g; nr = g' H^-1 g at the previous point.
        double nr = 0;
        for (int i = 0; i < r.n; i++) {
            const double* row = r.H + (size_t)i * r.stride;
            double di = 0;
            for (int j = 0; j < r.n; j++) di += row[j] * r.g[j];
            r.d[i] = di;
            r.b_old[i] = r.b[i];
            r.b[i] -= di;
            nr += r.g[i] * di;
        }
        if (ml_coef_converged(r, 1)) {
            state = ML_STATE_COEF;
            // With the gradient test off or already met at the previous
            // point the step is final, not evaluated: b is the stepped
            // point, f, g and the inverse in H belong to the previous one.
            if (r.nrtol < 0 || nr <= r.nrtol) break;
        }

        if ((rc = evaluate(r))) return rc;
        if (worse(r.f, f_old)) {
            double lambda = 1;
            do {
                if (++r.h > ML_MAX_HALVINGS) return RC_NOT_CONVERGED;
                lambda *= 0.5;
                for (int i = 0; i < r.n; i++) r.b[i] = r.b_old[i] - lambda * r.d[i];
                if ((rc = evaluate(r))) return rc;
            } while (worse(r.f, f_old) && !ml_coef_converged(r, lambda));
            for (int i = 0; i < r.n; i++) r.d[i] = r.b[i] - r.b_old[i];
        }

        if (r.f >= MISSING_DOT) {
            out_msg_class = OUT_ERROR;
            out_print_text("flat region resulting in a missing ");
            out_print_text("likelihood\n");
            out_ctx_flush(out_current_ctx);
            return RC_NOT_CONVERGED;
        }

        state = ml_converged(r, f_old, r.f);
        if ((rc = invert(r))) return rc;
        if ((state == ML_STATE_COEF || state == ML_STATE_CRIT) && r.nrtol >= 0 &&
            scaled_gradient(r) > r.nrtol) {
            // Not converged after all; the iteration limit still holds (the
            // criterion tests above come before the limit test).
            state = r.it >= r.maxiter ? ML_STATE_MAXITER : ML_STATE_ITERATING;
        }
        if (r.log && (rc = ml_log_iteration(r))) return rc;
    }

    if (r.mode == 0 && r.ridged) {
        state = ML_STATE_RIDGED;
        for (int i = 0; i < r.n; i++) r.H[(size_t)i * r.stride + i] = 0;
    }
    r.opts->iter = r.it;
    r.opts->state = (uint8_t)state;
    r.opts->ll = r.f < MISSING_DOT ? -r.f : MISSING_DOT;
    poll_step();
    return g_break.pending;
}

}  // namespace

void ml_eval_begin(ml_opts* opts, double* f, int request, double* H, double* g)
{
    *f = 0;
    std::memset(opts->tab, 0, sizeof opts->tab);
    opts->n_cdf = 0;
    opts->n_cds = 0;
    if (opts->weighted) {
        std::memset(opts->wtab, 0, sizeof opts->wtab);
        std::memset(opts->wperfect, 0, sizeof opts->wperfect);
    }
    if (!request) return;
    const int n = opts->n;
    const int stride = g_set.matsize;
    for (int i = 0; i < n; i++) g[i] = 0;
    for (int i = 0; i < n; i++) {
        double* row = H + (size_t)i * stride;
        for (int j = request == ML_REQ_FULL ? 0 : i; j < n; j++) row[j] = 0;
    }
}

int ml_hessian_symmetrize(const ml_opts* opts, double* H)
{
    const int n = opts->n;
    const int stride = g_set.matsize;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) H[(size_t)j * stride + i] = H[(size_t)i * stride + j];
    return g_break.pending;
}

int ml_maximize(int mode, ml_opts* opts, ml_evaluator eval, double* b, double* g, double* H)
{
    const int stride = g_set.matsize;
    if (opts->n > stride) return rc_message(908);
    double* b_old = (double*)mem_alloc(sizeof(double) * (size_t)stride);
    double* d = b_old ? (double*)mem_alloc(sizeof(double) * (size_t)stride) : nullptr;
    if (!d) {
        if (b_old) mem_free(b_old);
        return rc_message(909);
    }
    ml_run r{};
    r.opts = opts;
    r.eval = eval;
    r.mode = mode;
    r.b = b;
    r.g = g;
    r.H = H;
    r.b_old = b_old;
    r.d = d;
    r.stride = stride;
    r.n = opts->n;
    r.maxiter = opts->maxiter;
    r.tol = opts->tolerance;
    r.ltol = opts->ltolerance;
    r.nrtol = opts->nrtolerance;
    r.trace = opts->trace != 0;
    r.log = opts->log != 0;
    r.stop_at_zero = opts->stop_at_zero != 0;
    const int rc = ml_iterate(r);
    mem_free(d);
    mem_free(b_old);
    return rc;
}
