// The panel integrand f(u) = exp(ll(u) - c) phi(u / sigma_u) / sigma_u with
// its derivatives in u, the mode search that centres the adaptive rule on
// it, and the moment iteration that does the same with the value alone.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "stats/xtquad/re_model.h"

namespace {

// Finds, for one panel, the location and scale that move a Gauss-Hermite rule to where the
// integrand has its mass. panel_sums adds up the observation terms, integrand turns the sum into
// f, and derivs adds the slopes by the chain rule. Two routes build on these: re_adapt_mode climbs
// to the mode and reads the scale from the curvature, while xtllcalc_adapt iterates on the mean
// and standard deviation of f. Both write mu_hat and sigma_hat into the re_panel, using 0 and 1 as
// the fallback.
const double SQRT_2PI = 2.5066282746310002;
const double SQRT2 = 1.4142135623730951;

// ll, ll' and ll'' of the panel at u; 0 or the Break code.
int panel_sums(const re_panel* p, double u, double* s)
{
    s[0] = s[1] = s[2] = 0;
    double l[6];
    for (int64_t t = p->first; t <= p->last; t++) {
        if (int rc = poll_step()) return rc;
        re_obs_terms(*p->d, t, p->d->xb[(size_t)t] + u, p->sigma_e, l);
        // Once one term is missing the sum stays missing, so later observations cannot turn it
        // back into an ordinary number.
        if (is_missing(l[0]) || is_missing(s[0])) s[0] = MISSING_DOT;
        else s[0] += l[0];
        s[1] += l[1];
        s[2] += l[2];
    }
    return 0;
}

// f from the panel's log likelihood ll and the offset c.
double integrand(const re_panel* p, double u, double ll, double c, bool test_ll)
{
    double E;
    if (test_ll && is_missing(ll)) E = 0;
    else {
        const double d = ll - c;
        if (is_missing(ll) || is_missing(d)) E = 0;
        else if (d > RE_EXP_GUARD) return MISSING_DOT;
        else E = re_exp(d);
    }
    const double g = re_exp(-u * u / (2 * p->sigma_u * p->sigma_u));
    return E * g / (SQRT_2PI * p->sigma_u);
}

double offset_of(const re_panel* p)
{
    // The offset does not depend on u, so it multiplies f, f' and f'' by the same exp(-c) and
    // leaves the mode and the log curvature unchanged.
    return p->use_logf && !p->d->logf.empty() ? p->d->logf[(size_t)p->first] : 0;
}

// f, f' and f'' at u into out[0..2] (as many as want).
int derivs(const re_panel* p, double u, int want, double* out)
{
    double s[3];
    if (int rc = panel_sums(p, u, s)) return rc;
    const double f = integrand(p, u, s[0], offset_of(p), false);
    out[0] = f;
    if (want < 2) return 0;
    const double s2 = p->sigma_u * p->sigma_u;
    // Since ln f = ll - c - u^2 / (2 s2) + constant, f' = f (ll' - u / s2); differentiating once
    // more gives the f'' stored in out[2].
    const double f1 = f * s[1] - u * f / s2;
    out[1] = f1;
    if (want < 3) return 0;
    out[2] = f1 * (s[1] - u / s2) + f * (s[2] - 1 / s2);
    return 0;
}

int sign_of(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// The bracketing, bisection and Newton step of the mode search from u0;
// false when the search gives up.
int locate_mode(const re_panel* p, double u0, double* u_out, bool* ok)
{
    double v[3];
    int rc;
    *ok = false;
    auto d1 = [&](double u, double* r) -> int {
        int c = derivs(p, u, 2, v);
        *r = v[1];
        return c;
    };
    // Each round looks for a sign change of f' at u0 - h and u0 + h, then in up to 11 further
    // steps on both sides, reaching u0 ± 12h. If none turns up, h shrinks tenfold and the round
    // repeats closer to u0.
    double h = 1, lo = 0, hi = 0;
    for (;;) {
        double gm, gp, g0;
        if ((rc = d1(u0 - h, &gm)) || (rc = d1(u0 + h, &gp)) || (rc = d1(u0, &g0))) return rc;
        // Without a nonzero slope at u0 there is no sign to compare with, so the search ends with
        // ok still false.
        if (g0 == 0 || std::isnan(g0)) return 0;
        const int s0 = sign_of(g0);
        bool found = false;
        // A slope of exactly 0 is not taken as a crossing: far from the mode f underflows to 0 and
        // its slope with it.
        if (gm != 0 && sign_of(gm) != s0) {
            lo = u0 - h;
            hi = u0;
            found = true;
        } else if (gp != 0 && sign_of(gp) != s0) {
            lo = u0;
            hi = u0 + h;
            found = true;
        } else {
            double l = u0 - h, r = u0 + h, gl = gm, gr = gp;
            for (int i = 0; i < 11 && (gl != 0 || gr != 0); i++) {
                r += h;
                l -= h;
                if ((rc = d1(r, &gr)) || (rc = d1(l, &gl))) return rc;
                if (gl != 0 && sign_of(gl) != s0) {
                    lo = l;
                    hi = u0;
                    found = true;
                    break;
                }
                if (gr != 0 && sign_of(gr) != s0) {
                    lo = u0;
                    hi = r;
                    found = true;
                    break;
                }
            }
        }
        if (found) break;
        if (h > 1e-7) {
            h *= 0.1;
            continue;
        }
        return 0;
    }
    double glo, ghi;
    if ((rc = d1(lo, &glo)) || (rc = d1(hi, &ghi))) return rc;
    if (glo == 0 || ghi == 0) return 0;
    double u = lo;
    const int slo = sign_of(glo);
    // Eleven halvings cut a bracket of width 1 to 1/2048. lo keeps the sign slo throughout, so the
    // crossing stays inside the bracket.
    for (int i = 0; i < 11; i++) {
        const double mid = (lo + hi) * 0.5;
        double gmid;
        if ((rc = d1(mid, &gmid))) return rc;
        u = mid;
        if (gmid == 0) break;
        if (sign_of(gmid) == slo) lo = mid;
        else hi = mid;
    }
    const double mid = (lo + hi) * 0.5;
    double w[3];
    if ((rc = derivs(p, mid, 3, w))) return rc;
    const double nu = mid - w[1] / w[2];
    // The Newton point is accepted only inside the bracket and, below, only if its slope is no
    // larger in size than at the midpoint. A zero second derivative makes nu non-finite and is
    // caught here.
    if (!std::isfinite(nu) || nu < lo || nu > hi) return 0;
    double gnew;
    if ((rc = d1(nu, &gnew))) return rc;
    if (std::fabs(gnew) > std::fabs(w[1])) return 0;
    u = nu;
    *u_out = u;
    *ok = true;
    return 0;
}

}  // namespace

int re_adapt_f(const re_panel* p, double u, double* out) { return derivs(p, u, 1, out); }

int re_adapt_f_intreg_offset(const re_panel* p, double u, double* out, double* c, int update)
{
    double s[3];
    if (int rc = panel_sums(p, u, s)) return rc;
    *out = integrand(p, u, s[0], *c, true);
    if (update && !is_missing(s[0])) *c = s[0];
    return 0;
}

int re_adapt_mode(re_panel* p)
{
    int rc;
    double best, fu;
    if ((rc = re_adapt_f(p, 0, &best))) return rc;
    double u0 = 0;
    // A coarse scan of the integers -15 to 15 picks the start. The strict comparison keeps 0 on
    // ties, and missing values are passed over because they would otherwise compare as very large.
    for (int u = -15; u <= 15; u++) {
        if ((rc = re_adapt_f(p, u, &fu))) return rc;
        if (fu > best && !is_missing(fu)) {
            u0 = u;
            best = fu;
        }
    }
    // Set before the search so that each early return below leaves 0 and 1, the pair re_panel_quad
    // treats as the plain rule.
    p->mu_hat = 0;
    p->sigma_hat = 1;
    double u;
    bool ok;
    if ((rc = locate_mode(p, u0, &u, &ok))) return rc;
    if (!ok) return 0;
    double v[3];
    if ((rc = derivs(p, u, 3, v))) return rc;
    p->f_at_mode = v[0];
    if (v[2] > 0) return 0;
    // a is the second derivative of ln f at the mode. A normal density has -1 / sigma^2 there, so
    // sigma_hat = sqrt(-1 / a); a = -4 gives 0.5. If f is 0 the quotient is NaN and the fallback
    // stays.
    const double a = v[2] / v[0] - (v[1] / v[0]) * (v[1] / v[0]);
    const double arg = -1 / a;
    const double sh = arg >= 0 ? std::sqrt(arg) : MISSING_DOT;
    if (!std::isfinite(sh) || is_missing(sh)) return 0;
    p->mu_hat = u;
    p->sigma_hat = sh < 1e-6 ? 1e-6 : sh;
    return 0;
}

int xtllcalc_adapt(re_panel* p)
{
    const double tol1 = std::ldexp(1.0, -17);  // relative change
    const double tol2 = std::ldexp(1.0, -18);  // lowest scale
    const re_data& d = *p->d;
    const bool intreg = d.family == RE_INTREG;
    const int n = (int)d.xn.size();
    // These previous values make the first relative changes infinite and 1, so at least one pass
    // runs.
    double mu = 0, sigma = 1, mu_prev = -1, sigma_prev = 0;
    int count_bad = 0, iter = 0;
    double c = offset_of(p);
    int rc;
    while (count_bad < 3) {
        const double rm = (mu - mu_prev) / mu, rs = (sigma - sigma_prev) / sigma;
        // The negated comparisons let NaN count as no change. With mu and mu_prev both 0, rm is
        // 0/0 and the scale alone decides whether to go on.
        if (!(std::fabs(rm) > tol1) && !(std::fabs(rs) > tol1)) break;
        if (iter >= 1000) break;
        if (sigma < tol2) sigma = tol2;
        mu_prev = mu;
        sigma_prev = sigma;
        double S0 = 0, S1 = 0, S2 = 0;
        for (int i = 0; i < n; i++) {
            if ((rc = poll_step())) return rc;
            const double x = d.xn[(size_t)i], w = d.xw[(size_t)i];
            const double a = mu + SQRT2 * sigma * x;
            double f;
            if (intreg) rc = re_adapt_f_intreg_offset(p, a, &f, &c, 0);
            else rc = re_adapt_f(p, a, &f);
            if (rc) return rc;
            // Gauss-Hermite weights contain exp(-x^2); multiplying by exp(x^2) takes it out again,
            // so t approximates f(a) da and S0, S1, S2 are the raw moments of f.
            const double e = x * x > RE_EXP_GUARD ? MISSING_DOT : std::exp(x * x);
            const double t = SQRT2 * sigma * w * e * f;
            S0 += t;
            S1 += t * a;
            S2 += t * a * a;
        }
        mu = S1 / S0;
        const double v = S2 / S0 - mu * mu;
        // A negative or NaN variance becomes missing here and is replaced by the lowest scale
        // further down.
        sigma = v >= 0 ? std::sqrt(v) : MISSING_DOT;
        int repaired = 0;
        // A second non-finite mean drops the offset and restarts from the lowest scale. The
        // cleared p->use_logf stays cleared after the call returns.
        if (count_bad == 1 && !std::isfinite(mu)) {
            p->use_logf = 0;
            mu = 0;
            sigma = tol2;
            sigma_prev = -1;
            if (intreg) {
                c = 0;
                double best = -MISSING_DOT, best_u = 0, f;
                // Walks outward from 0, first up to 15 and then down to -15. Each call moves c to
                // the log likelihood just found, so the next exponent is only the change over one
                // step. The u with the largest log likelihood becomes the new centre.
                for (int pass = 0; pass < 2; pass++) {
                    c = 0;
                    for (int j = 0; j <= 15; j++) {
                        const int u = pass == 0 ? j : -j;
                        if (pass == 1 && j == 0) continue;
                        if ((rc = re_adapt_f_intreg_offset(p, u, &f, &c, 1))) return rc;
                        if (c != 0 && c > best) {
                            best = c;
                            best_u = u;
                        }
                    }
                }
                mu = best_u;
                c = best == -MISSING_DOT ? 0 : best;
            }
            mu_prev = mu - 1;
            repaired = 1;
        }
        // A previous value one away from the reset mean keeps the loop running; the third such
        // repair ends it through count_bad.
        if (!std::isfinite(mu) || is_missing(mu)) {
            mu = 0;
            mu_prev = -1;
            repaired = 1;
        }
        if (!std::isfinite(sigma) || is_missing(sigma)) {
            sigma = tol2;
            sigma_prev = -1;
        }
        count_bad += repaired;
        if (intreg) {
            double f;
            // Moves c to the log likelihood at the new centre, so the next pass evaluates
            // exponents near 0 around mu.
            if ((rc = re_adapt_f_intreg_offset(p, mu, &f, &c, 1))) return rc;
        }
        iter++;
    }
    if (sigma < tol2 / 2) {
        mu = 0;
        sigma = 1;
    }
    // Lowest scale and zero mean together are what a repair leaves behind, so they are reported as
    // the plain rule, 1 and 0.
    if (sigma == tol2 && mu == 0) {
        p->sigma_hat = 1;
        p->mu_hat = 0;
    } else {
        p->sigma_hat = sigma;
        p->mu_hat = mu;
    }
    return 0;
}
