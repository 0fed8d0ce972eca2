// The noncentral chi-squared, beta and F distributions: cumulative functions
// by Poisson mixtures of their central counterparts, densities, and inverses
// by bracketing bisections that poll for Break.
#include <cmath>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;

// Program limits of the noncentral chi-squared series.
constexpr double NCHI2_DF_MAX = 200;
constexpr double NCHI2_DF_REL_TOL = 1e-5;      // how near an integer df must be
constexpr double NCHI2_INT_MAX = 2147483647;
constexpr int NCHI2_TERMS = 10000;
constexpr double NCHI2_TERM_TOL = 1e-10;
constexpr double NCHI2_BRACKET = 720;
// Where e^-(x/2) underflows the series starts from a scaled first term of
// about e^NCHI2_FAR_START and brings the scale down by at most
// NCHI2_RESCALE_BY whenever a term passes NCHI2_RESCALE_AT. From x = 5000 on
// the distribution function is 1 in double precision (mean at most 1200,
// standard deviation below 70).
constexpr double NCHI2_FAR_START = -600;
constexpr double NCHI2_RESCALE_AT = 1e100;
constexpr double NCHI2_RESCALE_BY = 230;
constexpr double NCHI2_SURELY_ONE = 5000;          // first bracket [0, 720], else [720, 1440]
constexpr double NONCENTRAL_MAX = 1000;        // largest noncentrality accepted

// The Poisson mixtures of the beta family stop once the weights sum to this.
constexpr double WEIGHT_DONE = 1 - 1e-10;

// Search constants shared with the central inverses: the least value
// tolerance (about 1.1e-308), the relative value and argument tolerances and
// the step limits of the fine phase.
constexpr double VALUE_TOL_MIN = 0x1.0000000000001p-1023;
constexpr double VALUE_TOL_REL = 1e-6;
constexpr double ARG_TOL_REL = 1e-15;
constexpr int FINE_STEPS = 60;
constexpr int FINE_STEPS_SMALL = 200;
constexpr double SMALL_X = 1e-6;

// Tolerances and limits of the older plain bisections.
constexpr double OLD_NCHI2_TOL = 1e-5;
constexpr double OLD_NP_TOL = 1e-6;
constexpr double OLD_BETA_TOL = 1e-6;
constexpr int OLD_COARSE_STEPS = 100;
constexpr int OLD_FINE_STEPS = 60;
constexpr int OLD_PLAIN_STEPS = 1100;  // a halving sequence is exhausted long before

// Counts one step on the shared poll counter; true when a Break is pending.
bool break_pending()
{
    poll_step();
    return g_break.pending != 0;
}

// Half-width, in standard deviations, of the Poisson weights kept.
double poisson_halfwidth()
{
    static const double z = mathf_invnormal(1 - 1e-10);
    return z;
}

// ---- the bracketing search shared by the current inverses ----

// A function of one argument with its fixed parameters.
struct fn1 {
    double (*f)(const double* par, double x);  // the function
    double par[4];                             // its fixed parameters
    bool increasing;                           // whether it increases in x
};

// One evaluation: counts a step and polls; "." when missing or on Break.
double eval(const fn1& g, double x)
{
    if (break_pending()) return M;
    double v = g.f(g.par, x);
    return is_missing(v) ? M : v;
}

struct bracket {
    double lo, glo;  // lower end and the function there
    double hi, ghi;  // upper end and the function there
};

// Whether the value v lies on the lower-x side of the target t.
bool below_root(const fn1& g, double v, double t)
{
    return g.increasing ? v < t : v > t;
}

void narrow(const fn1& g, double t, bracket* br, double x, double v)
{
    if (below_root(g, v, t)) {
        br->lo = x;
        br->glo = v;
    } else {
        br->hi = x;
        br->ghi = v;
    }
}

// The bracket end whose value is nearer the target.
double nearer_end(const bracket& br, double t)
{
    return std::fabs(br.glo - t) <= std::fabs(br.ghi - t) ? br.lo : br.hi;
}

// Coarse bisection on [lo, hi] to the value tolerance tv, then fine bisection
// to a relative argument tolerance; "." at the fine step limit, on a missing
// evaluation or on Break.
double run_search(const fn1& g, double t, double lo, double hi, double tv)
{
    bracket br;
    br.lo = lo;
    br.glo = eval(g, lo);
    if (br.glo >= M) return M;
    br.hi = hi;
    br.ghi = eval(g, hi);
    if (br.ghi >= M) return M;

    double x = 0.5 * (br.lo + br.hi);
    double v = eval(g, x);
    if (v >= M) return M;
    narrow(g, t, &br, x, v);
    while (std::fabs(v - t) > tv) {
        double m = 0.5 * (br.lo + br.hi);
        if (m == x) return nearer_end(br, t);
        x = m;
        v = eval(g, x);
        if (v >= M) return M;
        narrow(g, t, &br, x, v);
    }

    int limit = std::fabs(x) <= SMALL_X ? FINE_STEPS_SMALL : FINE_STEPS;
    for (int step = 0;; step++) {
        double m = 0.5 * (br.lo + br.hi);
        if (std::fabs(v - t) <= tv && std::fabs(m - x) <= std::fabs(x) * ARG_TOL_REL) return x;
        if (m == x) return nearer_end(br, t);
        if (step >= limit) return M;
        x = m;
        v = eval(g, x);
        if (v >= M) return M;
        narrow(g, t, &br, x, v);
    }
}

// The older searches: bisection on [lo, hi] until the value is within tol of
// t (at most coarse_steps halvings when coarse_steps > 0, else until the
// halving is exhausted), then, when fine is set, at most 60 halvings more
// while the midpoint moves by more than |x| 1e-15.
double run_old_search(const fn1& g, double t, double lo, double hi, double tol, int coarse_steps,
                      bool fine)
{
    double x = lo;
    double v = M;
    double d = 1;  // the first test always fails
    int steps = 0;
    while (std::fabs(d) > tol) {
        if (coarse_steps > 0 ? steps >= coarse_steps : steps >= OLD_PLAIN_STEPS) return M;
        double m = 0.5 * (lo + hi);
        if (m == x) return M;  // the bracket cannot shrink: the target is not attained
        x = m;
        v = eval(g, x);
        if (v >= M) return M;
        d = v - t;
        if (below_root(g, v, t))
            lo = x;
        else
            hi = x;
        steps++;
    }
    if (!fine) return x;
    for (int step = 0; step < OLD_FINE_STEPS; step++) {
        double m = 0.5 * (lo + hi);
        if (std::fabs(m - x) <= std::fabs(x) * ARG_TOL_REL) break;
        x = m;
        v = eval(g, x);
        if (v >= M) return M;
        if (below_root(g, v, t))
            lo = x;
        else
            hi = x;
    }
    return x;
}

// ---- noncentral chi-squared ----

// The degrees of freedom as the series accepts them: an integer 1..200
// (within a relative 1e-5), else ".".
double nchi2_df(double df)
{
    double g = mathf_round(df, 1);
    if (!(g >= 1)) return M;
    if (std::fabs(g - df) / g >= NCHI2_DF_REL_TOL) return M;
    if (g > NCHI2_INT_MAX || g > NCHI2_DF_MAX) return M;
    return g;
}

// The series of the noncentral chi-squared: the sum over j of the term
// t_j = e^-h h^(df/2 + j)/gamma(df/2 + j + 1) times the cumulative Poisson
// weight up to j. t is the first term held as t_0 e^scale; while scale > 0 the
// terms and the sum are brought down as they grow, so that a first term
// below the double range still starts the sum. Rounding can carry the sum
// just past 1; it is capped there.
double nchi2_series(double g, double lambda, double x, double t, double scale)
{
    double h = x / 2;
    double a = lambda / 2;
    double u = std::exp(-a);
    double v = u;
    double sum = v * t;
    double half = g / 2;
    long far = static_cast<long>(std::fmax(x, lambda));
    for (long j = 1; j <= NCHI2_TERMS; j++) {
        t *= h / (half + j);
        u *= a / j;
        v += u;
        double term = v * t;
        sum += term;
        if (scale > 0 && t > NCHI2_RESCALE_AT) {
            double d = std::fmin(scale, NCHI2_RESCALE_BY);
            double f = std::exp(-d);
            t *= f;
            sum *= f;
            term *= f;
            scale -= d;
        }
        if (j > far && term * std::exp(-scale) < NCHI2_TERM_TOL)
            return std::fmin(1.0, sum * std::exp(-scale));
    }
    return M;
}

// The series where e^-(x/2) is below the double range: the first term from
// its logarithm, scaled up. Beyond NCHI2_SURELY_ONE the value is 1 for every
// df and noncentrality accepted.
double nchi2_far(double g, double lambda, double x)
{
    if (x >= NCHI2_SURELY_ONE) return 1;
    double h = x / 2;
    double lt = -h + (g / 2) * std::log(h) - mathf_lngamma(g / 2 + 1);
    double scale = std::fmax(0, NCHI2_FAR_START - lt);
    return nchi2_series(g, lambda, x, std::exp(lt + scale), scale);
}

double nchi2_in_x(const double* par, double x)
{
    return mathf_nchi2(par[0], par[1], x);
}

double nchi2_in_lambda(const double* par, double lambda)
{
    return mathf_nchi2(par[0], lambda, par[1]);
}

// ---- noncentral beta ----

bool bad_beta_args(double a, double b, double lambda, double x)
{
    if (is_missing(a) || is_missing(b) || is_missing(lambda) || is_missing(x)) return true;
    return a <= 0 || b <= 0 || lambda < 0 || lambda > NONCENTRAL_MAX;
}

double nibeta_in_x(const double* par, double x)
{
    return mathf_nibeta(par[0], par[1], par[2], x);
}

double nftail_in_f(const double* par, double f)
{
    return mathf_nftail(par[0], par[1], par[2], f);
}

// The first upper end of the noncentral F inverses, doubled while the upper
// tail there is still at least p; the previous end becomes the lower end.
// false on a missing value, a Break or an end that overflows.
bool nf_upper_end(double df1, double df2, double lambda, double p, double* lo, double* hi)
{
    *lo = 0;
    *hi = 2 * (df1 + lambda) / df1;
    for (;;) {
        if (!(*hi < M) || break_pending()) return false;
        double v = mathf_nftail(df1, df2, lambda, *hi);
        if (is_missing(v)) return false;
        if (v < p) return true;
        *lo = *hi;
        *hi *= 2;
    }
}

}  // namespace

// ---- noncentral chi-squared ----

double mathf_nchi2(double df, double lambda, double x)
{
    if (is_missing(df) || is_missing(x)) return M;
    if (!(lambda >= 0)) return M;
    double g = nchi2_df(df);
    if (g >= M || !(lambda <= NONCENTRAL_MAX)) return M;
    if (x <= 0) return 0;
    if (lambda == 0) return mathf_chi2(x, g);

    double h = x / 2;
    double o = mathf_exp(-h);
    if (o == 0) return nchi2_far(g, lambda, x);

    // t = e^-h h^(df/2) / gamma(df/2 + 1), by products from e^-h.
    long n = static_cast<long>(g);
    double t;
    if (n % 2 == 1) {
        t = o / std::sqrt(h * PI);
        for (long i = 1; i <= (n + 1) / 2; i++) t *= h / (i - 0.5);
    } else {
        t = o;
        for (long i = 1; i <= (n + 1) / 2; i++) t *= h / i;
    }
    return nchi2_series(g, lambda, x, t, 0);
}

double mathf_invnchi2(double df, double lambda, double p)
{
    if (is_missing(df) || is_missing(lambda) || is_missing(p)) return M;
    if (p < 0 || p >= 1) return M;
    double q = mathf_nchi2(df, lambda, NCHI2_BRACKET);
    if (is_missing(q)) return M;
    if (p == 0) return 0;
    if (lambda == 0) return mathf_invchi2(df, p);
    fn1 g = {nchi2_in_x, {df, lambda, 0, 0}, true};
    double lo = q >= p ? 0 : NCHI2_BRACKET;
    double tv = std::fmax(VALUE_TOL_MIN, VALUE_TOL_REL * p);
    return run_search(g, p, lo, lo + NCHI2_BRACKET, tv);
}

double mathf_npnchi2(double df, double x, double p)
{
    if (is_missing(p) || is_missing(x)) return M;
    if (p <= 0 || p >= 1 || x <= 0) return M;
    double lo = mathf_nchi2(df, NONCENTRAL_MAX, x);
    if (is_missing(lo)) return M;
    double hi = mathf_chi2(x, mathf_round(df, 1));
    if (is_missing(hi)) return M;
    if (p < lo || p > hi) return M;
    double tol = std::fmax(VALUE_TOL_MIN, VALUE_TOL_REL * std::fmin(p, 1 - p));
    if (std::fabs(hi - p) <= tol) return 0;
    fn1 g = {nchi2_in_lambda, {df, x, 0, 0}, false};
    return run_search(g, p, 0, NONCENTRAL_MAX, tol);
}

double mathf_invnchi2_old(double df, double lambda, double p)
{
    if (is_missing(p) || p < 0 || p >= 1) return M;
    double q = mathf_nchi2(df, lambda, NCHI2_BRACKET);
    if (is_missing(q)) return M;
    if (p == 0) return 0;
    fn1 g = {nchi2_in_x, {df, lambda, 0, 0}, true};
    double lo = q >= p ? 0 : NCHI2_BRACKET;
    return run_old_search(g, p, lo, lo + NCHI2_BRACKET, OLD_NCHI2_TOL, 0, false);
}

double mathf_npnchi2_old(double df, double x, double p)
{
    if (is_missing(p) || is_missing(x)) return M;
    if (p <= 0 || p >= 1 || x <= 0) return M;
    double lo = mathf_nchi2(df, NONCENTRAL_MAX, x);
    if (is_missing(lo)) return M;
    double c = mathf_chi2tail_old(x, mathf_round(df, 1));
    if (is_missing(c)) return M;
    if (std::fabs(1 - c - p) <= OLD_NP_TOL) return 0;
    if (p < lo || p > 1 - c) return M;
    fn1 g = {nchi2_in_lambda, {df, x, 0, 0}, false};
    return run_old_search(g, p, 0, NONCENTRAL_MAX, OLD_NP_TOL, 0, false);
}

// ---- noncentral beta and F ----

double mathf_nibeta(double a, double b, double lambda, double x)
{
    if (bad_beta_args(a, b, lambda, x)) return M;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    if (lambda == 0) return mathf_ibeta(a, b, x);

    double c = lambda / 2;
    double s = poisson_halfwidth() * std::sqrt(c);
    double lo = std::fmax(0, std::trunc(c - s));
    double i = std::trunc(c);
    double hi = std::trunc(c + s) * 10 + 10;

    // At the start index: the beta value, the Poisson weight and the step of
    // the recurrence I_x(q, b) = I_x(q + 1, b) + x^q (1-x)^b G(q+b)/(G(q+1)G(b)).
    double ib = mathf_ibeta(a + i, b, x);
    double lg_i = mathf_lngamma(i + 1);
    double lg_ab = mathf_lngamma(a + b + i);
    double lg_a = mathf_lngamma(a + i + 1);
    double lg_b = mathf_lngamma(b);
    if (is_missing(ib) || is_missing(lg_i) || is_missing(lg_ab) || is_missing(lg_a) ||
        is_missing(lg_b))
        return M;
    double w0 = std::exp(i * std::log(c) - c - lg_i);
    double t0 = std::exp(b * std::log1p(-x) + (a + i) * std::log(x) + lg_ab - lg_a - lg_b);
    double sum = w0 * ib;
    double weight = w0;

    // Backward: I grows by the step of each lower index.
    double t = t0, w = w0, cur = ib;
    for (double j = i - 1; j >= lo; j--) {
        t /= x * (a + b + j) / (a + j + 1);
        cur += t;
        w *= (j + 1) / c;
        sum += w * cur;
        weight += w;
    }

    // Forward: I shrinks by the step of each index passed, until the weights
    // are used up or the subtraction would cancel.
    t = t0;
    w = w0;
    cur = ib;
    for (double j = i + 1; j <= hi && weight < WEIGHT_DONE; j++) {
        if (cur < t) break;
        if (break_pending()) return M;
        cur -= t;
        t *= x * (a + b + j - 1) / (a + j);
        w *= c / j;
        sum += w * cur;
        weight += w;
    }
    return std::fmin(1.0, sum);
}

double mathf_nbetaden(double a, double b, double lambda, double x)
{
    if (bad_beta_args(a, b, lambda, x)) return M;
    if (x <= 0 || x >= 1) return 0;
    if (lambda == 0) return mathf_betaden(a, b, x);
    double c = lambda / 2;
    double d = mathf_betaden(a, b, x);
    if (is_missing(d)) return M;
    double w = std::exp(-c);
    double sum = w * d;
    double weight = w;
    double last = std::trunc(poisson_halfwidth() * std::sqrt(c) + c) * 10 + 10;
    for (double i = 1; i <= last && weight < WEIGHT_DONE; i++) {
        if (break_pending()) return M;
        d *= x * (a + b + i - 1) / (a + i - 1);
        w *= c / i;
        sum += d * w;
        weight += w;
    }
    return sum < M ? sum : M;
}

double mathf_nftail(double df1, double df2, double lambda, double f)
{
    if (bad_beta_args(df1, df2, lambda, f)) return M;
    if (f <= 0) return 1;
    if (lambda == 0) return mathf_ftail(f, df1, df2);
    double u = df1 * f;
    double o = mathf_nibeta(df1 / 2, df2 / 2, lambda, u / (df2 + u));
    if (!(o >= 0 && o <= 1)) return M;
    return 1 - o;
}

double mathf_nfden(double df1, double df2, double lambda, double f)
{
    if (bad_beta_args(df1, df2, lambda, f)) return M;
    if (f < 0) return 0;
    double e = f * df1 / df2;
    double d = mathf_nbetaden(df1 / 2, df2 / 2, lambda, e / (e + 1));
    if (is_missing(d)) return M;
    double o = d * (df1 / df2) / ((1 + e) * (1 + e));
    return o < M ? o : M;
}

double mathf_invnibeta(double a, double b, double lambda, double p)
{
    if (bad_beta_args(a, b, lambda, p)) return M;
    if (p < 0 || p > 1) return M;
    if (p == 0 || p == 1) return p;
    if (lambda == 0) return mathf_invibeta(a, b, p);
    fn1 g = {nibeta_in_x, {a, b, lambda, 0}, true};
    return run_search(g, p, 0, 1, std::fmax(VALUE_TOL_MIN, VALUE_TOL_REL * p));
}

double mathf_invnftail(double df1, double df2, double lambda, double p)
{
    if (bad_beta_args(df1, df2, lambda, p)) return M;
    if (p <= 0 || p > 1) return M;
    if (p == 1) return 0;
    if (lambda == 0) return mathf_invftail(df1, df2, p);
    double lo, hi;
    if (!nf_upper_end(df1, df2, lambda, p, &lo, &hi)) return M;
    fn1 g = {nftail_in_f, {df1, df2, lambda, 0}, false};
    return run_search(g, p, lo, hi, std::fmax(VALUE_TOL_MIN, VALUE_TOL_REL * p));
}

double mathf_invnibeta_old(double a, double b, double lambda, double p)
{
    if (bad_beta_args(a, b, lambda, p)) return M;
    if (p <= 0 || p >= 1) return M;
    fn1 g = {nibeta_in_x, {a, b, lambda, 0}, true};
    return run_old_search(g, p, 0, 1, OLD_BETA_TOL, OLD_COARSE_STEPS, true);
}

double mathf_invnftail_old(double df1, double df2, double lambda, double p)
{
    if (bad_beta_args(df1, df2, lambda, p)) return M;
    if (p <= 0 || p >= 1) return M;
    double lo, hi;
    if (!nf_upper_end(df1, df2, lambda, p, &lo, &hi)) return M;
    fn1 g = {nftail_in_f, {df1, df2, lambda, 0}, false};
    return run_old_search(g, p, lo, hi, OLD_BETA_TOL, OLD_COARSE_STEPS, true);
}
