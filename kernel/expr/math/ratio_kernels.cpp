// Kernels shared by the incomplete gamma and beta ratios: machine constants,
// logarithm and exponential forms that keep their accuracy near zero, the
// error function pair, the gamma-function family, digamma and the log-beta
// family. Each follows the published routine of the DiDonato-Morris ratio
// library with its regions and coefficient tables; the truncated decimal
// constants of those routines are kept as published.
#include <cmath>

#include "kernel/expr/math/ratio.h"

namespace {

// The integer machine-constant table for IEEE arithmetic (index 1..10).
constexpr int MACHINE_TABLE[10] = {2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024};

// Coefficients of the Stirling correction del(x) in 1/x^2, shared by
// mathf_gamln, mathf_algdiv and mathf_bcorr.
constexpr double DEL_C0 = .833333333333333e-01;
constexpr double DEL_C1 = -.277777777760991e-02;
constexpr double DEL_C2 = .793650666825390e-03;
constexpr double DEL_C3 = -.595202931351870e-03;
constexpr double DEL_C4 = .837308034031215e-03;
constexpr double DEL_C5 = -.165322962780713e-02;

// Rational form of the two log kernels on their reduced argument, and the
// values of the kernels at the reduction points.
constexpr double RLOG_A = .566749439387324e-01;
// RLOG_B is x - 1 - ln x at x = 4/3, that is 1/3 - ln(4/3) = 0.0456513. RLOG_A is the same kernel
// at x = 0.7, -0.3 + 0.3566749 = 0.0566749.
constexpr double RLOG_B = .456512608815524e-01;
constexpr double RLOG_P0 = .333333333333333e+00;
constexpr double RLOG_P1 = -.224696413112536e+00;
constexpr double RLOG_P2 = .620886815375787e-02;
constexpr double RLOG_Q1 = -.127408923933623e+01;
constexpr double RLOG_Q2 = .354508718369557e+00;

// Error function: |x| <= 0.5, 0.5 < |x| <= 4, 4 < |x| < 5.8.
constexpr double ERF_C = .564189583547756;
constexpr double ERF_A[5] = {.771058495001320e-04, -.133733772997339e-02, .323076579225834e-01,
                             .479137145607681e-01, .128379167095513e+00};
constexpr double ERF_B[3] = {.301048631703895e-02, .538971687740286e-01, .375795757275549e+00};
constexpr double ERF_P[8] = {-1.36864857382717e-07, 5.64195517478974e-01, 7.21175825088309e+00,
                             4.31622272220567e+01,  1.52989285046940e+02, 3.39320816734344e+02,
                             4.51918953711873e+02,  3.00459261020162e+02};
constexpr double ERF_Q[8] = {1.00000000000000e+00, 1.27827273196294e+01, 7.70001529352295e+01,
                             2.77585444743988e+02, 6.38980264465631e+02, 9.31354094850610e+02,
                             7.90950925327898e+02, 3.00459260956983e+02};
constexpr double ERF_R[5] = {2.10144126479064e+00, 2.62370141675169e+01, 2.13688200555087e+01,
                             4.65807828718470e+00, 2.82094791773523e-01};
constexpr double ERF_S[4] = {9.41537750555460e+01, 1.87114811799590e+02, 9.90191814623914e+01,
                             1.80124575948747e+01};

// Horner evaluation of c[0] x^(n-1) + ... + c[n-1].
double horner(const double* c, int n, double x)
{
    // Needs n >= 1, since c[0] is read before the loop tests n.
    double r = c[0];
    for (int i = 1; i < n; i++) r = r * x + c[i];
    return r;
}

// Rational forms of the error function pair on their regions.
double erf_small_ratio(double t)   // |x| <= 0.5, t = x^2
{
    // The constant term is split into 1.0 + 0.128379, which together give 2/sqrt(pi), the slope of
    // erf at 0. The caller multiplies by x, so tiny arguments keep their relative accuracy.
    double top = horner(ERF_A, 5, t) + 1.0;
    double bot = horner(ERF_B, 3, t) * t + 1.0;
    return top / bot;
}

double erf_mid_ratio(double ax)     // 0.5 < |x| <= 4
{
    // Approximates e^(x^2) erfc(|x|), so an unscaled result still needs the factor e^(-x^2).
    return horner(ERF_P, 8, ax) / horner(ERF_Q, 8, ax);
}

double erf_large_ratio(double t)    // |x| > 4, t = 1/x^2: top/bot of the tail form
{
    // With this ratio R, e^(x^2) erfc(|x|) = (ERF_C - t R)/|x|, where ERF_C is 1/sqrt(pi). The
    // callers do that final step themselves.
    double top = horner(ERF_R, 5, t);
    double bot = horner(ERF_S, 4, t) * t + 1.0;
    return top / bot;
}

// Shared rational step of rlog and rlog1 on the reduced argument u.
double rlog_core(double u, double w1)
{
    // Gives u - ln(1 + u) + w1. With r = u/(u + 2), ln(1 + u) = 2(r + r^3 w) where w is near 1/3,
    // and u = 2r/(1 - r). The difference then reduces to 2r^2 (1/(1 - r) - r w), so the
    // first-order terms cancel on paper and not in rounding.
    double r = u / (u + 2.0);
    double t = r * r;
    double w = ((RLOG_P2 * t + RLOG_P1) * t + RLOG_P0) / ((RLOG_Q2 * t + RLOG_Q1) * t + 1.0);
    return 2.0 * t * (1.0 / (1.0 - r) - r * w) + w1;
}

// The partial sums (1 - x^n)/(1 - x) for n = 3, 5, 7, 9, 11 and the
// correction series they weight, common to algdiv and bcorr.
double del_difference_series(double x, double b)
{
    // With x = b/(a + b), 1/b^n - 1/(a + b)^n equals (1 - x)(1 + x + ... + x^(n-1))/b^n. Summing
    // those powers avoids subtracting two nearly equal corrections when a is small beside b. The
    // caller must multiply the result by (1 - x)/b to get del(b) - del(a + b).
    double x2 = x * x;
    double s3 = 1.0 + (x + x2);
    double s5 = 1.0 + (x + x2 * s3);
    double s7 = 1.0 + (x + x2 * s5);
    double s9 = 1.0 + (x + x2 * s7);
    double s11 = 1.0 + (x + x2 * s9);
    double t = (1.0 / b) * (1.0 / b);
    return ((((DEL_C5 * s11 * t + DEL_C4 * s9) * t + DEL_C3 * s7) * t + DEL_C2 * s5) * t +
            DEL_C1 * s3) * t + DEL_C0;
}

}  // namespace

// ---- machine constants ----

int mathf_ipmpar(int i)
{
    if (i < 1 || i > 10) return 0;
    return MACHINE_TABLE[i - 1];
}

double mathf_spmpar(int i)
{
    if (i <= 1) {
        double b = mathf_ipmpar(4);
        int m = mathf_ipmpar(8);
        // 2^(1 - 53) = 2^-52. An i below 1 also ends up here.
        return std::pow(b, 1 - m);
    }
    if (i == 2) {
        double b = mathf_ipmpar(4);
        int emin = mathf_ipmpar(9);
        double binv = 1.0 / b;
        // The power is taken three steps above the target, 2^-1019, and the three divisions by 2
        // then reach 2^-1022, the bottom of the normal range.
        double w = std::pow(b, emin + 2);
        return ((w * binv) * binv) * binv;
    }
    int ibeta = mathf_ipmpar(4);
    int m = mathf_ipmpar(8);
    int emax = mathf_ipmpar(10);
    double b = ibeta;
    double bm1 = ibeta - 1;
    double z = std::pow(b, m - 1);
    // With z = 2^52 this is (2^53 - 1)/2^53, the largest double below 1.
    double w = ((z - 1.0) * b + bm1) / (b * z);
    // The target is w * 2^1024, but 2^1024 itself overflows. So w is first scaled by 2^1022 and
    // then doubled twice, which stays finite because w < 1.
    z = std::pow(b, emax - 2);
    return ((w * z) * b) * b;
}

double mathf_exparg(int l)
{
    int b = mathf_ipmpar(4);
    double lnb;
    if (b == 2)
        lnb = .69314718055995;
    else if (b == 8)
        lnb = 2.0794415416798;
    else if (b == 16)
        lnb = 2.7725887222398;
    else
        lnb = std::log((double)b);
    // The exponent is 1024 for the upper limit, giving about 709.78, and -1022 for the lower one,
    // giving about -708.39. The factor 0.99999 pulls each slightly towards zero.
    int m = (l == 0) ? mathf_ipmpar(10) : mathf_ipmpar(9) - 1;
    return 0.99999 * (m * lnb);
}

double mathf_fmax2(double a, double b)
{
    // A NaN in either argument makes the comparison false, so a is returned; mathf_fmin2 behaves
    // the same way.
    return (a < b) ? b : a;
}

double mathf_fmin2(double a, double b)
{
    return (a > b) ? b : a;
}

// ---- logarithm and exponential kernels ----

double mathf_alnrel(double a)
{
    constexpr double p1 = -.129418923021993e+01, p2 = .405303492862024e+00,
                     p3 = -.178874546012214e-01;
    constexpr double q1 = -.162752256355323e+01, q2 = .747811014037616e+00,
                     q3 = -.845104217945565e-01;
    // For small a, forming 1 + a would lose its low digits: a = 1e-17 would give ln 1 = 0. This
    // branch uses ln(1 + a) = 2 atanh(a/(a + 2)) and returns 1e-17.
    if (std::fabs(a) <= 0.375) {
        double t = a / (a + 2.0);
        double t2 = t * t;
        double w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0);
        return 2.0 * t * w;
    }
    return std::log(1.0 + a);
}

double mathf_rlog(double x)
{
    // Outside this interval x - 1 and ln x differ enough to be subtracted directly. Near x = 1
    // they agree to first order, so the reduced form is used instead.
    if (x < 0.61 || x > 1.57) {
        double r = (x - 0.5) - 0.5;
        return r - std::log(x);
    }
    double u, w1;
    // x is written as x0(1 + u) with x0 = 0.7, 4/3 or 1, which keeps |u| <= 0.18. w1 is the kernel
    // at x0 plus the linear term (x0 - 1)u. For x = 0.75, u = 0.0714286 and w1 = 0.0352464; the
    // core adds 0.0024357, giving 0.0376821 = -0.25 - ln 0.75.
    if (x < 0.82) {
        u = (x - 0.7) / 0.7;
        w1 = RLOG_A - u * 0.3;
    } else if (x > 1.18) {
        u = 0.75 * x - 1.0;
        w1 = RLOG_B + u / 3.0;
    } else {
        u = (x - 0.5) - 0.5;
        w1 = 0.0;
    }
    return rlog_core(u, w1);
}

double mathf_rlog1(double x)
{
    // These are the limits of mathf_rlog moved down by 1, because this kernel at x equals
    // mathf_rlog at 1 + x. Taking x itself keeps the digits that 1 + x would drop.
    if (x < -0.39 || x > 0.57) {
        double w = (x + 0.5) + 0.5;
        return x - std::log(w);
    }
    double h, w1;
    if (x < -0.18) {
        h = (x + 0.3) / 0.7;
        w1 = RLOG_A - h * 0.3;
    } else if (x > 0.18) {
        // Equals 0.75(1 + x) - 1, the reduction about 4/3 expressed in the shifted argument.
        h = 0.75 * x - 0.25;
        w1 = RLOG_B + h / 3.0;
    } else {
        h = x;
        w1 = 0.0;
    }
    return rlog_core(h, w1);
}

double mathf_rexp(double x)
{
    constexpr double p1 = .914041914819518e-09, p2 = .238082361044469e-01;
    constexpr double q1 = -.499999999085958e+00, q2 = .107141568980644e+00,
                     q3 = -.119041179760821e-01, q4 = .595130811860248e-03;
    // The factor x stands outside the rational form, so x = 1e-20 returns 1e-20, where e^x - 1
    // computed directly would give 0.
    if (std::fabs(x) <= 0.15)
        return x * (((p2 * x + p1) * x + 1.0) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1.0));
    double w = std::exp(x);
    if (x <= 0.0) return (w - 0.5) - 0.5;
    // e^x - 1 is written as e^x (1 - e^-x); if e^x overflows, the result is infinity and not a
    // NaN.
    return w * (0.5 + (0.5 - 1.0 / w));
}

double mathf_esum(int mu, double x)
{
    if (x > 0.0) {
        // When mu and x have opposite signs and the sum keeps the sign of x, one exponential of
        // the sum is enough. For mu = -800 and x = 805 it gives e^5, although e^805 alone
        // overflows.
        if (mu <= 0) {
            double w = mu + x;
            if (w >= 0.0) return std::exp(w);
        }
    } else if (mu >= 0) {
        double w = mu + x;
        if (w <= 0.0) return std::exp(w);
    }
    double r = std::exp((double)mu) * std::exp(x);
    // One factor underflowing while the other overflows gives 0 * inf: the
    // sum itself is then in range.
    if (std::isnan(r)) r = std::exp(mu + x);
    return r;
}

// ---- error function pair ----

double mathf_erf(double x)
{
    double ax = std::fabs(x);
    // The ratio depends on x^2, so multiplying by the signed x already gives an odd function. The
    // other branches work on |x| and restore the sign at the end.
    if (ax <= 0.5) return x * erf_small_ratio(x * x);
    double r;
    if (ax <= 4.0) {
        r = 0.5 + (0.5 - std::exp(-x * x) * erf_mid_ratio(ax));
    } else {
        // From here on erfc(|x|) is below 2.4e-16, so the result is rounded to 1 in size.
        if (ax >= 5.8) return (x > 0.0) ? 1.0 : -1.0;
        double x2 = x * x;
        double t = 1.0 / x2;
        double e = (ERF_C - erf_large_ratio(t) / x2) / ax;
        r = 0.5 + (0.5 - std::exp(-x2) * e);
    }
    return (x < 0.0) ? -r : r;
}

double mathf_erfc1(int ind, double x)
{
    double ax = std::fabs(x);
    if (ax <= 0.5) {
        double t = x * x;
        // This is 1 - erf(x) and holds for either sign of x, so no reflection is needed in this
        // branch.
        double r = 0.5 + (0.5 - x * erf_small_ratio(t));
        if (ind != 0) r = std::exp(t) * r;
        return r;
    }
    double r;
    if (ax <= 4.0) {
        r = erf_mid_ratio(ax);
    } else {
        // erfc(x) is within about 2.4e-15 of 2 here. The scaled form 2e^(x^2) becomes infinite
        // once x^2 passes about 709.
        if (x <= -5.6) return (ind != 0) ? 2.0 * std::exp(x * x) : 2.0;
        // The unscaled result is set to 0 once x^2 exceeds about 708.39 (x near 26.6), before
        // e^(-x^2) leaves the normal range. The scaled form has no such cut and goes on to the
        // tail formula.
        if (ind == 0 && (x > 100.0 || x * x > -mathf_exparg(1))) return 0.0;
        double t = (1.0 / x) * (1.0 / x);
        r = (ERF_C - t * erf_large_ratio(t)) / ax;
    }
    if (ind != 0) {
        // r was computed for |x|. The reflection erfc(x) = 2 - erfc(-x), multiplied through by
        // e^(x^2), gives the value for negative x.
        if (x < 0.0) r = 2.0 * std::exp(x * x) - r;
        return r;
    }
    // exp(-x^2) as exp(-t) times a correction for the rounding of t = x^2
    // (the correction is 0 when x^2 is formed in double precision).
    double w = x * x;
    double t = w;
    double e = w - t;
    r = ((0.5 + (0.5 - e)) * std::exp(-t)) * r;
    if (x < 0.0) r = 2.0 - r;
    return r;
}

// ---- gamma-function family ----

double mathf_gam1(double a)
{
    constexpr double p[7] = {.577215664901533e+00, -.409078193005776e+00, -.230975380857675e+00,
                             .597275330452234e-01,  .766968181649490e-02,  -.514889771323592e-02,
                             .589597428611429e-03};
    constexpr double q[5] = {.100000000000000e+01, .427569613095214e+00, .158451672430138e+00,
                             .261132021441447e-01, .423244297896961e-02};
    constexpr double r[9] = {-.422784335098468e+00, -.771330383816272e+00, -.244757765222226e+00,
                             .118378989872749e+00,  .930357293360349e-03,  -.118290993445146e-01,
                             .223047661158249e-02,  .266505979058923e-03,  -.132674909766242e-03};
    constexpr double s1 = .273076135303957e+00, s2 = .559398236957378e-01;
    double t = a;
    double d = a - 0.5;
    // For a > 0.5 the argument becomes t = a - 1, so t stays within [-0.5, 0.5] over the permitted
    // range of a.
    if (d > 0.0) t = d - 0.5;
    // t = 0 means a = 0 or a = 1, where gamma(a + 1) = 1 and the result is exactly 0.
    if (t == 0.0) return 0.0;
    if (t > 0.0) {
        double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
        double bot = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + 1.0;
        double w = top / bot;
        // Here w = (1/gamma(1 + t) - 1)/t. Because gamma(a + 1) = a gamma(a), the result becomes
        // (t/a)(w - 1). For a = 1.5, t = 0.5 and w = 0.256758, giving -0.247747 = 1/gamma(2.5) -
        // 1.
        if (d > 0.0) return (t / a) * ((w - 0.5) - 0.5);
        return a * w;
    }
    double top = (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t + r[2]) * t +
                  r[1]) * t + r[0];
    double bot = (s2 * t + s1) * t + 1.0;
    double w = top / bot;
    // For negative t the fit gives the same quotient less 1, so the shifted case needs no
    // subtraction, while the unshifted one below adds the 1 back.
    if (d > 0.0) return t * w / a;
    return a * ((w + 0.5) + 0.5);
}

double mathf_gamln1(double a)
{
    constexpr double p0 = .577215664901533e+00, p1 = .844203922187225e+00,
                     p2 = -.168860593646662e+00, p3 = -.780427615533591e+00,
                     p4 = -.402055799310489e+00, p5 = -.673562214325671e-01,
                     p6 = -.271935708322958e-02;
    constexpr double q1 = .288743195473681e+01, q2 = .312755088914843e+01,
                     q3 = .156875193295039e+01, q4 = .361951990101499e+00,
                     q5 = .325038868253937e-01, q6 = .667465618796164e-03;
    constexpr double r0 = .422784335098467e+00, r1 = .848044614534529e+00,
                     r2 = .565221050691933e+00, r3 = .156513060486551e+00,
                     r4 = .170502484022650e-01, r5 = .497958207639485e-03;
    constexpr double s1 = .124313399877507e+01, s2 = .548042109832463e+00,
                     s3 = .101552187439830e+00, s4 = .713309612391000e-02,
                     s5 = .116165475989616e-03;
    // ln gamma(1 + a) is zero at a = 0 and at a = 1. Each branch carries the nearer zero as an
    // explicit factor, a or a - 1, so the result keeps its relative accuracy there.
    if (a < 0.6) {
        double w = ((((((p6 * a + p5) * a + p4) * a + p3) * a + p2) * a + p1) * a + p0) /
                   ((((((q6 * a + q5) * a + q4) * a + q3) * a + q2) * a + q1) * a + 1.0);
        return -a * w;
    }
    double x = (a - 0.5) - 0.5;
    double w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
               (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0);
    return x * w;
}

double mathf_gamln(double a)
{
    constexpr double d = .418938533204673;
    if (a <= 0.8) return mathf_gamln1(a) - std::log(a);
    if (a <= 2.25) return mathf_gamln1((a - 0.5) - 0.5);
    if (a < 10.0) {
        // gamma(t + 1) = t gamma(t) brings t into [1.25, 2.25), which keeps the argument t - 1
        // inside the range of mathf_gamln1. For a = 5.5, n = 4, t ends at 1.5 and w = 4.5 * 3.5 *
        // 2.5 * 1.5 = 59.0625, so the result is -0.120782 + 4.078596 = 3.957814.
        int n = (int)(a - 1.25);
        double t = a;
        double w = 1.0;
        for (int i = 1; i <= n; i++) {
            t -= 1.0;
            w = t * w;
        }
        return mathf_gamln1(t - 1.0) + std::log(w);
    }
    double t = (1.0 / a) * (1.0 / a);
    double w = (((((DEL_C5 * t + DEL_C4) * t + DEL_C3) * t + DEL_C2) * t + DEL_C1) * t + DEL_C0) / a;
    // Stirling's formula, with d = (ln(2 pi) - 1)/2. The -1/2 in d balances the extra 1/2 that
    // comes from multiplying out (a - 0.5)(ln a - 1).
    return (d + w) + (a - 0.5) * (std::log(a) - 1.0);
}

double mathf_gamfn(double a)
{
    constexpr double pi = 3.1415926535898;
    constexpr double d = .41893853320467274178;
    constexpr double p[7] = {.539637273585445e-03, .261939260042690e-02, .204493667594920e-01,
                             .730981088720487e-01, .279648642639792e+00, .553413866010467e+00,
                             1.0};
    constexpr double q[7] = {-.832979206704073e-03, .470059485860584e-02, .225211131035340e-01,
                             -.170458969313360e+00, -.567902761974940e-01, .113062953091122e+01,
                             1.0};
    constexpr double r1 = .820756370353826e-03, r2 = -.595156336428591e-03,
                     r3 = .793650663183693e-03, r4 = -.277777777770481e-02,
                     r5 = .833333333333333e-01;
    double x = a;
    if (std::fabs(a) < 15.0) {
        // Reduce to gamma(1 + x) with 0 <= x < 1 times (or over) a product t.
        double t = 1.0;
        // The cast truncates towards zero. For a = 3.7, m = 2, t = 2.7 * 1.7 = 4.59 and x = 0.7,
        // so the result is gamma(1.7) * 4.59 = 4.1707.
        int m = (int)a - 1;
        bool reciprocal_done = false;
        if (m >= 0) {
            for (int j = 1; j <= m; j++) {
                x -= 1.0;
                t = x * t;
            }
            x -= 1.0;
        } else {
            t = a;
            if (a <= 0.0) {
                // For a = -2.5 this makes m = 2. The product t runs through -2.5, -1.5, -0.5 and
                // 0.5 to -0.9375 while x reaches 0.5, and gamma(1.5)/t = -0.94531.
                m = -m - 1;
                for (int j = 1; j <= m; j++) {
                    x += 1.0;
                    t = x * t;
                }
                x = (x + 0.5) + 0.5;
                t = x * t;
                // A zero factor in the product means that a is 0 or a negative integer.
                if (t == 0.0) return 0.0;
            }
            // Near a pole 1/t may overflow; the reduced argument x then
            // lies within 1e-30 of zero and gamma is 1/t.
            if (std::fabs(t) < 1e-30) {
                // True when 1/|t| would exceed the largest double or come within the small margin
                // of it.
                if (std::fabs(t) * mathf_spmpar(3) <= 1.0001) return 0.0;
                return 1.0 / t;
            }
            reciprocal_done = true;
        }
        double top = p[0], bot = q[0];
        for (int i = 1; i < 7; i++) {
            top = p[i] + x * top;
            bot = q[i] + x * bot;
        }
        double g = top / bot;
        if (!reciprocal_done) return g * t;
        return g / t;
    }
    if (std::fabs(a) >= 1000.0) return 0.0;
    double s = 0.0;
    if (a <= 0.0) {
        x = -a;
        int n = (int)x;
        double t = x - n;
        // sin(pi t) = sin(pi(1 - t)), so a fraction close to 1 is replaced by its small
        // complement.
        if (t > 0.9) t = 1.0 - t;
        s = std::sin(pi * t) / pi;
        // After this s = -sin(pi x)/pi, as the reflection gamma(-x) = -pi/(x sin(pi x) gamma(x))
        // at the end requires.
        if (n % 2 == 0) s = -s;
        if (s == 0.0) return 0.0;
    }
    double t = 1.0 / (x * x);
    double g = ((((r1 * t + r2) * t + r3) * t + r4) * t + r5) / x;
    double lnx = std::log(x);
    g = (d + g) + (x - 0.5) * (lnx - 1.0);
    double w = g;
    t = g - w;
    // Tested before the exponential is taken. a = 171 passes with ln gamma = 706.57, while a = 172
    // has 711.71 and returns 0. For negative a, gamma(-a) is what is tested, so a large one also
    // gives 0.
    if (w > 0.99999 * mathf_exparg(0)) return 0.0;
    double gam = std::exp(w) * (1.0 + t);
    if (a < 0.0) gam = (1.0 / (gam * s)) / x;
    return gam;
}

double mathf_psi(double xx)
{
    constexpr double piov4 = .785398163397448;
    constexpr double dx0 = 1.461632144968362341262659542325721325;
    constexpr double p1[7] = {.895385022981970e-02, .477762828042627e+01, .142441585084029e+03,
                              .118645200713425e+04, .363351846806499e+04, .413810161269013e+04,
                              .130560269827897e+04};
    constexpr double q1[6] = {.448452573429826e+02, .520752771467162e+03, .221000799247830e+04,
                              .364127349079381e+04, .190831076596300e+04, .691091682714533e-05};
    constexpr double p2[4] = {-.212940445131011e+01, -.701677227766759e+01, -.448616543918019e+01,
                              -.648157123766197e+00};
    constexpr double q2[4] = {.322703493791143e+02, .892920700481861e+02, .546117738103215e+02,
                              .777788548522962e+01};
    double xmax1 = mathf_ipmpar(3);
    // The smaller value is the largest int, so the cast of w to int below stays in range once w
    // has passed its test against xmax1.
    xmax1 = mathf_fmin2(xmax1, 1.0 / mathf_spmpar(1));
    constexpr double xsmall = 1e-9;
    double x = xx;
    double aug = 0.0;
    if (x < 0.5) {
        // Reflection: psi(1 - x) - psi(x) = pi cot(pi x).
        if (std::fabs(x) <= xsmall) {
            if (x == 0.0) return 0.0;
            // Near zero pi cot(pi x) is replaced by its leading term 1/x.
            aug = -1.0 / x;
        } else {
            double w = -x;
            double sgn = piov4;
            if (w <= 0.0) {
                w = -w;
                sgn = -sgn;
            }
            if (w >= xmax1) return 0.0;
            // cot(pi w) has period 1, so the whole part is dropped. nq then becomes the quarter of
            // the period and w the position within it, scaled to [0, 1).
            int nq = (int)w;
            w -= (double)nq;
            nq = (int)(w * 4.0);
            w = 4.0 * (w - (double)nq * .25);
            int n = nq / 2;
            // Odd quarters are measured from their far end, which keeps z within [0, pi/4].
            if (n + n != nq) w = 1.0 - w;
            double z = piov4 * w;
            int m = n / 2;
            // The cotangent is negative in the second half of its period, quarters 2 and 3.
            if (m + m != n) sgn = -sgn;
            n = (nq + 1) / 2;
            m = n / 2;
            m = m + m;
            // The two middle quarters use the tangent and the outer two the cotangent. For x =
            // 0.3, nq = 1 and z = 0.2 pi, so aug = -pi tan(0.2 pi) = -2.28250; adding psi(0.7) =
            // -1.22002 gives -3.50252.
            if (m != n) {
                aug = sgn * ((std::sin(z) / std::cos(z)) * 4.0);
            } else {
                // z = 0 in an outer quarter means that x is a negative integer, a pole of digamma.
                if (z == 0.0) return 0.0;
                aug = sgn * ((std::cos(z) / std::sin(z)) * 4.0);
            }
        }
        x = 1.0 - x;
    }
    if (x <= 3.0) {
        double den = x;
        double upper = p1[0] * x;
        for (int i = 0; i < 5; i++) {
            den = (den + q1[i]) * x;
            upper = (upper + p1[i + 1]) * x;
        }
        den = (upper + p1[6]) / (den + q1[5]);
        double xmx0 = x - dx0;
        // dx0 is the positive zero of digamma. Keeping x - dx0 as a factor preserves relative
        // accuracy where the function passes through zero.
        return den * xmx0 + aug;
    }
    if (x < xmax1) {
        double w = 1.0 / (x * x);
        double den = w;
        double upper = p2[0] * w;
        for (int i = 0; i < 3; i++) {
            den = (den + q2[i]) * w;
            upper = (upper + p2[i + 1]) * w;
        }
        // Adds the terms of the large-x expansion that follow ln x; aug may already hold the
        // reflection term, so it must be kept in the sum.
        aug = upper / (den + q2[3]) - 0.5 / x + aug;
    }
    return aug + std::log(x);
}

// ---- log-beta family ----

double mathf_algdiv(double a, double b)
{
    double h, c, x, d;
    // The two branches define the same c = a/(a + b), x = b/(a + b) and d = a + b - 0.5. Dividing
    // the smaller argument by the larger keeps h <= 1.
    if (a > b) {
        h = b / a;
        c = 1.0 / (1.0 + h);
        x = h / (1.0 + h);
        d = a + (b - 0.5);
    } else {
        h = a / b;
        c = h / (1.0 + h);
        x = 1.0 / (1.0 + h);
        d = b + (a - 0.5);
    }
    // w = del(b) - del(a + b)
    double w = del_difference_series(x, b) * c / b;
    double u = d * mathf_alnrel(a / b);
    double v = a * (std::log(b) - 1.0);
    // The result is w - u - v, and the smaller of u and v is subtracted first to limit the
    // rounding error.
    if (u > v) return (w - v) - u;
    return (w - u) - v;
}

double mathf_bcorr(double a0, double b0)
{
    double a = mathf_fmin2(a0, b0);
    double b = mathf_fmax2(a0, b0);
    double h = a / b;
    double c = h / (1.0 + h);
    double x = 1.0 / (1.0 + h);
    // This is del(b) - del(a + b) for the larger argument b; del(a) of the smaller one is added
    // below.
    double w = del_difference_series(x, b) * (c / b);
    double t = (1.0 / a) * (1.0 / a);
    return (((((DEL_C5 * t + DEL_C4) * t + DEL_C3) * t + DEL_C2) * t + DEL_C1) * t + DEL_C0) / a + w;
}

double mathf_betaln(double a0, double b0)
{
    constexpr double e = .918938533204673;
    double a = mathf_fmin2(a0, b0);
    double b = mathf_fmax2(a0, b0);
    // With both arguments at least 8, Stirling's formula applies throughout. e is ln(2 pi)/2, and
    // u and v are the two large terms, subtracted smaller first.
    if (a >= 8.0) {
        double w = mathf_bcorr(a, b);
        double h = a / b;
        double c = h / (1.0 + h);
        double u = -(a - 0.5) * std::log(c);
        double v = b * mathf_alnrel(h);
        if (u > v) return (((-0.5 * std::log(b) + e) + w) - v) - u;
        return (((-0.5 * std::log(b) + e) + w) - u) - v;
    }
    if (a < 1.0) {
        if (b < 8.0) return mathf_gamln(a) + (mathf_gamln(b) - mathf_gamln(a + b));
        // For b >= 8, mathf_algdiv replaces the difference of two large log-gammas, which would
        // lose digits to cancellation.
        return mathf_gamln(a) + mathf_algdiv(a, b);
    }
    // 1 <= a < 8
    double w;
    if (a <= 2.0) {
        if (b <= 2.0) return mathf_gamln(a) + mathf_gamln(b) - mathf_gsumln(a, b);
        w = 0.0;
        if (b >= 8.0) return mathf_gamln(a) + mathf_algdiv(a, b);
    } else if (b > 1000.0) {
        // Reduction of a when b is large.
        int n = (int)(a - 1.0);
        w = 1.0;
        for (int i = 1; i <= n; i++) {
            a -= 1.0;
            w = w * (a / (1.0 + a / b));
        }
        return (std::log(w) - n * std::log(b)) + (mathf_gamln(a) + mathf_algdiv(a, b));
    } else {
        // Reduction of a when b <= 1000.
        int n = (int)(a - 1.0);
        w = 1.0;
        for (int i = 1; i <= n; i++) {
            a -= 1.0;
            double h = a / b;
            w = w * (h / (1.0 + h));
        }
        w = std::log(w);
        if (b >= 8.0) return w + mathf_gamln(a) + mathf_algdiv(a, b);
    }
    // Reduction of b when b < 8.
    int n = (int)(b - 1.0);
    double z = 1.0;
    for (int i = 1; i <= n; i++) {
        b -= 1.0;
        z = z * (b / (a + b));
    }
    return w + std::log(z) + (mathf_gamln(a) + (mathf_gamln(b) - mathf_gsumln(a, b)));
}

double mathf_gsumln(double a, double b)
{
    // The target is ln gamma(2 + x) with x in [0, 2]. Each branch removes as many factors, 1 + x
    // and then x, as it takes to keep the argument of mathf_gamln1 at or below 1.25.
    double x = a + b - 2.0;
    if (x <= 0.25) return mathf_gamln1(1.0 + x);
    if (x <= 1.25) return mathf_gamln1(x) + mathf_alnrel(x);
    // Uses gamma(2 + x) = (1 + x) x gamma(x). For a = b = 1.9, x = 1.8 and the sum is ln
    // gamma(1.8) + ln 5.04 = -0.071084 + 1.617406 = 1.546322.
    return mathf_gamln1(x - 1.0) + std::log(x * (1.0 + x));
}
