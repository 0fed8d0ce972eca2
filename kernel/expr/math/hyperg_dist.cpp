// The hypergeometric distribution: k successes among n draws without
// replacement from N items of which K are successes. The probability is a
// product of ratios for small N and a sum of log-gamma terms otherwise; the
// cumulative sums the neighbouring probabilities by the ratio recurrence from
// the shorter tail, scaled away from underflow and with compensated summation.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/expr/math/dist.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double DIRECT_MAX_N = 10000;          // products of ratios up to this N
constexpr double P_MAX_N = 9007199254740992.0;  // 2^53: counts must be exact doubles
constexpr double CDF_MAX_N = 100000;
constexpr double SCALE = 1e300;                 // sums start from P times this
// Above this a complement 1 - sum has lost too many digits: the other side
// is summed instead.
constexpr double COMPLEMENT_LIMIT = 1 - 1.0 / 256;
constexpr double LEAST_NORMAL = 2.2250738585072014e-308;

// The guards shared by the probability and the cumulative, on floored
// arguments.
bool bad_args(double N, double K, double n, double k)
{
    if (K < 1 || N - K < 1 || n <= 0 || n >= N) return true;
    double lo = K + n - N > 0 ? K + n - N : 0;
    double hi = K < n ? K : n;
    return k < lo || k > hi;
}

double finite_sum(const comp_sum& sum)
{
    double v = sum.value();
    return std::isfinite(v) && v < M ? v : M;
}

}  // namespace

double mathf_hyper_direct(double N, double K, double n, double k)
{
    double p = 1;
    for (double j = 0; j < k; j++) {
        p *= (K - j) * (n - j) / ((N - j) * (k - j));
        if (p == 0) return 0.0;
        if (!std::isfinite(p)) return M;
    }
    for (double i = k; i < n; i++) {
        p *= (N - K + k - i) / (N - i);
        if (p == 0) return 0.0;
        if (!std::isfinite(p)) return M;
    }
    return p < M ? p : M;
}

double mathf_hyper_sum_down(double N, double K, double n, double k, double p0)
{
    // P(j - 1) = P(j) j (N - K - n + j) / ((K - j + 1)(n - j + 1))
    comp_sum sum;
    double p = p0;
    for (double j = k; j >= 1; j--) {
        p *= j * (N - K - n + j) / ((K - j + 1) * (n - j + 1));
        if (p == 0) break;
        if (!std::isfinite(p)) return M;
        sum.add(p);
    }
    return finite_sum(sum);
}

double mathf_hyper_sum_up(double N, double K, double n, double k, double p0)
{
    // P(j + 1) = P(j) (K - j)(n - j) / ((j + 1)(N - K - n + j + 1))
    comp_sum sum;
    double p = p0;
    for (double j = k; j < n; j++) {
        p *= (K - j) * (n - j) / ((j + 1) * (N - K - n + j + 1));
        if (p == 0) break;
        if (!std::isfinite(p)) return M;
        sum.add(p);
    }
    return finite_sum(sum);
}

double mathf_hypergeometricp(double N, double K, double n, double k)
{
    if (is_missing(N) || is_missing(K) || is_missing(n) || is_missing(k)) return M;
    N = std::floor(N), K = std::floor(K), n = std::floor(n), k = std::floor(k);
    if (N >= P_MAX_N || bad_args(N, K, n, k)) return M;
    if (N <= DIRECT_MAX_N) {
        double p = mathf_hyper_direct(N, K, n, k);
        if (p != 0 && p < M) return p;
    }
    // ln of K! (N-K)! (N-n)! n! / (N! (K-k)! k! (N-K-n+k)! (n-k)!): four terms
    // added, five subtracted.
    double terms[9] = {N - K + 1, K + 1,     N - n + 1,         n + 1,    N + 1,
                       K - k + 1, k + 1, N - K - n + k + 1, n - k + 1};
    double l = 0;
    for (int i = 0; i < 9; i++) {
        double g = mathf_lngamma(terms[i]);
        if (is_missing(g)) return M;
        l += i < 4 ? g : -g;
    }
    return mathf_exp(l);
}

double mathf_hypergeometric(double N, double K, double n, double k)
{
    if (is_missing(N) || is_missing(K) || is_missing(n) || is_missing(k)) return M;
    N = std::floor(N), K = std::floor(K), n = std::floor(n), k = std::floor(k);
    if (N > CDF_MAX_N || bad_args(N, K, n, k)) return M;

    // X has the same law with successes and draws exchanged: take the pair
    // that makes the successes the smaller class. Then, when more than half
    // the items are drawn, count the successes left undrawn: X' = K - X.
    double succ = K, draws = n;
    if ((K < N - K ? K : N - K) < (n < N - n ? n : N - n)) succ = n, draws = K;
    bool complemented = draws > N - draws;
    double v = complemented ? N - draws : draws;
    double kk = complemented ? succ - k : k;

    double p = mathf_hypergeometricp(N, succ, v, kk);
    if (is_missing(p)) return M;
    if (p == 0) {
        // k lies far in a tail: which one the mode tells.
        return k > std::floor((K + 1) * (n + 1) / (N + 2)) ? 1.0 : 0.0;
    }

    // P(X <= k) is P(X' <= kk) or, complemented, P(X' >= kk). The side
    // summed is the one below kk when kk <= v - kk.
    bool down = kk <= v - kk;
    bool contained = down != complemented;
    double s = down ? mathf_hyper_sum_down(N, succ, v, kk, p * SCALE)
                    : mathf_hyper_sum_up(N, succ, v, kk, p * SCALE);
    if (is_missing(s)) return M;
    s /= SCALE;
    double r;
    if (contained) {
        r = p + s;
    } else if (s > COMPLEMENT_LIMIT) {
        double o = down ? mathf_hyper_sum_up(N, succ, v, kk, p * SCALE)
                        : mathf_hyper_sum_down(N, succ, v, kk, p * SCALE);
        if (is_missing(o)) return M;
        r = p + o / SCALE;
    } else {
        r = 1 - s;
    }
    if (r > 1) r = 1;
    return r < LEAST_NORMAL ? 0.0 : r;
}
