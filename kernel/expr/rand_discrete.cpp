// Random-variate generators of counts: Poisson, binomial, hypergeometric and
// negative binomial.
//
// Poisson: a scaled inversion from the mode for means up to 15, an inversion
// from the mode directed by the distribution function up to 125, and the
// triangle-parallelogram-exponential rejection method above. Binomial:
// inversion from 0, inversion from the mode, and BTPE (Kachitvichyanukul and
// Schmeiser). Hypergeometric: inversion from the lowest value, and H2PE.
// Negative binomial: a geometric formula for n = 1, inversion from 0, and a
// gamma-Poisson mixture.
#include <climits>
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/expr/rng.h"
#include "kernel/expr/rand_dist.h"
#include "kernel/expr/rand_dist_int.h"

namespace {

constexpr double MISS = MISSING_DOT;
constexpr double TOL = rdist_tolerance;
constexpr double PI = 3.141592653589793;

double lngam(double x)
{
    return rdist_lngamma(x);
}

// The triangle-parallelogram-exponential majorant of the Poisson and
// binomial methods for large means: a triangle of half-width p1 around the
// mode M, parallelograms beside it and exponential tails beyond xl and xr.
struct tpe_pieces {
    double M;              // the mode
    double xm, xl, xr;     // M + 1/2 and the left and right ends of the triangle
    double c;              // height of the parallelograms
    double laml, lamr;     // slopes of the left and right exponential tails
    double p1, p2, p3, p4; // cumulative areas of triangle, parallelograms, left and right tails
};

enum tpe_draw {
    TPE_ACCEPT,  // the candidate is accepted outright
    TPE_REJECT,  // the candidate falls outside the support: draw again
    TPE_TEST     // the candidate is tested with its scaled height
};

// One candidate y from the majorant, by two uniforms; candidates above top
// are rejected. With TPE_TEST, *v is the height to test against the ratio of
// the probability at y to that at the mode.
tpe_draw tpe_candidate(const tpe_pieces& s, double top, double* y, double* v)
{
    double u = rng_uniform() * s.p4;
    *v = rdist_uniform_pos();
    if (u <= s.p1) {
        *y = mathf_floor(s.xm - s.p1 * *v + u);
        return TPE_ACCEPT;
    }
    if (u <= s.p2) {
        double x = s.xl + (u - s.p1) / s.c;
        *v = *v * s.c + 1 - std::fabs(s.xm - x) / s.p1;
        if (*v > 1) return TPE_REJECT;
        *y = mathf_floor(x);
    } else if (u <= s.p3) {
        *y = mathf_floor(s.xl + mathf_ln(*v) / s.laml);
        if (*y < 0) return TPE_REJECT;
        *v = *v * (u - s.p2) * s.laml;
    } else {
        *y = mathf_floor(s.xr - mathf_ln(*v) / s.lamr);
        if (*y > top) return TPE_REJECT;
        *v = *v * (u - s.p3) * s.lamr;
    }
    return TPE_TEST;
}

// ---------------------------------------------------------------- Poisson

// 2 K^K e^-K / K!: the probability of K - 1 and K under the mean K.
const double MODE_TABLE[17] = {
    0.0,
    0.7357588823428847, 0.5413411329464508, 0.4480836153107755, 0.3907336296263291,
    0.3509347395357014, 0.32124628209596007, 0.2980055593486758, 0.27917306390119384,
    0.2635112800190454, 0.2502200714422666, 0.238756120456051, 0.22873583101889305,
    0.21987962849682172, 0.21197829586103106, 0.20487173332906836, 0.19843506324431165};

constexpr int POISSON_TRIES = 10;
constexpr int POISSON_TABLE_LIMIT = 500;

// Means up to 15: walk out from the mode with probabilities scaled to the
// table value at the mode, then correct for the scale.
double poisson_table_one(double mu)
{
    const int K = (int)mathf_floor(mu + 1);
    const double T = MODE_TABLE[K], a = T * K / (K + mu);
    double prob[2 * 16];  // scaled probability of each value 0..2K-1
    for (int attempt = 0; attempt < POISSON_TRIES; ++attempt) {
        double u = rng_uniform();
        if (u <= T) return u < a ? K - 1 : K;
        double pl = a, ph = T - a, cum = T;
        prob[K - 1] = pl;
        prob[K] = ph;
        for (int i = 1; i <= K - 1; ++i) {
            pl = pl * (K - i) / mu;
            cum += pl;
            prob[K - 1 - i] = pl;
            if (u <= cum) return K - 1 - i;
            ph = ph * mu / (K + i);
            cum += ph;
            prob[K + i] = ph;
            if (u <= cum) return K + i;
        }
        // The scale: the true probability of 0 over the scaled one (at least 1).
        double s = mathf_exp(-mu) / prob[0];
        if (u <= s * cum) {
            double u2 = u / (s - 1), c = cum / (s - 1);
            for (int i = 0; i < K; ++i) {
                c += prob[K - 1 - i];
                if (u2 <= c) return K - 1 - i;
                c += prob[K + i];
                if (u2 <= c) return K + i;
            }
        }
        double p = s * prob[2 * K - 1], acc = s * cum;
        for (int k = 2 * K; k <= POISSON_TABLE_LIMIT; ++k) {
            p = p * mu / k;
            acc += p;
            if (u <= acc) return k;
        }
    }
    return MISS;
}

// Probabilities kept above the mode: far more than a mean of 125 reaches
// before they underflow to 0.
constexpr int POISSON_UP_KEPT = 2048;

struct poisson_mode_setup {
    double mu = -1;  // mean the set-up was made for
    double k0, h, p0, F;
    // The probabilities the walks from the mode compute, kept as first
    // computed (the same products in the same order), so that later draws
    // under the same mean read them instead of dividing again: down[i] is
    // P(k0 - i) for i < ndown, up[i] is P(k0 + i) for 1 <= i < nup.
    int ndown, nup;
    double down[128];
    double up[POISSON_UP_KEPT];
};
poisson_mode_setup g_pm;

// P(X <= k0) by the probabilities from the mode down.
double poisson_cdf_at_mode(const poisson_mode_setup& s)
{
    double p = s.p0, sum = p;
    for (double i = 1; i <= s.k0; ++i) {
        p = p * (s.k0 - i + 1) / s.mu;
        sum += p;
    }
    return sum;
}

double poisson_down(poisson_mode_setup& s, double u)
{
    double p = s.p0;
    if (u < p) return s.k0;
    double v = u;
    const int n = (int)s.k0;
    for (int i = 1; i <= n; ++i) {
        v -= p;
        if (i < s.ndown) {
            p = s.down[i];
        } else {
            p = p * (s.k0 - i + 1) / s.mu;
            s.down[i] = p;
            s.ndown = i + 1;
        }
        if (v < p) return s.k0 - i;
    }
    return 0;
}

double poisson_up(poisson_mode_setup& s, double u)
{
    double p = s.p0, v = 1 - u;
    int i = 1;
    for (double k = s.k0 + 1; k < 65536; ++k, ++i) {
        if (i < s.nup) {
            p = s.up[i];
        } else {
            p = p * s.mu / k;
            if (i < POISSON_UP_KEPT) {
                s.up[i] = p;
                s.nup = i + 1;
            }
        }
        if (p == 0) return MISS;
        if (v < p) return k;
        v -= p;
    }
    return MISS;
}

// Means above 15 and up to 125: inversion from the mode, downward or upward
// as U falls below or above the distribution function at the mode.
double poisson_mode_one(double mu)
{
    poisson_mode_setup& s = g_pm;
    if (!(std::fabs(mu - s.mu) <= TOL * s.mu)) {
        s.mu = mu;
        s.k0 = mathf_floor(mu + 0.5);
        s.h = 0.5 + (7.0 / 6.0) * std::sqrt(1 / (2 * PI * s.k0));
        s.p0 = mathf_exp(s.k0 * mathf_ln(mu) - mu - lngam(s.k0 + 1));
        s.F = -1;
        s.down[0] = s.p0;
        s.ndown = 1;
        s.nup = 1;
    }
    for (int attempt = 0; attempt < POISSON_TRIES; ++attempt) {
        double u = rng_uniform();
        double x;
        if (u <= 0.5) {
            x = poisson_down(s, u);
        } else if (u >= s.h) {
            x = poisson_up(s, u);
        } else {
            if (s.F < 0) s.F = poisson_cdf_at_mode(s);
            x = u > s.F ? poisson_up(s, u) : poisson_down(s, u);
        }
        if (x < MISS) return x;
    }
    return MISS;
}

// P(y)/P(M) under the mean mu, M = floor(mu), by a product.
double poisson_ratio_to_mode(double mu, double M, double y)
{
    double f = 1;
    if (y > M)
        for (double i = M + 1; i <= y; ++i) f *= mu / i;
    else
        for (double i = y + 1; i <= M; ++i) f *= i / mu;
    return f;
}

struct poisson_ptpe_setup : tpe_pieces {
    double mu = -1;  // mean the set-up was made for
    double dM, z;    // Stirling values at the mode, once needed
    bool stirling;   // dM and z computed
};
poisson_ptpe_setup g_pp;

// Means above 125: triangle, parallelogram and exponential tails.
double poisson_ptpe_one(double mu)
{
    poisson_ptpe_setup& s = g_pp;
    if (!(std::fabs(mu - s.mu) <= TOL * s.mu)) {
        s.mu = mu;
        s.M = mathf_floor(mu);
        s.p1 = mathf_floor(2.195 * std::sqrt(s.M) - 2.2) + 0.5;
        s.c = 0.133 + 8.56 / (6.83 + mu);
        s.xm = s.M + 0.5;
        s.xl = s.xm - s.p1;
        s.xr = s.xm + s.p1;
        double al = (mu - s.xl) / mu;
        s.laml = al * (1 + al / 2);
        double ar = (s.xr - mu) / s.xr;
        s.lamr = ar * (1 + ar / 2);
        s.p2 = s.p1 * (1 + 2 * s.c);
        s.p3 = s.p2 + (0.109 + 8.25 / (mu + 10.86)) / s.laml;
        s.p4 = s.p3 + s.c / s.lamr;
        s.stirling = false;
    }
    for (;;) {
        double y, v;
        const tpe_draw d = tpe_candidate(s, INFINITY, &y, &v);
        if (d == TPE_ACCEPT) return y;
        if (d == TPE_REJECT) continue;
        if (s.M < 100 || y <= 50) {
            if (v <= poisson_ratio_to_mode(mu, s.M, y)) return y;
            continue;
        }
        double uu = (mu - y) / y;
        double t = (y - mu) + (y + 0.5) * uu * (1 + uu * (uu / 3 - 0.5)) + 0.00084;
        double lv = mathf_ln(v);
        if (lv > t) continue;
        double u4 = 0.25 * uu * uu * uu * uu * (y + 0.5);
        if (uu >= 0 ? lv < t - u4 - 0.004 : lv < t - u4 / (uu + 1) - 0.004) return y;
        if (!s.stirling) {
            s.dM = rng_stirling_tail(s.M);
            s.z = mathf_ln(s.M / mu);
            s.stirling = true;
        }
        double dy = rng_stirling_tail(y);
        if (s.dM >= MISS || dy >= MISS) return MISS;
        if (lv <= (y + 0.5) * mathf_ln(mu / y) + s.z * s.xm + (y - s.M) + s.dM - dy) return y;
    }
}

// ---------------------------------------------------------------- binomial

constexpr double BINOMIAL_P_MIN = 1e-8;
constexpr double BINOMIAL_BTPE_N = 2147483620.0;

double binomial_inversion_one(double N, double r, double f0, double g)
{
    double v = rng_uniform(), f = f0;
    for (double k = 0; k <= N; ++k) {
        v -= f;
        if (v <= 0) return k;
        f = f * g * (N - k) / (k + 1);
    }
    return 0;
}

// The probability of the mode M of the binomial (N, r) by Stirling's series.
double binomial_mode_pmf(double N, double r, double M)
{
    double q = 1 - r;
    if (M == 0) return std::pow(q, N);
    if (M == N) return std::pow(r, N);
    double A = (N + 1) / (N - M + 1);
    double d1 = rng_stirling_tail(N + 1), d2 = rng_stirling_tail(M + 1),
           d3 = rng_stirling_tail(N - M + 1);
    if (d1 >= MISS || d2 >= MISS || d3 >= MISS) return MISS;
    double e = d1 - d2 - d3 + M * mathf_ln(r * (N - M + 1) / ((M + 1) * q)) + N * mathf_ln(q * A);
    double f = std::sqrt(A / (M + 1)) * 1.0844375514192277 * std::exp(e);
    return std::isfinite(f) ? f : MISS;
}

double binomial_mode_one(double N, double r, double M, double fM)
{
    const double q = 1 - r;
    double v = rng_uniform() - fM;
    if (v <= 0) return M;
    double pl = fM, pu = fM;
    double i = 1;
    for (; M - i >= 0; ++i) {
        pl = pl * (M - i + 1) * q / ((N - M + i) * r);
        v -= pl;
        if (v <= 0) return M - i;
        pu = pu * (N - M - i + 1) * r / ((M + i) * q);
        v -= pu;
        if (v <= 0) return M + i;
    }
    for (double k = 2 * M + 1; k <= N; ++k) {
        pu = pu * (N + 1 - k) * r / (k * q);
        if (pu == 0) return M;
        v -= pu;
        if (v <= 0) return k;
    }
    return M;
}

struct btpe_setup : tpe_pieces {
    double N = -1, r = -1;  // parameters the set-up was made for
    double q, npq, s, a;    // 1 - r, N r q, r / q and (N + 1) r / q
    double dM;       // Stirling sum at the mode, once needed
    bool stirling;   // dM computed
};
btpe_setup g_btpe;

double binomial_btpe_one(double N, double r)
{
    btpe_setup& s = g_btpe;
    if (N != s.N || !(std::fabs(r - s.r) <= TOL * s.r)) {
        s.N = N;
        s.r = r;
        s.q = 1 - r;
        double fm = N * r + r;
        s.M = mathf_floor(fm);
        s.npq = N * r * s.q;
        s.p1 = mathf_floor(2.195 * std::sqrt(s.npq) - 4.6 * s.q) + 0.5;
        s.xm = s.M + 0.5;
        s.xl = s.xm - s.p1;
        s.xr = s.xm + s.p1;
        s.c = 0.134 + 20.5 / (15.3 + s.M);
        double al = (fm - s.xl) / (fm - s.xl * r);
        s.laml = al * (1 + al / 2);
        double ar = (s.xr - fm) / (s.xr * s.q);
        s.lamr = ar * (1 + ar / 2);
        s.p2 = s.p1 * (1 + 2 * s.c);
        s.p3 = s.p2 + s.c / s.laml;
        s.p4 = s.p3 + s.c / s.lamr;
        s.s = r / s.q;
        s.a = s.s * (N + 1);
        s.stirling = false;
    }
    for (;;) {
        double y, v;
        const tpe_draw d = tpe_candidate(s, N, &y, &v);
        if (d == TPE_ACCEPT) return y;
        if (d == TPE_REJECT) continue;
        double k = std::fabs(y - s.M);
        if (k <= 20 || k >= s.npq / 2 - 1) {
            double f = 1;
            if (y > s.M)
                for (double i = s.M + 1; i <= y; ++i) f *= s.a / i - s.s;
            else
                for (double i = y + 1; i <= s.M; ++i) f /= s.a / i - s.s;
            if (v <= f) return y;
            continue;
        }
        double rho = (k / s.npq) * ((k * (k / 3 + 0.625) + 1.0 / 6) / s.npq + 0.5);
        double t = -k * k / (2 * s.npq);
        double lv = mathf_ln(v);
        if (lv < t - rho) return y;
        if (lv > t + rho) continue;
        if (!s.stirling) {
            double d1 = rng_stirling_tail(s.M + 1), d2 = rng_stirling_tail(N - s.M + 1);
            s.dM = d1 >= MISS || d2 >= MISS ? MISS : d1 + d2;
            s.stirling = true;
        }
        double e1 = rng_stirling_tail(y + 1), e2 = rng_stirling_tail(N - y + 1);
        if (s.dM >= MISS || e1 >= MISS || e2 >= MISS) return MISS;
        double bound = s.xm * mathf_ln((s.M + 1) / (y + 1)) +
                       (N - s.M + 0.5) * mathf_ln((N - s.M + 1) / (N - y + 1)) +
                       (y - s.M) * mathf_ln((N - y + 1) * r / ((y + 1) * s.q)) + s.dM - (e1 + e2);
        if (lv <= bound) return y;
    }
}

// ---------------------------------------------------------------- hypergeometric

// P(y)/P(M) for the sample of n from N with K marked, by a product.
double hyper_ratio_to_mode(double N, double K, double n, double M, double y)
{
    double L = N - K, f = 1;
    if (y > M)
        for (double x = M; x < y; ++x) f *= (K - x) * (n - x) / ((x + 1) * (L - n + x + 1));
    else
        for (double x = y; x < M; ++x) f /= (K - x) * (n - x) / ((x + 1) * (L - n + x + 1));
    return std::isfinite(f) ? f : MISS;
}

// Inversion from the lowest possible value; "." for every draw when its
// probability cannot be computed.
void hyper_inversion(double N, double K, double n, int count, double* out, int stride)
{
    double x0, f0;
    if (n >= N - K) {
        x0 = n + K - N;
        f0 = mathf_exp(lngam(K + 1) + lngam(n + 1) - lngam(x0 + 1) - lngam(N + 1));
    } else {
        x0 = 0;
        f0 = mathf_exp(lngam(N - n + 1) + lngam(N - K + 1) - lngam(N + 1) - lngam(N - K - n + 1));
    }
    if (f0 >= MISS) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    const double top = K < n ? K : n;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double u = rng_uniform(), x = x0, f = f0;
        while (u > f && x < top) {
            u -= f;
            f = f * (K - x) * (n - x) / ((x + 1) * (N - K - n + x + 1));
            x += 1;
        }
        out[(long)i * stride] = x;
        if (poll.stop()) break;
    }
}

// H2PE on (N, K, n) with K <= N/2 and n <= N/2.
void hyper_h2pe(double N, double K, double n, int count, double* out, int stride)
{
    const double L = N - K;
    const double M = mathf_floor((n + 1) * (K + 1) / (N + 2));
    const double A = lngam(M + 1) + lngam(K - M + 1) + lngam(n - M + 1) + lngam(L - n + M + 1);
    const double sigma = std::sqrt(n * K * L * (N - n) / (N * N * (N - 1)));
    const double D = mathf_floor(1.5 * sigma) + 0.5;
    const double xl = M - D + 0.5, xr = M + D + 0.5;
    const double kl = mathf_exp(A - lngam(xl + 1) - lngam(K - xl + 1) - lngam(n - xl + 1) -
                                lngam(L - n + xl + 1));
    const double kr = mathf_exp(A - lngam(xr) - lngam(K - xr + 2) - lngam(n - xr + 2) -
                                lngam(L - n + xr));
    if (kl >= MISS || kr >= MISS) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    const double lamdl = -mathf_ln(xl * (L - n + xl) / ((K - xl + 1) * (n - xl + 1)));
    const double lamdr = -mathf_ln((K - xr + 1) * (n - xr + 1) / (xr * (L - n + xr)));
    const double p1 = 2 * D, p2 = p1 + kl / lamdl, p3 = p2 + kr / lamdr;
    const double lo = n - L > 0 ? n - L : 0, hi = K < n ? K : n;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double y;
        for (;;) {
            double u = rng_uniform() * p3, v = rdist_uniform_pos();
            if (u <= p1) {
                y = mathf_floor(xl + u);
            } else if (u <= p2) {
                y = mathf_floor(xl + mathf_ln(v) / lamdl);
                if (y < lo) continue;
                v = v * (u - p1) * lamdl;
            } else {
                y = mathf_floor(xr - mathf_ln(v) / lamdr);
                if (y > hi) continue;
                v = v * (u - p2) * lamdr;
            }
            if (M < 100 || y <= 50) {
                double f = hyper_ratio_to_mode(N, K, n, M, y);
                if (f < MISS && v <= f) break;
                continue;
            }
            double y1 = y + 1, ym = y - M, yn = K - y + 1, yk = n - y + 1, nk = L - n + y1;
            double r = -ym / y1, s = ym / yn, t = ym / yk, e = -ym / nk;
            double g = yn * yk / (y1 * nk) - 1;
            double dg = g >= 0 ? 1 : 1 + g;
            double gu = g * (1 + g * (g / 3 - 0.5));
            double gl = gu - g * g * g * g / (4 * dg);
            double xm = M + 0.5, xn = K - M + 0.5, xk = n - M + 0.5, nm = L - n + xm;
            auto series = [](double z) { return z * (1 + z * (z / 3 - 0.5)); };
            double ub = y * gu - M * gl + 0.0034 + xm * series(r) + xn * series(s) + xk * series(t) +
                        nm * series(e);
            double alv = mathf_ln(v);
            if (alv > ub) continue;
            auto quartic = [](double w, double z) {
                double d = w * z * z * z * z;
                return z < 0 ? d / (1 + z) : d;
            };
            double sum = quartic(xm, r) + quartic(xn, s) + quartic(xk, t) + quartic(nm, e);
            if (alv < ub - 0.25 * sum + (y + M) * (gl - gu) - 0.0078) break;
            if (alv <= A - lngam(y1) - lngam(yn) - lngam(yk) - lngam(nk)) break;
        }
        out[(long)i * stride] = y;
        if (poll.stop()) break;
    }
}

// ---------------------------------------------------------------- negative binomial

constexpr double NB_P_MIN = 0.0001, NB_P_MAX = 1 - 0.0001;

// floor(ln U / ln(1 - p)) as a 32-bit whole number (saturating).
double nb_geometric_one(double ln_q)
{
    double x = mathf_floor(std::log(rdist_uniform_pos()) / ln_q);
    return x < (double)INT_MAX ? x : (double)INT_MAX;
}

// How many uniforms beyond the first make their product drop to t or below.
double poisson_tiny(double t)
{
    double prod = rng_uniform(), k = 0;
    while (prod > t) {
        prod *= rng_uniform();
        k += 1;
    }
    return k;
}

}  // namespace

double rng_stirling_tail(double x)
{
    static const double C[9] = {1.0 / 12,  1.0 / 360,        1.0 / 1260,
                                1.0 / 1680, 1.0 / 1188,       691.0 / 360360,
                                1.0 / 156, 3617.0 / 122400,  43867.0 / 244188};
    if (!(x >= 8)) return MISS;
    int n = x <= 10 ? 8 : x < 15 ? 7 : x < 22 ? 6 : x < 35 ? 5 : x < 80 ? 4 : x < 300 ? 3 : 2;
    double x2 = x * x;
    if (!std::isfinite(x2)) return MISS;
    double acc = C[n];
    for (int k = n - 1; k >= 0; --k) acc = C[k] - acc / x2;
    acc /= x;
    return std::isfinite(acc) ? acc : MISS;
}

void rng_draw_poisson(double mean, int count, double* out, int stride)
{
    if (!(mean >= 0.000001 && mean <= 100000000000.0)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x = mean <= 15 ? poisson_table_one(mean)
                 : mean <= 125 ? poisson_mode_one(mean)
                               : poisson_ptpe_one(mean);
        out[(long)i * stride] = x;
        if (poll.stop()) break;
    }
}

void rng_draw_binomial(double n, double p, int count, double* out, int stride)
{
    const double N = n < MISS ? mathf_floor(n) : MISS;
    if (!(p >= BINOMIAL_P_MIN && p <= 1 - BINOMIAL_P_MIN) || !(N >= 1 && N <= 100000000000.0)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    const double r = p < 1 - p ? p : 1 - p;
    const bool mirror = p > 0.5;
    int method = N > BINOMIAL_BTPE_N ? 2 : N * r <= 15 ? 0 : N * r <= 125 ? 1 : 2;
    double f0 = 0, g = 0, M = 0, fM = 0;
    if (method == 0) {
        f0 = std::pow(1 - r, N);
        g = r / (1 - r);
    } else if (method == 1) {
        M = mathf_floor(r * (N + 1));
        fM = binomial_mode_pmf(N, r, M);
        if (fM >= MISS) {
            rdist_fill(out, count, stride, MISS);
            return;
        }
    }
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double x = method == 0 ? binomial_inversion_one(N, r, f0, g)
                 : method == 1 ? binomial_mode_one(N, r, M, fM)
                               : binomial_btpe_one(N, r);
        out[(long)i * stride] = x < MISS && mirror ? N - x : x;
        if (poll.stop()) break;
    }
}

void rng_draw_hypergeometric(double N, double K, double n, int count, double* out, int stride)
{
    N = N < MISS ? mathf_floor(N) : MISS;
    K = K < MISS ? mathf_floor(K) : MISS;
    n = n < MISS ? mathf_floor(n) : MISS;
    if (!(N >= 1 && N <= 1000000) || !(K >= 1 && K < N) || !(n >= 1 && n < N)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    // Reduce by symmetry to at most half marked and at most half sampled.
    const bool k_swapped = K > N - K, n_swapped = n > N - n;
    const double Kr = k_swapped ? N - K : K, nr = n_swapped ? N - n : n;
    double M = mathf_floor((nr + 1) * (Kr + 1) / (N + 2));
    if (nr > N - Kr) M -= nr - (N - Kr);
    if (M <= 10) hyper_inversion(N, Kr, nr, count, out, stride);
    else hyper_h2pe(N, Kr, nr, count, out, stride);
    if (g_break.pending) return;
    for (int i = 0; i < count; ++i) {
        double& x = out[(long)i * stride];
        if (x >= MISS) continue;
        if (k_swapped && n_swapped) x = x + K + n - N;
        else if (k_swapped) x = n - x;
        else if (n_swapped) x = K - x;
    }
}

void rng_draw_nbinomial(double n, double p, int count, double* out, int stride)
{
    if (!(p >= NB_P_MIN && p <= NB_P_MAX) || !(n >= 0.1 && n <= 100000)) {
        rdist_fill(out, count, stride, MISS);
        return;
    }
    const double odds = (1 - p) / p, ln_p = mathf_ln(p);
    if (std::fabs(n - 1) < TOL) {
        const double ln_q = mathf_ln(1 - p);
        rdist_poll poll;
        for (int i = 0; i < count; ++i) {
            out[(long)i * stride] = nb_geometric_one(ln_q);
            if (poll.stop()) break;
        }
        return;
    }
    if (n * odds <= 100 && n * ln_p > mathf_ln(NB_P_MIN)) {
        // Inversion from 0.
        const double f0 = std::pow(p, n), q = 1 - p, n1 = n - 1;
        rdist_poll poll;
        for (int i = 0; i < count; ++i) {
            double u = rng_uniform(), f = f0, k = 0;
            while (u > f && f > 0) {
                u -= f;
                f = f * q * (1 + n1 / (k + 1));
                k += 1;
            }
            out[(long)i * stride] = k;
            if (poll.stop()) break;
        }
        return;
    }
    // Gamma-Poisson mixture: every gamma mean of the call first, then the counts.
    static const double TINY_MEAN = -std::log(1 - 1 / 2147483620.0);
    rng_draw_gamma(n, odds, count, out, stride);
    if (g_break.pending) return;
    rdist_poll poll;
    for (int i = 0; i < count; ++i) {
        double& g = out[(long)i * stride];
        if (g >= 0.000001) rng_draw_poisson(g, 1, &g, 1);
        else if (g <= TINY_MEAN) g = 0;
        else g = poisson_tiny(mathf_exp(-g));
        if (poll.stop()) break;
    }
}
