// The Gauss hypergeometric function 2F1(a, b; c; x) for x <= 1, b > 0 and
// c > b: the defining power series with the linear transformations 15.3.3,
// 15.3.4, 15.3.6 and the psi-function expansion 15.3.10-15.3.12 of the NBS
// Handbook of Mathematical Functions near x = 1, and the recurrence 15.2.27
// on c when c - a - b < 0. Every evaluation carries an estimate of its
// relative error; an estimate above 1e-12 makes the result ".".
#include <cmath>

#include "kernel/expr/math/dist.h"

#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double EPS = 1e-13;          // tolerance of the integer tests
constexpr double ETHRESH = 1e-12;      // largest accepted error estimate
constexpr double MACHEP = 1.1102230246251565e-16;
constexpr int MAX_TERMS = 10000;

double nearest(double v)
{
    return mathf_round(v, 1.0);
}

bool near_integer(double v)
{
    return std::fabs(v - nearest(v)) < EPS;
}

// Products and quotients that pass "." on when a factor is missing.
double mul(double p, double q)
{
    if (is_missing(p) || is_missing(q)) return M;
    double r = p * q;
    return std::isfinite(r) ? r : M;
}

double quot(double p, double q)
{
    if (is_missing(p) || is_missing(q) || q == 0) return M;
    double r = p / q;
    return std::isfinite(r) ? r : M;
}

// The expansion about x = 1 when d = c - a - b is an integer (AMS 55
// 15.3.10-15.3.12), with s = 1 - x and id the integer d.
double psi_expansion(double a, double b, double c, double x, double d, double id, double* err)
{
    double s = 1 - x;
    double e, d1, d2;
    int aid;
    if (id >= 0) {
        e = d, d1 = d, d2 = 0, aid = (int)id;
    } else {
        e = -d, d1 = 0, d2 = d, aid = (int)-id;
    }
    double ax = mathf_ln(s);

    // The infinite sum, from its term at t = 0.
    double p1 = mathf_digamma(1.0), p2 = mathf_digamma(1.0 + e), p3 = mathf_digamma(a + d1),
           p4 = mathf_digamma(b + d1);
    if (is_missing(p1) || is_missing(p2) || is_missing(p3) || is_missing(p4) || is_missing(ax))
        return M;
    double y = quot(p1 + p2 - p3 - p4 - ax, mathf_gamma(e + 1.0));
    double p = quot((a + d1) * (b + d1) * s, mathf_gamma(e + 2.0));
    if (is_missing(y) || is_missing(p)) return M;
    double t = 1.0, q;
    int terms = 0;
    do {
        double r1 = mathf_digamma(1.0 + t), r2 = mathf_digamma(1.0 + t + e),
               r3 = mathf_digamma(a + t + d1), r4 = mathf_digamma(b + t + d1);
        if (is_missing(r1) || is_missing(r2) || is_missing(r3) || is_missing(r4)) return M;
        q = p * (r1 + r2 - r3 - r4 - ax);
        y += q;
        p *= s * (a + t + d1) / (t + 1.0);
        p *= (b + t + d1) / (t + 1.0 + e);
        t += 1.0;
        if (++terms > MAX_TERMS || !std::isfinite(y)) {
            *err = 1.0;
            return M;
        }
    } while (y == 0 || std::fabs(q / y) > EPS);

    double gc = mathf_gamma(c);
    if (id == 0) return mul(y, quot(gc, mul(mathf_gamma(a), mathf_gamma(b))));

    // The finite sum of |id| - 1 terms.
    double y1 = 1.0;
    double tt = 0.0, pp = 1.0;
    for (int i = 1; i < aid; i++) {
        double r = 1.0 - e + tt;
        pp *= s * (a + tt + d2) * (b + tt + d2) / r;
        tt += 1.0;
        pp /= tt;
        y1 += pp;
    }
    y1 = mul(y1, quot(mul(mathf_gamma(e), gc), mul(mathf_gamma(a + d1), mathf_gamma(b + d1))));
    y = mul(y, quot(gc, mul(mathf_gamma(a + d2), mathf_gamma(b + d2))));
    if (is_missing(y) || is_missing(y1)) return M;
    if (aid & 1) y = -y;
    double sp = mathf_pow(s, id);
    if (id > 0)
        y = mul(y, sp);
    else
        y1 = mul(y1, sp);
    if (is_missing(y) || is_missing(y1)) return M;
    return y + y1;
}

}  // namespace

double mathf_hyp2f1_s(double a, double b, double c, double x, double* err)
{
    if (std::fabs(c) < EPS) {
        *err = 1.0;
        return M;
    }
    double s = 1.0, u = 1.0, umax = 0.0;
    int i = 0;
    for (double k = 0;; k += 1.0) {
        u *= (a + k) * (b + k) * x / ((c + k) * (k + 1.0));
        s += u;
        double au = std::fabs(u);
        if (au > umax) umax = au;
        if (++i > MAX_TERMS) {
            *err = 1.0;
            return s;
        }
        if (!(std::fabs(u / s) > MACHEP)) break;
    }
    *err = MACHEP * umax / std::fabs(s) + MACHEP * i;
    return s;
}

double mathf_hyp2f1_t(double a, double b, double c, double x, double* err)
{
    *err = 0.0;
    double s = 1.0 - x;
    if (x < -0.5) {
        if (a < b) return mul(mathf_pow(s, -a), mathf_hyp2f1_s(a, c - b, c, -x / s, err));
        return mul(mathf_pow(s, -b), mathf_hyp2f1_s(c - a, b, c, -x / s, err));
    }
    double d = c - a - b;
    double id = nearest(d);
    // A non-positive integer a makes a polynomial, which the series sums
    // exactly; the expansions about x = 1 would meet poles of gamma and psi.
    bool polynomial = a <= 0 && std::fabs(a - nearest(a)) < EPS;
    if (x > 0.9 && !polynomial) {
        if (std::fabs(d - id) > EPS) {
            double y = mathf_hyp2f1_s(a, b, c, x, err);
            if (*err < ETHRESH) return y;
            // AMS 55 15.3.6: the two series about x = 1.
            double err1 = 0;
            double q = mul(mathf_hyp2f1_s(a, b, 1.0 - d, s, err),
                           quot(mathf_gamma(d), mul(mathf_gamma(c - a), mathf_gamma(c - b))));
            double r = mul(mul(mathf_pow(s, d), mathf_hyp2f1_s(c - a, c - b, d + 1.0, s, &err1)),
                           quot(mathf_gamma(-d), mul(mathf_gamma(a), mathf_gamma(b))));
            if (is_missing(q) || is_missing(r)) return M;
            y = q + r;
            double big = std::fabs(q) > std::fabs(r) ? std::fabs(q) : std::fabs(r);
            *err += err1 + MACHEP * big / y;
            return mul(y, mathf_gamma(c));
        }
        return psi_expansion(a, b, c, x, d, id, err);
    }
    return mathf_hyp2f1_s(a, b, c, x, err);
}

double mathf_hyp2f1(double a, double b, double c, double x)
{
    if (is_missing(a) || is_missing(b) || is_missing(c) || is_missing(x)) return M;
    if (x > 1 || c <= 0 || b <= 0 || c - b <= 0) return M;
    if (x == 0) return 1.0;
    if (x < -1) return mul(mathf_pow(1 - x, -a), mathf_hyp2f1(a, c - b, c, x / (x - 1)));

    bool polynomial = a <= 0 && near_integer(a);
    double s = 1 - x;
    double ax = std::fabs(x);
    if (ax < 1) {
        if (std::fabs(b - c) < EPS) return mathf_pow(s, -a);
        if (std::fabs(a - c) < EPS) return mathf_pow(s, -b);
    }

    double err = 0;
    double y;
    if (!polynomial) {
        // c - a or c - b a non-positive integer: the series of 15.3.3 ends.
        double ca = c - a, cb = c - b;
        bool ends = (nearest(ca) <= 0 && near_integer(ca)) ||
                    (nearest(cb) <= 0 && near_integer(cb));
        double d = c - a - b;
        double id = nearest(d);
        bool use_333 = false;

        if (std::fabs(ax - 1) < EPS) {
            if (x > 0) {
                if (ends) {
                    if (d < 0) return M;
                    use_333 = true;
                } else {
                    if (d <= 0) return M;
                    return quot(mul(mathf_gamma(c), mathf_gamma(d)),
                                mul(mathf_gamma(ca), mathf_gamma(cb)));
                }
            } else if (d <= -1) {
                return M;
            }
        }

        if (!use_333 && d < 0) {
            y = mathf_hyp2f1_t(a, b, c, x, &err);
            if (err < ETHRESH) return y;
            // AMS 55 15.2.27: recur down on c from c + n, where d > 0.
            int n = (int)(2 - id);
            double e = c + n;
            double f2 = mathf_hyp2f1(a, b, e, x);
            double f1 = mathf_hyp2f1(a, b, e + 1.0, x);
            if (is_missing(f1) || is_missing(f2)) return M;
            double q = a + b + 1.0;
            y = f2;
            for (int i = 0; i < n; i++) {
                double r = e - 1.0;
                y = (e * (r - (2.0 * e - q) * x) * f2 + (e - a) * (e - b) * x * f1) / (e * r * s);
                e = r;
                f1 = f2;
                f2 = y;
            }
            return std::isfinite(y) && y < M ? y : M;
        }

        if (use_333 || ends) {
            y = mul(mathf_pow(s, d), mathf_hyp2f1_s(ca, cb, c, x, &err));
            if (is_missing(y) || err > ETHRESH) return M;
            return y;
        }
    }

    y = mathf_hyp2f1_t(a, b, c, x, &err);
    if (is_missing(y) || err > ETHRESH) return M;
    return y;
}

double mathf_hyp2f1_expr(double x)
{
    return mathf_hyp2f1(0.6666666666666666, 1.0 / 3.0, 1.6666666666666667, x);
}
