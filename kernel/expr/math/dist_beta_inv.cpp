// Inverses of the incomplete beta and F functions by a bracketing bisection
// that polls for Break, and the inverses built on them: Student's t and the
// probability parameter of the binomial and negative binomial distributions.
#include <cmath>
#include <initializer_list>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;

constexpr double BETA_PAR_LO = 1e-10;
constexpr double BETA_PAR_HI = 1e17;
constexpr double DF_LO = 2e-10;
constexpr double DF_HI = 2e17;
constexpr double BIN_N_HI = 1e17;
constexpr double NB_K_HI = 9007199254740992.0;  // 2^53

// Search constants: the first upper end for F, the least value tolerance
// (the bit pattern 0x0010000000000001 scaled to 2^-1023, about 1.1e-308), the
// relative value and argument tolerances and the step limits of the fine phase.
constexpr double F_FIRST_UPPER = 500;
constexpr double VALUE_TOL_MIN = 0x1.0000000000001p-1023;
constexpr double VALUE_TOL_REL = 1e-6;
constexpr double ARG_TOL_REL = 1e-15;
constexpr int FINE_STEPS = 60;
constexpr int FINE_STEPS_SMALL = 200;
constexpr double SMALL_X = 1e-6;

bool bad_args(std::initializer_list<double> xs)
{
    for (double x : xs)
        if (!std::isfinite(x) || x >= M) return true;
    return false;
}

bool outside(double v, double lo, double hi)
{
    return v < lo || v > hi;
}

bool bad_beta_par(double v)
{
    return v <= 0 || outside(v, BETA_PAR_LO, BETA_PAR_HI);
}

bool bad_df(double df)
{
    return df <= 0 || outside(df, DF_LO, DF_HI);
}

// The function whose inverse is sought, with its fixed parameters.
enum search_fn { FN_IBETA, FN_IBETATAIL, FN_F, FN_FTAIL };

struct search {
    search_fn fn;  // which function
    double c1;     // a, or df1
    double c2;     // b, or df2
    double p;      // the target value
};

bool increasing(const search& s)
{
    return s.fn == FN_IBETA || s.fn == FN_F;
}

// One evaluation of the function: counts a poll step; "." when the value is
// missing or a Break is pending.
double eval(const search& s, double x)
{
    poll_step();
    if (g_break.pending != 0) return M;
    switch (s.fn) {
    case FN_IBETA: return mathf_ibeta(s.c1, s.c2, x);
    case FN_IBETATAIL: return mathf_ibetatail(s.c1, s.c2, x);
    case FN_F: return mathf_f(x, s.c1, s.c2);
    case FN_FTAIL: return mathf_ftail(x, s.c1, s.c2);
    }
    return M;
}

// Whether the value g lies on the lower-x side of the target.
bool below_root(const search& s, double g)
{
    return increasing(s) ? g < s.p : g > s.p;
}

struct bracket {
    double lo, glo;  // lower end and the function there
    double hi, ghi;  // upper end and the function there
};

// Moves the end on the same side of the target as g(x) to x.
void narrow(const search& s, bracket* br, double x, double g)
{
    if (below_root(s, g)) {
        br->lo = x;
        br->glo = g;
    } else {
        br->hi = x;
        br->ghi = g;
    }
}

// The bracket end whose value is nearer the target.
double nearer_end(const search& s, const bracket& br)
{
    return std::fabs(br.glo - s.p) <= std::fabs(br.ghi - s.p) ? br.lo : br.hi;
}

// The search itself for a target p <= 0.5 (the callers map larger targets to
// the other tail): bracket, a coarse bisection to a value tolerance relative
// to p, then a fine bisection to a relative argument tolerance.
double run_search(const search& s)
{
    bracket br;
    br.lo = 0;
    br.glo = eval(s, 0);
    if (br.glo >= M) return M;
    if (s.fn == FN_IBETA || s.fn == FN_IBETATAIL) {
        br.hi = 1;
        br.ghi = eval(s, 1);
        if (br.ghi >= M) return M;
    } else {
        br.hi = F_FIRST_UPPER;
        br.ghi = eval(s, br.hi);
        if (br.ghi >= M) return M;
        // Double the upper end until the function has passed the target.
        while (!increasing(s) ? br.ghi >= s.p : br.ghi <= s.p) {
            br.lo = br.hi;
            br.glo = br.ghi;
            br.hi *= 2;
            if (!(br.hi < M)) return M;
            br.ghi = eval(s, br.hi);
            if (br.ghi >= M) return M;
        }
    }

    double tv = std::fmax(VALUE_TOL_MIN, s.p * VALUE_TOL_REL);
    double x = 0.5 * (br.lo + br.hi);
    double g = eval(s, x);
    if (g >= M) return M;
    narrow(s, &br, x, g);
    while (std::fabs(g - s.p) > tv) {
        double m = 0.5 * (br.lo + br.hi);
        if (m == x) return nearer_end(s, br);
        x = m;
        g = eval(s, x);
        if (g >= M) return M;
        narrow(s, &br, x, g);
    }

    int limit = std::fabs(x) <= SMALL_X ? FINE_STEPS_SMALL : FINE_STEPS;
    for (int step = 0;; step++) {
        double m = 0.5 * (br.lo + br.hi);
        double tx = std::fabs(x) * ARG_TOL_REL;
        if (std::fabs(g - s.p) <= tv && std::fabs(m - x) <= tx) return x;
        if (m == x) return nearer_end(s, br);
        if (step >= limit) return M;
        x = m;
        g = eval(s, x);
        if (g >= M) return M;
        narrow(s, &br, x, g);
    }
}

bool bad_beta_inverse(double a, double b, double p)
{
    if (bad_args({a, b, p})) return true;
    return bad_beta_par(a) || bad_beta_par(b) || p < 0 || p > 1;
}

}  // namespace

double mathf_invibeta(double a, double b, double p)
{
    if (bad_beta_inverse(a, b, p)) return M;
    if (p == 0) return 0;
    if (p == 1) return 1;
    if (p > 0.5) return mathf_invibetatail(a, b, 1 - p);
    return run_search({FN_IBETA, a, b, p});
}

double mathf_invibetatail(double a, double b, double p)
{
    if (bad_beta_inverse(a, b, p)) return M;
    if (p == 0) return 1;
    if (p == 1) return 0;
    if (p > 0.5) return mathf_invibeta(a, b, 1 - p);
    return run_search({FN_IBETATAIL, a, b, p});
}

double mathf_invf(double df1, double df2, double p)
{
    if (bad_args({df1, df2, p})) return M;
    if (bad_df(df1) || bad_df(df2) || p < 0 || p >= 1) return M;
    if (p == 0) return 0;
    if (p > 0.5) return mathf_invftail(df1, df2, 1 - p);
    return run_search({FN_F, df1, df2, p});
}

double mathf_invftail(double df1, double df2, double p)
{
    if (bad_args({df1, df2, p})) return M;
    if (bad_df(df1) || bad_df(df2) || p <= 0 || p > 1) return M;
    if (p == 1) return 0;
    if (p > 0.5) return mathf_invf(df1, df2, 1 - p);
    return run_search({FN_FTAIL, df1, df2, p});
}

double mathf_invttail(double p, double df)
{
    if (bad_args({p, df})) return M;
    if (bad_df(df) || p <= 0 || p >= 1) return M;
    if (p <= 0.5) {
        double g = mathf_invftail(1, df, 2 * p);
        if (g >= M || g < 0) return M;
        return std::sqrt(g);
    }
    double g = mathf_invftail(1, df, 2 * (1 - p));
    if (g >= M || g < 0) return M;
    return -std::sqrt(g);
}

double mathf_invt(double p, double df)
{
    if (bad_args({p, df})) return M;
    if (bad_df(df)) return M;
    double g = mathf_invftail(1, df, 1 - p);
    if (g >= M || g < 0) return M;
    return std::sqrt(g);
}

// The n-th root of P, for the end classes of the binomial inverses.
static double nth_root(double P, double n)
{
    return std::exp(std::log(P) / n);
}

// 1 - P^(1/n) without losing the digits of a root near 1.
static double one_minus_nth_root(double P, double n)
{
    return -std::expm1(std::log(P) / n);
}

double mathf_invbinomial(double n, double k, double P)
{
    if (bad_args({n, k, P})) return M;
    n = std::floor(n);
    k = std::floor(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || k >= n || n > BIN_N_HI) return M;
    if (k == 0) return one_minus_nth_root(P, n);
    return mathf_invibetatail(k + 1, n - k, P);
}

double mathf_invbinomial_v9(double n, double k, double P)
{
    if (bad_args({n, k, P})) return M;
    n = std::floor(n);
    k = std::floor(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || k > n || n > BIN_N_HI) return M;
    if (P <= 0.5) {
        if (k == 0) return 0;
        if (k == n) return nth_root(P, n);
    } else {
        // Kept as the earlier versions computed it.
        if (k == 0) return 1 - nth_root(1 - P, n);
        if (k == n) return 1;
        k += 1;
    }
    return mathf_invibeta(k, 1 + n - k, P);
}

double mathf_invbinomialtail(double n, double k, double P)
{
    if (bad_args({n, k, P})) return M;
    n = std::floor(n);
    k = std::floor(k);
    if (P <= 0 || P >= 1 || n <= 0 || k <= 0 || k > n || n > BIN_N_HI) return M;
    if (k == n) return nth_root(P, n);
    return mathf_invibeta(k, 1 + n - k, P);
}

double mathf_invnbinomial(double n, double k, double q)
{
    if (bad_args({n, k, q})) return M;
    k = std::floor(k);
    if (outside(n, BETA_PAR_LO, BETA_PAR_HI) || q <= 0 || q >= 1 || k < 0 || k >= NB_K_HI) return M;
    if (k == 0) return nth_root(q, n);
    return mathf_invibeta(n, k + 1, q);
}

double mathf_invnbinomialtail(double n, double k, double q)
{
    if (bad_args({n, k, q})) return M;
    k = std::floor(k);
    if (outside(n, BETA_PAR_LO, BETA_PAR_HI) || q <= 0 || q >= 1 || k <= 0 || k >= NB_K_HI) return M;
    return mathf_invibetatail(n, k, q);
}
