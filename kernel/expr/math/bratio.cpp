// The regularized incomplete beta ratio I_x(a, b) and its complement by the
// algorithm of DiDonato and Morris: the method is chosen from a, b and x
// among power series, a finite shift in a or b, a continued fraction, the
// asymptotic expansions for large a and small b or for large a and b, and the
// special series for very small a or b.
#include <cmath>

#include "kernel/expr/math/ratio.h"

namespace {

constexpr double RT2PIN = .398942280401433;   // 1/sqrt(2 pi)

// ln x and ln y of the prefactor x^a y^b, each from the smaller of x and y.
void log_pair(double x, double y, double* lnx, double* lny)
{
    // The smaller of x and y holds more correct digits than one minus the other, so both logs are
    // built from it: for x = 0.1, ln y comes from ln(1 - 0.1) and not from y. Between the two
    // cut-offs a plain log of each is good enough.
    if (x <= 0.375) {
        *lnx = std::log(x);
        *lny = mathf_alnrel(-x);
    } else if (y <= 0.375) {
        *lnx = mathf_alnrel(-y);
        *lny = std::log(y);
    } else {
        *lnx = std::log(x);
        *lny = std::log(y);
    }
}

// 1/B(a, b) type factor 1 + gam1 of a + b, for a + b <= 1 or (1, 2].
double gam1_sum_factor(double a, double b)
{
    double apb = a + b;
    // Both branches give 1/gamma(1 + a + b). Above 1 the argument is lowered by one and the
    // recurrence of gamma makes up for it: for a = 0.9 and b = 0.8, u is 0.7 and
    // (1/gamma(1.7))/1.7 equals 1/gamma(2.7).
    if (apb <= 1.0) return 1.0 + mathf_gam1(apb);
    double u = a + b - 1.0;
    return (1.0 + mathf_gam1(u)) / apb;
}

// x^a y^b / B(a, b) (use_mu false) or e^mu times it: the two share every step
// except the final exponential.
double brcomp_core(bool use_mu, int mu, double a, double b, double x, double y)
{
    // mu is added inside the exponent, so that e^mu can lift a product which would underflow if it
    // were formed first. Each path below applies ex to its main exponent once; applying it twice
    // would count mu twice.
    auto ex = [&](double v) { return use_mu ? mathf_esum(mu, v) : std::exp(v); };
    double a0 = mathf_fmin2(a, b);
    if (a0 >= 8.0) {
        double h, x0, y0, lambda;
        // x0 = a/(a + b) and y0 = b/(a + b), built from the ratio h <= 1. The two forms of lambda
        // agree because x + y = 1: for a = 20, b = 10, x = 0.6 it is 30 * 0.4 - 10 = 2, and also
        // 20 - 30 * 0.6 = 2.
        if (a > b) {
            h = b / a;
            x0 = 1.0 / (1.0 + h);
            y0 = h / (1.0 + h);
            lambda = (a + b) * y - b;
        } else {
            h = a / b;
            x0 = h / (1.0 + h);
            y0 = 1.0 / (1.0 + h);
            lambda = a - (a + b) * x;
        }
        // Here 1 + e equals x/x0, and 1 + lambda/b equals y/y0, so u and v are both of the form e
        // - ln(1 + e). For small e that difference cancels heavily, which is why mathf_rlog1 takes
        // over up to 0.6.
        double e = -lambda / a;
        double u = (std::fabs(e) > 0.6) ? e - std::log(x / x0) : mathf_rlog1(e);
        e = lambda / b;
        double v = (std::fabs(e) > 0.6) ? e - std::log(y / y0) : mathf_rlog1(e);
        double z = ex(-(a * u + b * v));
        return RT2PIN * std::sqrt(b * x0) * z * std::exp(-mathf_bcorr(a, b));
    }
    double lnx, lny;
    log_pair(x, y, &lnx, &lny);
    double z = a * lnx + b * lny;
    if (a0 >= 1.0) return ex(z - mathf_betaln(a, b));
    double b0 = mathf_fmax2(a, b);
    if (b0 >= 8.0) {
        double u = mathf_gamln1(a0) + mathf_algdiv(a0, b0);
        return a0 * ex(z - u);
    }
    if (b0 <= 1.0) {
        double r = ex(z);
        if (r == 0.0) return 0.0;
        // c is gamma(1 + a + b)/(gamma(1 + a) gamma(1 + b)). The remaining factor a b/(a + b) of
        // 1/B(a, b) is applied as a0/(1 + a0/b0).
        double c = (1.0 + mathf_gam1(a)) * (1.0 + mathf_gam1(b)) / gam1_sum_factor(a, b);
        return r * (a0 * c) / (1.0 + a0 / b0);
    }
    // a0 < 1 < b0 < 8: reduce b0 to (1, 2].
    double u = mathf_gamln1(a0);
    // Truncation leaves b0 in [1, 2): b0 = 4.5 gives n = 3 and steps 3.5, 2.5, 1.5. The product c
    // collects the gamma ratios of these steps and joins u as a logarithm.
    int n = (int)(b0 - 1.0);
    if (n >= 1) {
        double c = 1.0;
        for (int i = 1; i <= n; i++) {
            b0 -= 1.0;
            c = c * (b0 / (a0 + b0));
        }
        u = std::log(c) + u;
    }
    z -= u;
    // One more unit is taken off without a factor in c, because gam1_sum_factor and mathf_gam1
    // work with gamma(1 + b0). b0 is now in [0, 1), the range they need here.
    b0 -= 1.0;
    double t = gam1_sum_factor(a0, b0);
    return a0 * ex(z) * (1.0 + mathf_gam1(b0)) / t;
}

}  // namespace

double mathf_brcomp(double a, double b, double x, double y)
{
    if (x == 0.0 || y == 0.0) return 0.0;
    return brcomp_core(false, 0, a, b, x, y);
}

// Gives e^mu x^a y^b / B(a, b) for mathf_bup. Unlike mathf_brcomp it has no test for x or y equal
// to 0; mathf_bratio has answered those ends before it gets here.
double mathf_brcmp1(int mu, double a, double b, double x, double y)
{
    return brcomp_core(true, mu, a, b, x, y);
}

// Power series in x for I_x(a, b): the leading factor times 1 + a * sum of c_n/(a + n). y is not
// needed. The factor is found by the same split on the sizes of a and b as in brcomp_core, with
// y^b left out and a division by a added.
double mathf_bpser(double a, double b, double x, double eps)
{
    if (x == 0.0) return 0.0;
    // The factor x^a / (a B(a, b)).
    double result;
    double a0 = mathf_fmin2(a, b);
    if (a0 >= 1.0) {
        double z = a * std::log(x) - mathf_betaln(a, b);
        result = std::exp(z) / a;
    } else {
        double b0 = mathf_fmax2(a, b);
        if (b0 >= 8.0) {
            double u = mathf_gamln1(a0) + mathf_algdiv(a0, b0);
            double z = a * std::log(x) - u;
            result = (a0 / a) * std::exp(z);
        } else if (b0 <= 1.0) {
            result = std::pow(x, a);
            if (result == 0.0) return 0.0;
            double c = (1.0 + mathf_gam1(a)) * (1.0 + mathf_gam1(b)) / gam1_sum_factor(a, b);
            // The 1/a of the leading factor cancels the a in a b/(a + b), so b/(a + b) is what
            // remains.
            result = result * c * (b / (a + b));
        } else {
            double u = mathf_gamln1(a0);
            int m = (int)(b0 - 1.0);
            if (m >= 1) {
                double c = 1.0;
                for (int i = 1; i <= m; i++) {
                    b0 -= 1.0;
                    c = c * (b0 / (a0 + b0));
                }
                u = std::log(c) + u;
            }
            double z = a * std::log(x) - u;
            b0 -= 1.0;
            double t = gam1_sum_factor(a0, b0);
            result = std::exp(z) * (a0 / a) * (1.0 + mathf_gam1(b0)) / t;
        }
    }
    // With a this small the bracket 1 + a * sum is 1 to the requested precision, so the series is
    // skipped.
    if (result == 0.0 || a <= 0.1 * eps) return result;
    // The series.
    double sum = 0.0;
    double n = 0.0;
    double c = 1.0;
    // The sum is multiplied by a before it is added to 1, so a term counts as small relative to
    // eps / a.
    double tol = eps / a;
    double w;
    do {
        n += 1.0;
        // c picks up the factor (1 - b/n) x. For a = 1, b = 0.5, x = 0.2 the first two values are
        // 0.1 and 0.015, adding 0.05 and 0.005. For a whole b the factor becomes 0 at n = b and
        // the series ends exactly.
        c = c * (0.5 + (0.5 - b / n)) * x;
        w = c / (a + n);
        sum += w;
    } while (std::fabs(w) > tol);
    return result * (1.0 + a * sum);
}

// Returns I_x(a, b) - I_x(a + n, b) for a whole n >= 1, as a sum of n positive terms. Callers use
// it to move a parameter into the range of another method and add that method's result.
double mathf_bup(double a, double b, double x, double y, int n, double eps)
{
    // Scaling factor e^-mu and e^mu x^a y^b / (a B(a, b)).
    double apb = a + b;
    double ap1 = a + 1.0;
    int mu = 0;
    double d = 1.0;
    // The first term may underflow although later ones matter. It is therefore computed with e^mu
    // included, while the sum w starts at e^-mu; the two cancel in result * w. mu is limited by
    // both ends of the exponent range so that neither factor leaves it.
    if (n != 1 && a >= 1.0 && apb >= 1.1 * ap1) {
        mu = (int)std::fabs(mathf_exparg(1));
        int k = (int)mathf_exparg(0);
        if (k < mu) mu = k;
        d = std::exp(-(double)mu);
    }
    double result = mathf_brcmp1(mu, a, b, x, y) / a;
    if (n == 1 || result == 0.0) return result;
    int nm1 = n - 1;
    double w = d;
    // k: index of the largest term.
    int k = 0;
    if (b > 1.0) {
        if (y <= 1e-4) {
            k = nm1;
        } else {
            // Term i is at least as large as the one before while i <= r. For a = 2, b = 11, x = y
            // = 0.5, r is 8: the ratio at i = 8 is (20/10) * 0.5 = 1, and below 1 from then on.
            // With n = 20 this gives k = 8. A tiny y skips the division and treats all terms as
            // rising.
            double r = (b - 1.0) * x / y - a;
            if (r >= 1.0) {
                k = nm1;
                double t = nm1;
                if (r < t) k = (int)r;
            }
        }
    }
    // The increasing terms, then the rest until they no longer count.
    for (int i = 1; i <= k; i++) {
        double l = i - 1;
        d = ((apb + l) / (ap1 + l)) * x * d;
        w += d;
    }
    // The stopping test is made only past the largest term. During the rise a small early term
    // would end the sum too soon.
    if (k != nm1) {
        for (int i = k + 1; i <= nm1; i++) {
            double l = i - 1;
            d = ((apb + l) / (ap1 + l)) * x * d;
            w += d;
            if (d <= eps * w) break;
        }
    }
    return result * w;
}

// Continued fraction for I_x(a, b), multiplied by the prefactor from mathf_brcomp. lambda must be
// (a + b) y - b for the same arguments and not negative, as mathf_bratio arranges by swapping;
// then c >= 1 and the first division is sound.
double mathf_bfrac(double a, double b, double x, double y, double lambda, double eps)
{
    double result = mathf_brcomp(a, b, x, y);
    if (result == 0.0) return 0.0;
    double c = 1.0 + lambda;
    double c0 = b / a;
    double c1 = 1.0 + 1.0 / a;
    double yp1 = y + 1.0;
    double n = 0.0;
    double p = 1.0;
    double s = a + 1.0;
    // an/bn and anp1/bnp1 are two successive convergents, starting from 0/1 and c1/c.
    double an = 0.0, bn = 1.0, anp1 = 1.0, bnp1 = c / c1;
    double r = c1 / c;
    for (;;) {
        n += 1.0;
        double t = n / a;
        double w = n * (b - n) * x;
        double e = a / s;
        double alpha = (p * (p + c0) * e * e) * (w * x);
        e = (1.0 + t) / (c1 + t + t);
        double beta = n + w / s + e * (c + n * yp1);
        p = 1.0 + t;
        s += 2.0;
        t = alpha * an + beta * anp1;
        an = anp1;
        anp1 = t;
        t = alpha * bn + beta * bnp1;
        bn = bnp1;
        bnp1 = t;
        double r0 = r;
        r = anp1 / bnp1;
        // Converged (written so that a NaN also ends the loop: there is no
        // iteration cap).
        if (!(std::fabs(r - r0) > eps * r)) break;
        // Rescale so that the recurrences stay in range.
        an = an / bnp1;
        // Dividing all four values by bnp1 leaves both quotients unchanged. an and bn must be
        // divided before bnp1 is overwritten with 1; anp1 / bnp1 is already in r.
        bn = bn / bnp1;
        anp1 = r;
        bnp1 = 1.0;
    }
    return result * r;
}

// Incomplete gamma ratios P(a, x) and Q(a, x) for mathf_bgrat. r must be e^-x x^a / gamma(a); the
// continued fraction branch relies on it, the others ignore it.
void mathf_grat1(double a, double x, double r, double* p, double* q, double eps)
{
    if (a * x == 0.0) {
        if (x <= a) {
            *p = 0.0;
            *q = 1.0;
        } else {
            *p = 1.0;
            *q = 0.0;
        }
        return;
    }
    // P(1/2, x) is erf(sqrt(x)). At x = 0.25 it is about 0.52, so the switch lies near the point
    // where P and Q are equal, and the other ratio follows by subtraction from 1.
    if (a == 0.5) {
        double rt = std::sqrt(x);
        if (x < 0.25) {
            *p = mathf_erf(rt);
            *q = 0.5 + (0.5 - *p);
        } else {
            *q = mathf_erfc1(0, rt);
            *p = 0.5 + (0.5 - *q);
        }
        return;
    }
    if (x < 1.1) {
        mathf_gamma_taylor(a, x, 0.1 * eps / (a + 1.0), p, q);
        return;
    }
    *q = r * mathf_gamma_fraction(a, x, eps);
    *p = 0.5 + (0.5 - *q);
}

// Adds the expansion of I_x(a, b) for large a and small b to *w, so *w must hold a valid start
// value, 0 or an earlier partial result. On an early return *ierr stays 1 and *w is unchanged.
void mathf_bgrat(double a, double b, double x, double y, double* w, double eps, int* ierr)
{
    double c[30], d[30];
    double bm1 = (b - 0.5) - 0.5;
    double nu = a + 0.5 * bm1;
    double lnx = (y > 0.375) ? std::log(x) : mathf_alnrel(-y);
    double z = -nu * lnx;
    *ierr = 1;
    if (b * z == 0.0) return;
    // r = e^-z z^b / gamma(b)
    double r = b * (1.0 + mathf_gam1(b)) * std::exp(b * std::log(z));
    // The two exponentials together are x^nu = e^-z, which completes r.
    r = r * std::exp(a * lnx) * std::exp(0.5 * bm1 * lnx);
    double u = mathf_algdiv(b, a) + b * std::log(nu);
    u = r * std::exp(-u);
    if (u == 0.0) return;
    double p, q;
    mathf_grat1(b, z, r, &p, &q, eps);
    double v = 0.25 * (1.0 / nu) * (1.0 / nu);
    double t2 = 0.25 * lnx * lnx;
    // l is the value already in *w, measured in units of u. The stopping test below is thus
    // relative to the final total and not just to this expansion.
    double l = *w / u;
    double j = q / r;
    double sum = j;
    double t = 1.0;
    double cn = 1.0;
    double n2 = 0.0;
    for (int n = 1; n <= 30; n++) {
        double bp2n = b + n2;
        // j must be updated before n2 and t move on, since the recurrence uses their values from
        // the previous term.
        j = (bp2n * (bp2n + 1.0) * j + (z + bp2n + 1.0) * t) * v;
        n2 += 2.0;
        t = t * t2;
        // cn is 1/(2n + 1)!: 1/6 for n = 1, then 1/6/20 = 1/120 for n = 2. c[n - 1] and d[n - 1]
        // hold coefficient n, and coef runs through i * b - n.
        cn = cn / (n2 * (n2 + 1.0));
        c[n - 1] = cn;
        double s = 0.0;
        if (n > 1) {
            double coef = b - n;
            for (int i = 1; i <= n - 1; i++) {
                s += coef * c[i - 1] * d[n - i - 1];
                coef += b;
            }
        }
        d[n - 1] = bm1 * cn + s / n;
        double dj = d[n - 1] * j;
        sum += dj;
        if (sum <= 0.0) return;
        if (std::fabs(dj) <= eps * (sum + l)) break;
    }
    *ierr = 0;
    *w += u * sum;
}

// Asymptotic expansion of I_x(a, b) for large a and b, with lambda = (a + b) y - b >= 0. x and y
// enter through lambda alone. mathf_bratio chooses it when both parameters exceed 100 and lambda
// is at most 0.03 of the smaller.
double mathf_basym(double a, double b, double lambda, double eps)
{
    // Must be even: each pass of the main loop fills entries n and n + 1, so the last pass reaches
    // index 21 of the 22 elements.
    constexpr int NUM = 20;
    constexpr double e0 = 1.12837916709551;   // 2/sqrt(pi)
    constexpr double e1 = .353553390593274;   // 2^(-3/2)
    double a0[NUM + 2], b0[NUM + 2], c[NUM + 2], d[NUM + 2];  // indices 1 to NUM + 1
    double h, r0, r1, w0;
    if (a < b) {
        h = a / b;
        r0 = 1.0 / (1.0 + h);
        r1 = (b - a) / b;
        w0 = 1.0 / std::sqrt(a * (1.0 + h));
    } else {
        h = b / a;
        r0 = 1.0 / (1.0 + h);
        r1 = (b - a) / a;
        w0 = 1.0 / std::sqrt(b * (1.0 + h));
    }
    double f = a * mathf_rlog1(-(lambda / a)) + b * mathf_rlog1(lambda / b);
    double t = std::exp(-f);
    if (t == 0.0) return 0.0;
    double z0 = std::sqrt(f);
    double z = 0.5 * (z0 / e1);
    double z2 = f + f;
    // Arrays are indexed from 1 as in the expansion's recurrences.
    a0[1] = (2.0 / 3.0) * r1;
    c[1] = -0.5 * a0[1];
    d[1] = -c[1];
    // The scaled form e^f erfc(z0) is used because e^-f is kept apart in t and multiplied in at
    // the end.
    double j0 = (0.5 / e0) * mathf_erfc1(1, z0);
    double j1 = e1;
    double sum = j0 + d[1] * w0 * j1;
    double s = 1.0;
    double h2 = h * h;
    double hn = 1.0;
    double w = w0;
    double znm1 = z;
    double zn = z2;
    for (int n = 2; n <= NUM; n += 2) {
        hn = h2 * hn;
        a0[n] = 2.0 * r0 * (1.0 + h * hn) / (n + 2.0);
        int np1 = n + 1;
        s += hn;
        a0[np1] = 2.0 * r1 * s / (n + 3.0);
        for (int i = n; i <= np1; i++) {
            double rr = -0.5 * (i + 1.0);
            b0[1] = rr * a0[1];
            for (int m = 2; m <= i; m++) {
                double bsum = 0.0;
                for (int jj = 1; jj <= m - 1; jj++) {
                    int mmj = m - jj;
                    bsum += (jj * rr - mmj) * a0[jj] * b0[mmj];
                }
                b0[m] = rr * a0[m] + bsum / m;
            }
            c[i] = b0[i] / (i + 1.0);
            double dsum = 0.0;
            for (int jj = 1; jj <= i - 1; jj++) dsum += d[i - jj] * c[jj];
            d[i] = -(dsum + c[i]);
        }
        // j0 serves the even terms and j1 the odd ones. Both use the current powers of z, so znm1
        // and zn are advanced afterwards.
        j0 = e1 * znm1 + (n - 1.0) * j0;
        j1 = e1 * zn + n * j1;
        znm1 = z2 * znm1;
        zn = z2 * zn;
        w = w0 * w;
        double t0 = d[n] * w * j0;
        w = w0 * w;
        double t1 = d[np1] * w * j1;
        sum += (t0 + t1);
        if ((std::fabs(t0) + std::fabs(t1)) <= eps * sum) break;
    }
    double u = std::exp(-mathf_bcorr(a, b));
    return e0 * t * u * sum;
}

// Returns the complement 1 - I_x(a, b) for a tiny a, at most eps and eps * b, with b x <= 1.
double mathf_apser(double a, double b, double x, double eps)
{
    constexpr double g = .577215664901533;   // Euler's constant
    double bx = b * x;
    double t = x - bx;
    double c;
    // For huge b, psi(b) equals ln b to working precision, and ln x + ln b becomes ln(bx). With
    // eps = 1e-15 this begins above b = 2e13.
    if (b * eps <= 2e-2)
        c = std::log(x) + mathf_psi(b) + g + t;
    else
        c = std::log(bx) + g + t;
    double tol = 5.0 * eps * std::fabs(c);
    double j = 1.0;
    double s = 0.0;
    double aj;
    do {
        j += 1.0;
        t = t * (x - bx / j);
        aj = t / j;
        s += aj;
    } while (std::fabs(aj) > tol);
    return -a * (c + s);
}

// I_x(a, b) for b below both eps and eps * a. For a = 1 and x = 0.5 it gives b * 0.5 * (1 + 0.25 +
// 0.0833 + ...), which tends to 0.693 b, that is -b ln(1 - x).
double mathf_fpser(double a, double b, double x, double eps)
{
    double result = 1.0;
    if (a > 1e-3 * eps) {
        double t = a * std::log(x);
        if (t < mathf_exparg(1)) return 0.0;
        result = std::exp(t);
    }
    // 1/B(a, b) = b here.
    result = (b / a) * result;
    double tol = eps / a;
    double an = a + 1.0;
    double t = x;
    double s = t / an;
    double c;
    do {
        an += 1.0;
        t = x * t;
        c = t / an;
        s += c;
    } while (std::fabs(c) > tol);
    return result * (1.0 + a * s);
}

// Sets *w to I_x(a, b) and *w1 to its complement. y is passed beside x because 1 - x would lose
// digits for x near 1. With a nonzero *ierr both results are 0.
void mathf_bratio(double a, double b, double x, double y, double* w, double* w1, int* ierr)
{
    double eps = mathf_spmpar(1);
    *w = 0.0;
    *w1 = 0.0;
    if (a < 0.0 || b < 0.0) {
        *ierr = 1;
        return;
    }
    if (a == 0.0 && b == 0.0) {
        *ierr = 2;
        return;
    }
    if (x < 0.0 || x > 1.0) {
        *ierr = 3;
        return;
    }
    if (y < 0.0 || y > 1.0) {
        *ierr = 4;
        return;
    }
    // Must come before eps is raised below: x + y may differ from 1 by 3 units of machine
    // precision.
    double z = ((x + y) - 0.5) - 0.5;
    if (std::fabs(z) > 3.0 * eps) {
        *ierr = 5;
        return;
    }
    *ierr = 0;
    if (x == 0.0) {
        if (a == 0.0) {
            *ierr = 6;
            return;
        }
        *w = 0.0;
        *w1 = 1.0;
        return;
    }
    if (y == 0.0) {
        if (b == 0.0) {
            *ierr = 7;
            return;
        }
        *w = 1.0;
        *w1 = 0.0;
        return;
    }
    if (a == 0.0) {
        *w = 1.0;
        *w1 = 0.0;
        return;
    }
    if (b == 0.0) {
        *w = 0.0;
        *w1 = 1.0;
        return;
    }
    eps = mathf_fmax2(eps, 1e-15);
    // For two tiny parameters the mass sits at the ends 0 and 1, so x no longer matters: a =
    // 1e-19, b = 3e-19 gives w = 0.75. The sum is not 0, as zero parameters have already returned.
    if (mathf_fmax2(a, b) < 1e-3 * eps) {
        *w = b / (a + b);
        *w1 = a / (a + b);
        return;
    }

    bool swapped = false;
    double a0 = a, b0 = b, x0 = x, y0 = y;
    double lambda = 0.0;
    double rw = 0.0, rw1 = 0.0;   // results before undoing a swap
    int ierr1 = 0;
    int n = 0;

    // Methods chosen below; each sets rw and rw1.
    enum Method { FPSER, APSER, BPSER_W, BPSER_W1, BUP_BGRAT, BGRAT_ONLY, BUP_REDUCE, BFRAC, BASYM };
    Method method;

    if (mathf_fmin2(a0, b0) <= 1.0) {
        // After the swap x0 <= 0.5, which the choices below assume.
        if (x > 0.5) {
            swapped = true;
            a0 = b;
            b0 = a;
            x0 = y;
            y0 = x;
        }
        if (b0 < mathf_fmin2(eps, eps * a0)) {
            method = FPSER;
        } else if (a0 < mathf_fmin2(eps, eps * b0) && b0 * x0 <= 1.0) {
            method = APSER;
        } else if (mathf_fmax2(a0, b0) <= 1.0) {
            if (a0 >= mathf_fmin2(0.2, b0) || std::pow(x0, a0) <= 0.9)
                method = BPSER_W;
            else if (x0 >= 0.3)
                method = BPSER_W1;
            else
                method = BUP_BGRAT;
        } else {
            if (b0 <= 1.0)
                method = BPSER_W;
            else if (x0 >= 0.3)
                method = BPSER_W1;
            else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7)
                method = BPSER_W;
            else if (b0 > 15.0)
                method = BGRAT_ONLY;
            else
                method = BUP_BGRAT;
        }
    } else {
        lambda = (a > b) ? (a + b) * y - b : a - (a + b) * x;
        // A negative lambda means x lies above the mean a/(a + b). Swapping puts x0 below the mean
        // of the swapped pair: a = 30, b = 50, x = 0.5 has lambda = -10 and becomes a0 = 50, b0 =
        // 30, lambda = 10.
        if (lambda < 0.0) {
            swapped = true;
            a0 = b;
            b0 = a;
            x0 = y;
            y0 = x;
            lambda = std::fabs(lambda);
        }
        if (b0 < 40.0 && b0 * x0 <= 0.7)
            method = BPSER_W;
        else if (b0 < 40.0)
            method = BUP_REDUCE;
        else if (a0 > b0)
            method = (b0 <= 100.0 || lambda > 0.03 * b0) ? BFRAC : BASYM;
        else
            method = (a0 <= 100.0 || lambda > 0.03 * a0) ? BFRAC : BASYM;
    }

    switch (method) {
    case FPSER:
        rw = mathf_fpser(a0, b0, x0, eps);
        rw1 = 0.5 + (0.5 - rw);
        break;
    case APSER:
        rw1 = mathf_apser(a0, b0, x0, eps);
        rw = 0.5 + (0.5 - rw1);
        break;
    case BPSER_W:
        rw = mathf_bpser(a0, b0, x0, eps);
        rw1 = 0.5 + (0.5 - rw);
        break;
    case BPSER_W1:
        rw1 = mathf_bpser(b0, a0, y0, eps);
        rw = 0.5 + (0.5 - rw1);
        break;
    case BUP_BGRAT:
        n = 20;
        // mathf_bup needs b0 before the shift, and mathf_bgrat then adds the rest at b0 + 20,
        // where its first parameter is large enough.
        rw1 = mathf_bup(b0, a0, y0, x0, n, eps);
        b0 += n;
        mathf_bgrat(b0, a0, y0, x0, &rw1, 15.0 * eps, &ierr1);
        rw = 0.5 + (0.5 - rw1);
        break;
    case BGRAT_ONLY:
        rw1 = 0.0;
        mathf_bgrat(b0, a0, y0, x0, &rw1, 15.0 * eps, &ierr1);
        rw = 0.5 + (0.5 - rw1);
        break;
    case BUP_REDUCE:
        // Shift b0 down to (0, 1] by bup, then bpser or bup + bgrat in a0.
        n = (int)b0;
        b0 -= n;
        // A whole b0 would leave 0, so one step fewer is taken: b0 = 30 gives n = 29 and b0 = 1.
        if (b0 == 0.0) {
            n--;
            b0 = 1.0;
        }
        rw = mathf_bup(b0, a0, y0, x0, n, eps);
        if (x0 <= 0.7) {
            rw += mathf_bpser(a0, b0, x0, eps);
        } else {
            // mathf_bgrat needs a large first parameter, so a small a0 is raised by 20 first and
            // the difference is added to rw.
            if (a0 <= 15.0) {
                n = 20;
                rw += mathf_bup(a0, b0, x0, y0, n, eps);
                a0 += n;
            }
            mathf_bgrat(a0, b0, x0, y0, &rw, 15.0 * eps, &ierr1);
        }
        rw1 = 0.5 + (0.5 - rw);
        break;
    case BFRAC:
        rw = mathf_bfrac(a0, b0, x0, y0, lambda, 15.0 * eps);
        rw1 = 0.5 + (0.5 - rw);
        break;
    case BASYM:
        rw = mathf_basym(a0, b0, lambda, 100.0 * eps);
        rw1 = 0.5 + (0.5 - rw);
        break;
    }
    // I_x(a, b) = 1 - I_y(b, a), so after a swap the two results change places.
    if (swapped) {
        *w = rw1;
        *w1 = rw;
    } else {
        *w = rw;
        *w1 = rw1;
    }
}
