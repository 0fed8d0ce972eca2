// Panel likelihoods of the random-intercept models: Gauss-Hermite
// quadrature over the random effect (plain or adaptive rule) with the exact
// gradient and Hessian of the panel's log likelihood, the closed-form
// Gaussian panel, and the starting-value search for rho.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "stats/xtquad/re_model.h"

namespace {

// Integrates the random effect out of each panel and adds the panel's log likelihood, gradient and
// negative Hessian to the caller's totals. re_panel_quad does it numerically at the nodes in
// re_data, and re_panel_regress uses the closed Gaussian form. The starting-value search needs
// values only: xtrenorm_rho_start calls xtrenorm_ll_at_rho for rising shares until the likelihood
// stops improving. Observation terms come from re_obs_terms, and the linear predictor and rule
// must already be in re_data.
const double SQRT_PI = 1.7724538509055159;
const double SQRT2 = 1.4142135623730951;
const double TWO_PI = 6.283185307179586;
const double RHO_STEP = 0.1;

// Zero, negative, NaN and missing arguments all give missing.
double safe_log(double x) { return x > 0 && !is_missing(x) ? std::log(x) : MISSING_DOT; }

}  // namespace

// Works in two passes. The first stores each node's contribution val and their sum L; the second,
// run only with deriv, revisits the nodes with weights val / L. Results are added to ll, g and H,
// so the caller sets their starting values.
int re_panel_quad(const re_data& d, int64_t first, int64_t last, const double* b, int deriv, double* ll,
                  double* g, double* H, int stride, const re_quad_mode& m, int* floored)
{
    if (m.adaptive && m.sigma_hat == 1 && m.mu_hat == 0) {
        // The adaptive rule at (1, 0) is the plain rule.
        re_quad_mode plain = m;
        plain.adaptive = 0;
        return re_panel_quad(d, first, last, b, deriv, ll, g, H, stride, plain, floored);
    }
    const bool intreg = d.family == RE_INTREG;
    const int k = d.k;
    const int P = k + (intreg ? 2 : 1);
    const int n = (int)d.xn.size();
    // Weight and offset are taken from the panel's first observation and apply to the whole panel.
    const double pw = d.pw[(size_t)first];
    const double c = m.use_logf && !d.logf.empty() ? d.logf[(size_t)first] : 0;
    // The variance parameter and the node scale of the plain rule.
    double sigma_u, sigma_e = 1, sgn_u = 1, sgn_e = 1, v;
    if (intreg) {
        // The standard deviations enter through their absolute values, so a negative parameter is
        // usable; sgn_u and sgn_e carry the sign into the first derivatives.
        sigma_u = std::fabs(b[k]);
        sigma_e = std::fabs(b[k + 1]);
        sgn_u = b[k] < 0 ? -1 : 1;
        sgn_e = b[k + 1] < 0 ? -1 : 1;
        v = SQRT2 * sigma_u;
    } else {
        // b[k] is ln sigma_u^2. The steps reduce to a = 2 sigma_u^2 and v = sqrt(2) sigma_u: b[k]
        // = 0 gives e = 1, rho = 0.5, a = 2 and v = 1.414.
        const double e = mathf_exp(b[k]);
        const double rho = e / (1 + e);
        const double a = 2 * rho / (1 - rho);
        v = a >= 0 ? std::sqrt(a) : MISSING_DOT;
        sigma_u = std::sqrt(e);
    }
    // Per node: the shift of z, dz/dvariance and its second derivative, the
    // multiplier of exp(H - c), the extra log terms' derivatives in the
    // variance parameter (adaptive rule) and whether the node is floored.
    std::vector<double> shift((size_t)n), zv((size_t)n), zvv((size_t)n), mult((size_t)n), av((size_t)n),
        avv((size_t)n), val((size_t)n);
    std::vector<char> flat((size_t)n, 0);
    double L = 0;
    for (int i = 0; i < n; i++) {
        if (int rc = poll_step()) return rc;
        const double x = d.xn[(size_t)i], w = d.xw[(size_t)i];
        if (!m.adaptive) {
            shift[(size_t)i] = v * x;
            // v is proportional to exp(b[k] / 2), so each derivative in b[k] brings down a factor
            // 1/2. For intreg the shift is linear in sigma_u and the second derivative is 0.
            zv[(size_t)i] = intreg ? SQRT2 * sgn_u * x : x * v / 2;
            zvv[(size_t)i] = intreg ? 0 : x * v / 4;
            mult[(size_t)i] = w;
            av[(size_t)i] = avv[(size_t)i] = 0;
        } else {
            const double u = SQRT2 * m.sigma_hat * x + m.mu_hat;
            shift[(size_t)i] = u;
            // Adaptive nodes are held fixed in the derivatives, so z does not move with the
            // variance parameter. It acts only through the normal density in mult, whose log
            // derivatives are av and avv.
            zv[(size_t)i] = zvv[(size_t)i] = 0;
            const double s2 = sigma_u * sigma_u;
            // Substituting u = sqrt(2) sigma_hat x + mu_hat in the normal density leaves sigma_hat
            // / (sqrt(pi) sigma_u). Because sqrt(pi) is already divided out here, lnL below does
            // not divide by it again in the adaptive case.
            mult[(size_t)i] = w * m.sigma_hat * re_exp(x * x) * re_exp(-u * u / (2 * s2)) / (SQRT_PI * sigma_u);
            if (intreg) {
                av[(size_t)i] = sgn_u * (u * u / (s2 * sigma_u) - 1 / sigma_u);
                avv[(size_t)i] = -3 * u * u / (s2 * s2) + 1 / s2;
            } else {
                av[(size_t)i] = u * u / (2 * s2) - 0.5;
                avv[(size_t)i] = -u * u / (2 * s2);
            }
        }
        double Hk = 0, l[6];
        for (int64_t t = first; t <= last; t++) {
            re_obs_terms(d, t, d.xb[(size_t)t] + shift[(size_t)i], sigma_e, l);
            if (is_missing(l[0]) || is_missing(Hk)) Hk = MISSING_DOT;
            else Hk += l[0];
        }
        double E;
        // A missing log term makes the node contribute 0, whereas an exponent above the guard
        // makes the whole log likelihood missing.
        if (is_missing(Hk)) E = 0;
        else {
            const double dd = Hk - c;
            E = dd > RE_EXP_GUARD ? MISSING_DOT : re_exp(dd);
        }
        if (is_missing(E)) {
            *ll = MISSING_DOT;
            return 0;
        }
        // A floored Poisson node is a constant, so flat keeps it out of the derivative sums while
        // it still counts in L.
        if (m.floor_count && d.family == RE_POISSON && E < RE_LIK_FLOOR) {
            E = RE_LIK_FLOOR;
            flat[(size_t)i] = 1;
        }
        val[(size_t)i] = E * mult[(size_t)i];
        L += val[(size_t)i];
    }
    // L == L is false only for NaN, so a NaN sum is handled like one that is too small. In floor
    // mode with pw = 1 and c = 0 the panel adds ln(1e-307 / sqrt(pi)), about -707.47.
    if (L <= RE_LIK_FLOOR || !(L == L)) {
        if (!m.floor_count) {
            *ll = MISSING_DOT;
            return 0;
        }
        L = RE_LIK_FLOOR;
        (*floored)++;
        if (!is_missing(*ll)) *ll += pw * (safe_log(L / SQRT_PI) + c);
        return 0;  // a floored panel's likelihood is constant in the parameters
    }
    const double lnL = m.adaptive ? safe_log(L) : safe_log(L / SQRT_PI);
    if (is_missing(*ll) || is_missing(lnL)) *ll = MISSING_DOT;
    else *ll += pw * (lnL + c);
    if (!deriv) return 0;

    // ln L = ln sum_i val_i, val_i = mult_i exp(Lambda_i): with the node
    // weights pi_i = val_i / L, grad = sum pi_i dLambda_i and
    // -Hess = grad grad' - sum pi_i (d2Lambda_i + dLambda_i dLambda_i').
    std::vector<double> G((size_t)P, 0.0), S((size_t)P * P, 0.0), dl((size_t)P), d2((size_t)P * P), xr((size_t)k);
    for (int i = 0; i < n; i++) {
        const double pi = val[(size_t)i] / L;
        // Nodes with zero, negative or NaN weight are skipped, which also saves recomputing their
        // observation terms.
        if (!(pi > 0) || flat[(size_t)i]) continue;
        std::fill(dl.begin(), dl.end(), 0.0);
        std::fill(d2.begin(), d2.end(), 0.0);
        const double zt = zv[(size_t)i], ztt = zvv[(size_t)i];
        double l[6];
        for (int64_t t = first; t <= last; t++) {
            if (int rc = poll_step()) return rc;
            re_obs_terms(d, t, d.xb[(size_t)t] + shift[(size_t)i], sigma_e, l);
            for (int r = 0; r < k; r++) xr[(size_t)r] = re_covariate(d, r, t);
            for (int r = 0; r < k; r++) {
                dl[(size_t)r] += l[1] * xr[(size_t)r];
                // Only entries with j >= r are filled, here and in S and H.
                for (int j = r; j < k; j++) d2[(size_t)r * P + j] += l[2] * xr[(size_t)r] * xr[(size_t)j];
                d2[(size_t)r * P + k] += l[2] * xr[(size_t)r] * zt;
                if (intreg) d2[(size_t)r * P + k + 1] += l[5] * sgn_e * xr[(size_t)r];
            }
            dl[(size_t)k] += l[1] * zt;
            // Second-order chain rule: the curvature in z times the squared shift derivative, plus
            // the slope in z times the shift's second derivative.
            d2[(size_t)k * P + k] += l[2] * zt * zt + l[1] * ztt;
            if (intreg) {
                dl[(size_t)k + 1] += l[3] * sgn_e;
                d2[(size_t)k * P + k + 1] += l[5] * sgn_e * zt;
                // No sign factor is needed, since sgn_e squared is 1.
                d2[(size_t)(k + 1) * P + k + 1] += l[4];
            }
        }
        // The density terms belong to the node and not to its observations, so they are added once
        // after the observation loop.
        dl[(size_t)k] += av[(size_t)i];
        d2[(size_t)k * P + k] += avv[(size_t)i];
        for (int r = 0; r < P; r++) {
            G[(size_t)r] += pi * dl[(size_t)r];
            for (int j = r; j < P; j++) S[(size_t)r * P + j] += pi * (d2[(size_t)r * P + j] + dl[(size_t)r] * dl[(size_t)j]);
        }
    }
    for (int r = 0; r < P; r++) {
        g[r] += pw * G[(size_t)r];
        // G G' - S is minus the Hessian of ln L; S already holds the outer products of the node
        // gradients.
        for (int j = r; j < P; j++) H[(size_t)r * stride + j] += pw * (G[(size_t)r] * G[(size_t)j] - S[(size_t)r * P + j]);
    }
    return 0;
}

// One pass collects the residual sums A and B and, with deriv, the regressor sums; everything
// after it is algebra on these. The two variance parameters are standard deviations used squared,
// so their signs do not affect the value.
int re_panel_regress(const re_data& d, int64_t first, int64_t last, const double* b, int deriv, double* ll,
                     double* g, double* H, int stride)
{
    const int k = d.k, P = k + 2;
    const double pw = d.pw[(size_t)first];
    const double pu = b[k], pe = b[k + 1];
    const double a = pe * pe, bb = pu * pu;
    const double T = (double)(last - first + 1);
    double A = 0, B = 0;
    std::vector<double> X((size_t)k, 0.0), EX((size_t)k, 0.0), XX((size_t)k * k, 0.0), xr((size_t)k);
    for (int64_t t = first; t <= last; t++) {
        if (int rc = poll_step()) return rc;
        const double e = d.y[(size_t)t] - d.xb[(size_t)t];
        A += e;
        B += e * e;
        if (!deriv) continue;
        for (int r = 0; r < k; r++) xr[(size_t)r] = re_covariate(d, r, t);
        for (int r = 0; r < k; r++) {
            X[(size_t)r] += xr[(size_t)r];
            EX[(size_t)r] += e * xr[(size_t)r];
            for (int j = r; j < k; j++) XX[(size_t)r * k + j] += xr[(size_t)r] * xr[(size_t)j];
        }
    }
    // ll = -(pw / 2) Q with D = a + T b, C1 = B - A^2 / T, C2 = A^2 / T:
    // Q = ln D + (T - 1) ln a + C1 / a + C2 / D + T ln(2 pi).
    const double D = a + T * bb, C2 = A * A / T, C1 = B - C2;
    // With T = 2, a = 1, bb = 1 and both residuals 1: A = 2, B = 2, C2 = 2, C1 = 0 and D = 3, so Q
    // = ln 3 + 2/3 + 2 ln(2 pi) = 5.441 and ll falls by 2.721 at pw = 1.
    const double Q = std::log(D) + (T - 1) * std::log(a) + C1 / a + C2 / D + T * std::log(TWO_PI);
    if (is_missing(*ll) || !std::isfinite(Q)) *ll = MISSING_DOT;
    else *ll -= pw / 2 * Q;
    if (!deriv) return 0;
    std::vector<double> dQ((size_t)P), d2Q((size_t)P * P, 0.0), dC1((size_t)k), dC2((size_t)k);
    // These are derivatives in the variances a and bb. The parameters are their square roots, so 2
    // pu and 2 pe enter by the chain rule below, and the diagonal second derivatives gain the
    // extra 2 Qb and 2 Qa.
    const double Qa = 1 / D + (T - 1) / a - C1 / (a * a) - C2 / (D * D);
    const double Qb = T / D - T * C2 / (D * D);
    const double Qaa = -1 / (D * D) - (T - 1) / (a * a) + 2 * C1 / (a * a * a) + 2 * C2 / (D * D * D);
    const double Qbb = -T * T / (D * D) + 2 * T * T * C2 / (D * D * D);
    const double Qab = -T / (D * D) + 2 * T * C2 / (D * D * D);
    for (int r = 0; r < k; r++) {
        // A residual falls by x when its coefficient rises by one, which gives the minus signs;
        // dC1 is the derivative of B less dC2.
        dC1[(size_t)r] = -2 * EX[(size_t)r] + 2 * A * X[(size_t)r] / T;
        dC2[(size_t)r] = -2 * A * X[(size_t)r] / T;
        dQ[(size_t)r] = dC1[(size_t)r] / a + dC2[(size_t)r] / D;
    }
    dQ[(size_t)k] = 2 * pu * Qb;
    dQ[(size_t)k + 1] = 2 * pe * Qa;
    for (int r = 0; r < k; r++) {
        for (int j = r; j < k; j++) {
            const double xx = X[(size_t)r] * X[(size_t)j] / T;
            d2Q[(size_t)r * P + j] = 2 * (XX[(size_t)r * k + j] - xx) / a + 2 * xx / D;
        }
        d2Q[(size_t)r * P + k] = 2 * pu * (-T * dC2[(size_t)r] / (D * D));
        d2Q[(size_t)r * P + k + 1] = 2 * pe * (-dC1[(size_t)r] / (a * a) - dC2[(size_t)r] / (D * D));
    }
    d2Q[(size_t)k * P + k] = 4 * bb * Qbb + 2 * Qb;
    d2Q[(size_t)k * P + k + 1] = 4 * pu * pe * Qab;
    d2Q[(size_t)(k + 1) * P + k + 1] = 4 * a * Qaa + 2 * Qa;
    for (int r = 0; r < P; r++) {
        // ll contains -(pw / 2) Q, so the gradient subtracts; H collects the negative Hessian and
        // therefore adds.
        g[r] -= pw / 2 * dQ[(size_t)r];
        for (int j = r; j < P; j++) H[(size_t)r * stride + j] += pw / 2 * d2Q[(size_t)r * P + j];
    }
    return 0;
}

int xtrenorm_ll_at_rho(const re_data& d, double rho, double* ll)
{
    // The node scale is sqrt(2) times the ratio of standard deviations implied by rho: 0.5 gives
    // 1.414. At rho = 0 it is 0, all nodes coincide and the panel reduces to the pooled model.
    const double a = 2 * rho / (1 - rho);
    const double v = a >= 0 ? std::sqrt(a) : MISSING_DOT;
    const int n = (int)d.xn.size();
    *ll = 0;
    for (int64_t f = d.first; f <= d.last;) {
        const int64_t l = panel_end(d, f);
        const double c = d.logf.empty() ? 0 : d.logf[(size_t)f];
        double B = 0, lt[6];
        for (int i = 0; i < n; i++) {
            if (int rc = poll_step()) return rc;
            double Hk = 0;
            for (int64_t t = f; t <= l; t++) {
                re_obs_terms(d, t, d.xb[(size_t)t] + v * d.xn[(size_t)i], 1, lt);
                if (is_missing(lt[0]) || is_missing(Hk)) Hk = MISSING_DOT;
                else Hk += lt[0];
            }
            // The node counts as 0, and the others can still carry the panel.
            if (is_missing(Hk)) continue;
            B += d.xw[(size_t)i] * re_exp(Hk - c);
        }
        // Unlike re_panel_quad in floor mode, a panel this small ends the evaluation with an
        // error, and so ends the grid search too.
        if (B <= RE_LIK_FLOOR) {
            *ll = MISSING_DOT;
            out_msg_class = OUT_ERROR;
            out_print_text("cannot compute lnsig2u initial value \n");
            return RC_NOT_CONVERGED;
        }
        *ll += (safe_log(B / SQRT_PI) + c) * d.pw[(size_t)f];
        f = l + 1;
    }
    return 0;
}

int xtrenorm_rho_start(const re_data& d, int log, const char* crittype, double* rho_out)
{
    auto log_line = [&](double rho, double ll) {
        if (!log) return;
        char buf[FMT_RESULT_BYTES];
        out_msg_class = OUT_TEXT;
        out_print_text("rho = ");
        out_msg_class = OUT_RESULT;
        out_print_text(fmt_number_text("%4.1f", rho, buf));
        out_msg_class = OUT_TEXT;
        out_print_text("     ");
        out_print_text(crittype);
        out_print_text(" = ");
        out_msg_class = OUT_RESULT;
        out_print_text(fmt_number_text("%10.0g", ll, buf));
        out_print_text("\n");
        out_flush_if_visible();
    };
    double rho = 0, ll_prev, ll;
    int rc = xtrenorm_ll_at_rho(d, rho, &ll_prev);
    if (rc) return rc;
    log_line(rho, ll_prev);
    for (;;) {
        rho += RHO_STEP;
        if ((rc = xtrenorm_ll_at_rho(d, rho, &ll))) return rc;
        log_line(rho, ll);
        // Stops at the first share that does not improve. If 0.1 and 0.2 raise ll and 0.3 does
        // not, rho is 0.3 here and the step back below returns 0.2.
        if (ll <= ll_prev) break;
        // A likelihood still rising stops at 0.8, which steps back to 0.7. The limit lies between
        // grid points, so rounding in the repeated additions cannot shift the stopping step.
        if (rho >= 0.75) break;
        ll_prev = ll;
    }
    rho -= RHO_STEP;
    *rho_out = rho < RHO_STEP ? RHO_STEP : rho;
    return g_break.pending;
}
