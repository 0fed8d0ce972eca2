// The incomplete gamma, chi-squared and Poisson distribution functions and
// their inverses. The cumulative functions rest on the incomplete gamma ratio;
// the inverses are bisections on them. The older family uses the power series
// and the continued fraction of the gamma evaluators with a plainer bisection.
#include <cmath>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/ratio.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double SHAPE_MIN = 1e-10;      // smallest shape a
constexpr double SHAPE_MAX = 1e17;       // largest shape a, and the cap of the bracket
constexpr double DF_MIN = 2e-10;         // smallest degrees of freedom
constexpr double DF_MAX = 2e17;          // largest degrees of freedom
constexpr double TWO53 = 9007199254740992.0;  // counts and Poisson means stay below 2^53
constexpr double POISSONP_MU_MAX = 1e8;  // largest mean of poissonp()
constexpr double POISSONP_K_MAX = 1e9;   // largest count of poissonp()
constexpr double BRACKET_START = 500;    // upper end of the first bracket of every search
// Smallest tolerance on the distance of F from its target (about 1.1e-308).
constexpr double VALUE_TOL_MIN = 0x1.0000000000001p-1023;
constexpr double OLD_ARG_MAX = 1e13;     // the old family goes straight to its fallback beyond
constexpr double WH_MIN = 1000;          // the Wilson-Hilferty fallback needs a, x above this
constexpr double OLD_VALUE_TOL = 1e-7;   // coarse tolerance of the old bisection
constexpr int OLD_COARSE_STEPS = 101;
constexpr int OLD_FINE_STEPS = 60;

// One evaluation of a search: counts a step on the shared poll counter, polls
// at the outer rate and reports whether a Break is pending.
bool step_breaks()
{
    poll_step();
    return g_break.pending != 0;
}

bool bad_shape(double a)
{
    return is_missing(a) || a < SHAPE_MIN || a > SHAPE_MAX;
}

bool bad_df(double df)
{
    return is_missing(df) || df <= 0 || df < DF_MIN || df > DF_MAX;
}

// P(a, x) (upper = false) or Q(a, x) (upper = true).
double gamma_ratio(double a, double x, bool upper)
{
    if (is_missing(x) || bad_shape(a)) return M;
    if (x <= 0) return upper ? 1.0 : 0.0;
    double p = 0, q = 0;
    mathf_gratio(a, x, &p, &q, 0);
    if (p == 2) return M;
    return upper ? q : p;
}

// ---- the current search ----

// One search for x with F(x) = t (t <= 0.5), F = P(a, .) (increasing) or
// Q(a, .) (decreasing): the bracket [0, 500] is doubled until it holds the
// root, then bisected.
struct gamma_search {
    double a, t;          // the shape and the target
    bool upper;           // F is the upper tail, which decreases
    double lo, hi;        // the bracket
    bool broke;           // a Break or a missing F ended the search
};

double search_eval(gamma_search* s, double x)
{
    double f = gamma_ratio(s->a, x, s->upper);
    if (step_breaks() || is_missing(f)) s->broke = true;
    return f;
}

// F(hi) is on the far side of t.
bool search_passed(const gamma_search* s, double f)
{
    return s->upper ? f <= s->t : f > s->t;
}

// Moves the bracket end on the side of mid given d = F(mid) - t.
void search_move(gamma_search* s, double mid, double d)
{
    bool root_above = s->upper ? d >= 0 : d < 0;
    (root_above ? s->lo : s->hi) = mid;
}

// The bracket end whose F is nearer the target.
double search_nearer_end(gamma_search* s)
{
    double flo = search_eval(s, s->lo);
    if (s->broke) return M;
    double fhi = search_eval(s, s->hi);
    if (s->broke) return M;
    return std::fabs(flo - s->t) < std::fabs(fhi - s->t) ? s->lo : s->hi;
}

double search_run(double a, double t, bool upper)
{
    gamma_search st = {a, t, upper, 0, BRACKET_START, false};
    gamma_search* s = &st;
    double f = search_eval(s, s->hi);
    if (s->broke) return M;
    while (!search_passed(s, f)) {
        // Once the cap is reached the bracket cannot grow: F does not pass t
        // below it, so there is no root to find.
        if (s->hi >= SHAPE_MAX) return M;
        s->lo = s->hi;
        s->hi *= 2;
        if (s->hi > SHAPE_MAX) {
            s->hi = SHAPE_MAX;
            s->lo = SHAPE_MAX / 2;
        }
        f = search_eval(s, s->hi);
        if (s->broke) return M;
    }
    const double tv = std::fmax(VALUE_TOL_MIN, 1e-6 * t);
    double d = 1, last = 0;
    while (std::fabs(d) > tv) {
        double mid = (s->lo + s->hi) / 2;
        if (mid == last) return search_nearer_end(s);
        last = mid;
        d = search_eval(s, mid) - t;
        if (s->broke) return M;
        search_move(s, mid, d);
    }
    double tx = std::fabs(last) * 1e-15;
    const int limit = std::fabs(last) <= 1e-6 ? 200 : 60;
    for (int steps = 0;; steps++) {
        double mid = (s->lo + s->hi) / 2;
        if (std::fabs(d) <= tv && std::fabs(mid - last) <= tx) break;
        if (steps >= limit) return M;
        if (mid == last) return search_nearer_end(s);
        last = mid;
        tx = std::fabs(mid) * 1e-15;
        d = search_eval(s, mid) - t;
        if (s->broke) return M;
        search_move(s, mid, d);
    }
    return last;
}

// ---- the older family ----

// P (upper = false) or Q by the series or the continued fraction, with the
// Wilson-Hilferty approximation when those give "." for large a and x.
double gamma_ratio_old(double a, double x, bool upper)
{
    if (is_missing(a) || a <= 0 || is_missing(x)) return M;
    if (x <= 0) return upper ? 1.0 : 0.0;
    double r = M;
    if (!(a > OLD_ARG_MAX && x > OLD_ARG_MAX)) {
        double lg = mathf_lngamma(a);
        if (!is_missing(lg)) {
            if (x < a + 1 || x < 1) {
                double p = mathf_gamma_series(MATHF_GAM_VALUE, a, x, lg);
                if (!is_missing(p)) r = upper ? 1 - p : p;
            } else {
                double q = mathf_gamma_contfrac(MATHF_GAM_VALUE, a, x, lg);
                if (!is_missing(q)) r = upper ? q : 1 - q;
            }
        }
    }
    if (is_missing(r) && a > WH_MIN && x > WH_MIN) {
        double z = 3 * std::sqrt(a) * (mathf_pow(x / a, 1.0 / 3) - 1 + 1 / (9 * a));
        r = mathf_normal(upper ? -z : z);
    }
    return r;
}

// The plain bisection of the older inverses: F = the old P(a, .) or, with
// upper set, the old Q(a, .); the target t in (0, 1).
double old_search(double a, double t, bool upper)
{
    auto F = [&](double x) { return gamma_ratio_old(a, x, upper); };
    // F(x) lies below the root's side: the root is above x.
    auto root_above = [&](double f) { return upper ? f > t : f < t; };
    double lo = 0, hi = BRACKET_START;
    double f = F(hi);
    if (is_missing(f)) return M;
    while (upper ? f > t : f <= t) {
        lo = hi;
        hi *= 2;
        f = F(hi);
        if (step_breaks() || is_missing(f)) return M;
    }
    double d = 1, last = 0;
    for (int steps = 0; std::fabs(d) > OLD_VALUE_TOL; steps++) {
        if (steps >= OLD_COARSE_STEPS) return M;
        double mid = (lo + hi) / 2;
        f = F(mid);
        last = mid;
        d = f - t;
        (root_above(f) ? lo : hi) = mid;
        if (step_breaks()) return M;
    }
    const double tx = 1e-14 * last;
    double mid = (lo + hi) / 2;
    for (int steps = 0; steps < OLD_FINE_STEPS; steps++) {
        if (std::fabs(mid - last) <= tx) return last;
        f = F(mid);
        last = mid;
        (root_above(f) ? lo : hi) = mid;
        if (step_breaks()) return M;
        mid = (lo + hi) / 2;
    }
    return mid;
}

double twice(double x)
{
    return is_missing(x) ? M : 2 * x;
}

}  // namespace

// ---- incomplete gamma and chi-squared ----

double mathf_gammap(double a, double x)
{
    return gamma_ratio(a, x, false);
}

double mathf_gammaptail(double a, double x)
{
    return gamma_ratio(a, x, true);
}

double mathf_chi2(double x, double df)
{
    if (is_missing(x) || bad_df(df)) return M;
    if (x < 0) return 0;
    return mathf_gammap(df / 2, x / 2);
}

double mathf_chi2tail(double x, double df)
{
    if (is_missing(x) || bad_df(df)) return M;
    if (x < 0) return 1;
    return mathf_gammaptail(df / 2, x / 2);
}

double mathf_invgammap(double a, double p)
{
    if (is_missing(p) || bad_shape(a)) return M;
    if (p < 0 || p >= 1) return M;
    if (p == 0) return 0;
    if (p > 0.5) return mathf_invgammaptail(a, 1 - p);
    return search_run(a, p, false);
}

double mathf_invgammaptail(double a, double q)
{
    if (is_missing(q) || bad_shape(a)) return M;
    if (q <= 0 || q > 1) return M;
    if (q == 1) return 0;
    if (q > 0.5) return mathf_invgammap(a, 1 - q);
    return search_run(a, q, true);
}

double mathf_invchi2(double df, double p)
{
    if (is_missing(df) || is_missing(p) || df < DF_MIN || df > DF_MAX) return M;
    return twice(mathf_invgammap(df / 2, p));
}

double mathf_invchi2tail(double df, double q)
{
    if (is_missing(df) || is_missing(q) || df < DF_MIN || df > DF_MAX) return M;
    return twice(mathf_invgammaptail(df / 2, q));
}

double mathf_gammaden(double a, double b, double g, double x)
{
    if (is_missing(a) || is_missing(b) || is_missing(g) || is_missing(x)) return M;
    if (a <= 0 || b <= 0) return M;
    if (x < g) return 0;
    if (x == g) {
        if (a < 1) return M;
        return a == 1 ? 1 / b : 0;
    }
    double d = x - g;
    double lg = mathf_lngamma(a);
    if (is_missing(lg)) return M;
    double ld = mathf_ln(d);
    if (is_missing(ld)) return M;
    double r;
    if (b == 1) {
        r = (a - 1) * ld;
    } else {
        double lb = mathf_ln(b);
        if (is_missing(lb)) return M;
        r = (a - 1) * (ld - lb) - lb;
        if (!std::isfinite(r) || !std::isfinite(d / b)) return M;
    }
    double e = r - lg - d / b;
    if (std::isnan(e)) return M;
    return mathf_exp(e);
}

// ---- Poisson ----

namespace {

// The count k floored, or -1 when it is missing or out of [0, limit).
double poisson_count(double k, double limit)
{
    if (is_missing(k)) return -1;
    double kf = mathf_floor(k);
    return kf < 0 || kf >= limit ? -1 : kf;
}

bool bad_poisson_mean(double mu)
{
    return is_missing(mu) || mu < SHAPE_MIN || mu >= TWO53;
}

}  // namespace

double mathf_poisson(double mu, double k)
{
    double kf = poisson_count(k, TWO53);
    if (kf < 0 || bad_poisson_mean(mu)) return M;
    return mathf_gammaptail(kf + 1, mu);
}

double mathf_poissontail(double mu, double k)
{
    double kf = poisson_count(k, TWO53);
    if (kf < 0 || bad_poisson_mean(mu)) return M;
    if (kf == 0) return 1;
    return mathf_gammap(kf, mu);
}

double mathf_poissonp(double mu, double k)
{
    if (is_missing(k) || is_missing(mu)) return M;
    if (mu < SHAPE_MIN || mu > POISSONP_MU_MAX) return M;
    double kf = mathf_floor(k);
    if (kf < 0 || kf > POISSONP_K_MAX) return M;
    if (kf == 0) return mathf_exp(-mu);
    double r1, r2;
    if (mu >= kf) {
        r1 = mathf_poisson(mu, kf);
        r2 = mathf_poisson(mu, kf - 1);
    } else {
        r1 = mathf_poissontail(mu, kf);
        r2 = mathf_poissontail(mu, kf + 1);
    }
    if (is_missing(r1) || is_missing(r2) || r2 > r1) return M;
    return r1 - r2;
}

double mathf_invpoisson(double k, double p)
{
    if (is_missing(k) || is_missing(p) || p <= 0 || p >= 1) return M;
    double kf = poisson_count(k, TWO53);
    if (kf < 0) return M;
    return mathf_invgammaptail(kf + 1, p);
}

double mathf_invpoissontail(double k, double q)
{
    if (is_missing(k) || is_missing(q) || q <= 0 || q >= 1) return M;
    double kf = poisson_count(k, TWO53);
    if (kf < 0) return M;
    return mathf_invgammap(kf, q);
}

// ---- the older family ----

double mathf_gammap_old(double a, double x)
{
    return gamma_ratio_old(a, x, false);
}

double mathf_gammaptail_old(double a, double x)
{
    return gamma_ratio_old(a, x, true);
}

double mathf_chi2_old(double x, double df)
{
    if (is_missing(x) || is_missing(df) || df <= 0) return M;
    if (x < 0) return 0;
    return mathf_gammap_old(df / 2, x / 2);
}

double mathf_chi2tail_old(double x, double df)
{
    if (is_missing(x) || is_missing(df) || df <= 0) return M;
    if (x < 0) return 1;
    return mathf_gammaptail_old(df / 2, x / 2);
}

double mathf_invgammap_old(double a, double p)
{
    if (p == 0) return 0;
    if (!(p >= 0 && p < 1)) return M;
    return old_search(a, p, false);
}

// A tail of exactly 0 has no finite point: "." as with the current inverse.
double mathf_invgammaptail_old(double a, double q)
{
    if (q == 1) return 0;
    if (!(q > 0 && q < 1)) return M;
    return old_search(a, q, true);
}

double mathf_invchi2_old(double df, double p)
{
    if (is_missing(df) || is_missing(p)) return M;
    return twice(mathf_invgammap_old(df / 2, p));
}

double mathf_invchi2tail_old(double df, double q)
{
    if (is_missing(df) || is_missing(q)) return M;
    return twice(mathf_invgammaptail_old(df / 2, q));
}

double mathf_invchi(double df, double q)
{
    if (is_missing(df) || is_missing(q) || df < DF_MIN || df > DF_MAX) return M;
    return twice(mathf_invgammap(df / 2, 1 - q));
}
