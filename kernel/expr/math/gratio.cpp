// The regularized incomplete gamma ratios P(a, x) and Q(a, x) by the
// algorithm of DiDonato and Morris: series and continued fraction for small
// a, finite sums for integer and half-integer a, Temme's expansions for large
// a with x/a near 1, and the power and asymptotic series on the factor r.
#include <cmath>

#include "kernel/expr/math/ratio.h"

namespace {

constexpr double ALOG10 = 2.30258509299405;
constexpr double RT2PIN = .398942280401433;   // 1/sqrt(2 pi)
constexpr double RTPI = 1.77245385090552;     // sqrt(pi)
constexpr double THIRD = .333333333333333;

// Accuracy tables indexed by iop - 1.
constexpr double ACC0[3] = {5e-15, 5e-7, 5e-4};
// Least a for which the code works from x/a through mathf_rlog instead of mathf_gamfn: 20, 14 or
// 10 as iop goes from 1 to 3.
constexpr double BIG[3] = {20.0, 14.0, 10.0};
// Bound on |1 - x/a| * sqrt(a) for the short form of Temme's expansion. With iop = 1 and a = 100
// it admits |1 - x/a| up to 2.5e-5.
constexpr double E00[3] = {.25e-3, .25e-1, .14};
// Least x for the asymptotic series, and the upper end of the finite sums.
constexpr double X00[3] = {31.0, 17.0, 9.7};

// Coefficients of Temme's expansion: D_k = d_k0 + sum d_k(j) z^j.
constexpr double D00 = -.333333333333333e+00;
// The constant term is kept apart in D00, so D0[0] multiplies z and D0[1] multiplies z^2. The
// tables D0 to D6 hold 13, 12, 10, 8, 6, 4 and 2 entries, and no count handed to temme_sum may
// exceed them.
constexpr double D0[13] = {.833333333333333e-01,  -.148148148148148e-01, .115740740740741e-02,
                           .352733686067019e-03,  -.178755144032922e-03, .391926317852244e-04,
                           -.218544851067999e-05, -.185406221071516e-05, .829671134095309e-06,
                           -.176659527368261e-06, .670785354340150e-08,  .102618097842403e-07,
                           -.438203601845335e-08};
constexpr double D10 = -.185185185185185e-02;
constexpr double D1[12] = {-.347222222222222e-02, .264550264550265e-02,  -.990226337448560e-03,
                           .205761316872428e-03,  -.401877572016461e-06, -.180985503344900e-04,
                           .764916091608111e-05,  -.161209008945634e-05, .464712780280743e-08,
                           .137863344691572e-06,  -.575254560351770e-07, .119516285997781e-07};
constexpr double D20 = .413359788359788e-02;
constexpr double D2[10] = {-.268132716049383e-02, .771604938271605e-03,  .200938786008230e-05,
                           -.107366532263652e-03, .529234488291201e-04,  -.127606351886187e-04,
                           .342357873409614e-07,  .137219573090629e-05,  -.629899213838006e-06,
                           .142806142060642e-06};
constexpr double D30 = .649434156378601e-03;
constexpr double D3[8] = {.229472093621399e-03,  -.469189494395256e-03, .267720632062839e-03,
                          -.756180167188398e-04, -.239650511386730e-06, .110826541153473e-04,
                          -.567495282699160e-05, .142309007324359e-05};
constexpr double D40 = -.861888290916712e-03;
constexpr double D4[6] = {.784039221720067e-03,  -.299072480303190e-03, -.146384525788434e-05,
                          .664149821546512e-04,  -.396836504717943e-04, .113757269706784e-04};
constexpr double D50 = -.336798553366358e-03;
constexpr double D5[4] = {-.697281375836586e-04, .277275324495939e-03, -.199325705161888e-03,
                          .679778047793721e-04};
constexpr double D60 = .531307936463992e-03;
constexpr double D6[2] = {-.592166437353694e-03, .270878209671804e-03};
constexpr double D70 = .344367606892378e-03;

// d_k0 + d_k(1) z + ... + d_k(n) z^n using the first n entries of dk.
double temme_poly(const double* dk, int n, double dk0, double z)
{
    // Horner's rule from the highest power down. n must be at least 1, since dk[n - 1] is read at
    // once; n = 1 gives dk[0] * z + dk0.
    double c = dk[n - 1];
    for (int i = n - 2; i >= 0; i--) c = c * z + dk[i];
    return c * z + dk0;
}

// The sum of the Temme coefficients in powers of u = 1/a, with the terms of
// each coefficient polynomial given by counts[0..6] (0 ends the sum early).
double temme_sum(const int* counts, int nk, double z, double u)
{
    static const double* const DK[7] = {D0, D1, D2, D3, D4, D5, D6};
    static const double DK0[7] = {D00, D10, D20, D30, D40, D50, D60};
    double c[8];
    // A count of 0 leaves just the constant DK0[k], which also keeps temme_poly from being called
    // with n = 0.
    for (int k = 0; k < nk; k++)
        c[k] = counts[k] > 0 ? temme_poly(DK[k], counts[k], DK0[k], z) : DK0[k];
    // With all seven polynomials in use, the constant D70 is the coefficient of u^7 and starts the
    // Horner sum. With nk = 3 the sum starts at c[2] and becomes (c[2] * u + c[1]) * u + c[0].
    double t = (nk == 7) ? D70 : c[nk - 1];
    int top = (nk == 7) ? nk - 1 : nk - 2;
    for (int k = top; k >= 0; k--) t = t * u + c[k];
    return t;
}

// Use this when P was computed directly and set_qp when Q was. A tiny ratio keeps its digits only
// if it is the one computed, because 1 minus a value near 1 would lose them.
void set_pq(double* ans, double* qans, double p)
{
    *ans = p;
    *qans = 0.5 + (0.5 - p);
}

void set_qp(double* ans, double* qans, double q)
{
    *qans = q;
    *ans = 0.5 + (0.5 - q);
}

// P = 0, Q = 1 for x <= a, else P = 1, Q = 0 (a ratio too small to form).
void set_limit(double a, double x, double* ans, double* qans)
{
    if (x <= a) {
        *ans = 0.0;
        *qans = 1.0;
    } else {
        *ans = 1.0;
        *qans = 0.0;
    }
}

}  // namespace

// ind 0 and 1 select the two tighter accuracy levels and any other value the loosest. A result of
// 2 in *ans means that no ratio was formed; *qans is then not written, so test *ans before reading
// it.
void mathf_gratio(double a, double x, double* ans, double* qans, int ind)
{
    const double e = mathf_spmpar(1);
    if (a < 0.0 || x < 0.0 || (a == 0.0 && x == 0.0)) {
        *ans = 2.0;
        return;
    }
    // With x = 0 and a > 0 this gives P = 0; with a = 0 and x > 0 it gives P = 1. It must come
    // before the logarithm of x and the divisions by a and x.
    if (a * x == 0.0) {
        set_limit(a, x, ans, qans);
        return;
    }
    int iop = ind + 1;
    if (iop != 1 && iop != 2) iop = 3;
    const double acc = mathf_fmax2(ACC0[iop - 1], e);
    const double e0 = E00[iop - 1];
    const double x0 = X00[iop - 1];

    double r;
    enum { SERIES_P, FRACTION_Q, ASYMPTOTIC_Q } method;

    if (a < 1.0) {
        // P(1/2, x) is erf(sqrt(x)). The smaller x goes through erf and the rest through the
        // complement, so the ratio computed directly is not a difference from 1.
        if (a == 0.5) {
            double rt = std::sqrt(x);
            if (x < 0.25)
                set_pq(ans, qans, mathf_erf(rt));
            else
                set_qp(ans, qans, mathf_erfc1(0, rt));
            return;
        }
        if (x < 1.1) {
            mathf_gamma_taylor(a, x, 3.0 * acc / (a + 1.0), ans, qans);
            return;
        }
        // r = x^a e^-x / gamma(a) is the common factor of the later methods. Here 1/gamma(a) is
        // written as a * (1 + mathf_gam1(a)), which is a / gamma(a + 1).
        double t1 = a * std::log(x) - x;
        double u = a * std::exp(t1);
        // The factor has underflowed. As x is at least 1.1 and a below 1 here, Q has vanished and
        // P is 1.
        if (u == 0.0) {
            *ans = 1.0;
            *qans = 0.0;
            return;
        }
        r = u * (1.0 + mathf_gam1(a));
        method = FRACTION_Q;
    } else if (a < BIG[iop - 1]) {
        if (a <= x && x < x0) {
            double twoa = a + a;
            int m = (int)twoa;
            // For a = 3, m = 6 and i = 3, so a equals i and the integer sum applies. For a = 2.5,
            // m = 5 and i = 2, so a differs from i and the half-integer sum applies.
            if (twoa == (double)m) {
                // Finite sums for Q when 2a is an integer.
                int i = m / 2;
                double sum, t, c;
                int n;
                if (a == (double)i) {
                    // For a = 3 the loop adds x e^-x and x^2 e^-x / 2 to e^-x. For a = 1 it adds
                    // nothing and Q is e^-x.
                    sum = std::exp(-x);
                    t = sum;
                    n = 1;
                    c = 0.0;
                } else {
                    // The half-integer sum starts from Q(1/2, x). The first pass makes c = 0.5,
                    // turning t into 2 sqrt(x) e^-x / sqrt(pi), the step from a = 1/2 to a = 3/2.
                    double rtx = std::sqrt(x);
                    sum = mathf_erfc1(0, rtx);
                    t = std::exp(-x) / (RTPI * rtx);
                    n = 0;
                    c = -0.5;
                }
                while (n != i) {
                    n++;
                    c += 1.0;
                    t = (x * t) / c;
                    sum += t;
                }
                set_qp(ans, qans, sum);
                return;
            }
        }
        double t1 = a * std::log(x) - x;
        r = std::exp(t1) / mathf_gamfn(a);
        method = SERIES_P;  // chosen from x below
    } else {
        double l = x / a;
        if (l == 0.0) {
            *ans = 0.0;
            *qans = 1.0;
            return;
        }
        double s = 0.5 + (0.5 - l);
        double z = mathf_rlog(l);
        // z acts as l - 1 - ln(l), so e^(-a z) governs the size of the smaller ratio. At a z = 700
        // it is about 1e-304 and the ratios go to their limits, unless x and a are too close to
        // tell which side applies.
        if (z >= 700.0 / a) {
            if (std::fabs(s) <= 2.0 * e) {
                *ans = 2.0;
                return;
            }
            set_limit(a, x, ans, qans);
            return;
        }
        double y = a * z;
        double rta = std::sqrt(a);
        if (std::fabs(s) <= e0 / rta) {
            // Temme's expansion for x/a = 1 (to the order of the tables).
            if (a * e * e > 3.28e-3) {
                *ans = 2.0;
                return;
            }
            // y is tiny here, so 1 - y replaces e^-y, and w is half of erfc(sqrt(y)) from its
            // first terms, divided by c.
            double c = 0.5 + (0.5 - y);
            double w = (0.5 - std::sqrt(y) * (0.5 + (0.5 - y / 3.0)) / RTPI) / c;
            double u = 1.0 / a;
            // z now becomes the signed variable of the coefficient polynomials, negative for x <
            // a. y must already have been taken from the old z.
            z = std::sqrt(z + z);
            if (l < 1.0) z = -z;
            double t;
            if (iop == 1) {
                static const int counts[7] = {7, 6, 5, 4, 2, 2, 1};
                t = temme_sum(counts, 7, z, u);
            } else if (iop == 2) {
                static const int counts[3] = {2, 1, 0};
                t = temme_sum(counts, 3, z, u);
            } else {
                t = D0[0] * z - THIRD;
            }
            // Below x = a the expansion yields P, otherwise Q, and the correction term changes
            // sign with the side.
            if (l < 1.0)
                set_pq(ans, qans, c * (w - RT2PIN * t / rta));
            else
                set_qp(ans, qans, c * (w + RT2PIN * t / rta));
            return;
        }
        if (std::fabs(s) <= 0.4) {
            // Temme's uniform expansion.
            if (std::fabs(s) <= 2.0 * e && a * e * e > 3.28e-3) {
                *ans = 2.0;
                return;
            }
            double c = std::exp(-y);
            double w = 0.5 * mathf_erfc1(1, std::sqrt(y));
            double u = 1.0 / a;
            z = std::sqrt(z + z);
            if (l < 1.0) z = -z;
            double t;
            if (iop == 1) {
                // |z| is close to |s| near x = a, so shorter polynomials do when |s| is at most
                // 1e-3; farther out the tables are used in full.
                if (std::fabs(s) <= 1e-3) {
                    static const int counts[7] = {7, 6, 5, 4, 2, 2, 1};
                    t = temme_sum(counts, 7, z, u);
                } else {
                    static const int counts[7] = {13, 12, 10, 8, 6, 4, 2};
                    t = temme_sum(counts, 7, z, u);
                }
            } else if (iop == 2) {
                static const int counts[3] = {6, 4, 1};
                t = temme_sum(counts, 3, z, u);
            } else {
                t = ((D0[2] * z + D0[1]) * z + D0[0]) * z - THIRD;
            }
            if (l < 1.0)
                set_pq(ans, qans, c * (w - RT2PIN * t / rta));
            else
                set_qp(ans, qans, c * (w + RT2PIN * t / rta));
            return;
        }
        double t = (1.0 / a) * (1.0 / a);
        // The Stirling correction to ln gamma(a), negated: -1/(12a) + 1/(360a^3) - 1/(1260a^5) +
        // 1/(1680a^7). It lets r be formed without gamma(a), whose size could overflow.
        double t1 = (((0.75 * t - 1.0) * t + 3.5) * t - 105.0) / (a * 1260.0);
        t1 -= y;
        r = RT2PIN * rta * std::exp(t1);
        method = SERIES_P;
    }

    if (method != FRACTION_Q) {
        if (r == 0.0) {
            set_limit(a, x, ans, qans);
            return;
        }
        // With iop = 1 and a = 5.3, x = 5 takes the power series, x = 12 the continued fraction
        // and x = 40 the asymptotic series.
        if (x <= mathf_fmax2(a, ALOG10))
            method = SERIES_P;
        else if (x < x0)
            method = FRACTION_Q;
        else
            method = ASYMPTOTIC_Q;
    }

    double wk[20];
    if (method == SERIES_P) {
        // Taylor series for P/r; the large early terms are summed last.
        double apn = a + 1.0;
        double t = x / apn;
        wk[0] = t;
        int n;
        // Terms above 1e-3 are stored so that they can be added after the small ones, which limits
        // rounding error.
        for (n = 2; n <= 20; n++) {
            apn += 1.0;
            t = t * (x / apn);
            if (t <= 1e-3) break;
            wk[n - 1] = t;
        }
        // If the loop stops early, term n was not stored and starts the sum. If all 20 were
        // stored, n = 20 makes the last stored term start it, and the backward loop begins one
        // below, so no term counts twice.
        if (n > 20) n = 20;
        double sum = t;
        double tol = 0.5 * acc;
        do {
            apn += 1.0;
            t = t * (x / apn);
            sum += t;
        } while (t > tol);
        for (int k = n - 1; k >= 1; k--) sum += wk[k - 1];
        set_pq(ans, qans, (r / a) * (1.0 + sum));
        return;
    }
    if (method == ASYMPTOTIC_Q) {
        // Term n is (a - 1)...(a - n) / x^n. For integer a the product reaches zero and the sum
        // ends exactly; otherwise terms shrink only while |a - n| < x, hence the lower bound on x.
        double amn = a - 1.0;
        double t = amn / x;
        wk[0] = t;
        int n;
        for (n = 2; n <= 20; n++) {
            amn -= 1.0;
            t = t * (amn / x);
            if (std::fabs(t) <= 1e-3) break;
            wk[n - 1] = t;
        }
        if (n > 20) n = 20;
        double sum = t;
        // The absolute value matters because the terms alternate in sign once amn is negative.
        while (std::fabs(t) > acc) {
            amn -= 1.0;
            t = t * (amn / x);
            sum += t;
        }
        for (int k = n - 1; k >= 1; k--) sum += wk[k - 1];
        set_qp(ans, qans, (r / x) * (1.0 + sum));
        return;
    }
    // Continued fraction for Q/r.
    set_qp(ans, qans, r * mathf_gamma_fraction(a, x, mathf_fmax2(5.0 * e, acc)));
}
