// The standard normal distribution: the cumulative (Cody's rational Chebyshev
// approximation), its logarithm with a continued fraction for the far left
// tail, the density and its logarithm, the inverse cumulative (Wichura's
// AS 241) and the absolute moments E|X|^k of a normal variate.
#include <cmath>
#include <cstdint>

#include "kernel/expr/mathf.h"

#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double SQRT_2PI = 2.5066282746310007;
constexpr double INV_SQRT_2PI = 0.3989422804014327;
constexpr double LN_SQRT_2PI = 0.9189385332046728;
constexpr double LN_HALF = -0.6931471805599453;

// Region bounds of the cumulative.
constexpr double FIRST_REGION = 0.67448975;        // |z| up to here: series around 0
constexpr double SECOND_REGION = 5.656854249492381;  // sqrt(32)
constexpr double TINY = 1.11e-16;                  // below this z^2 is taken as 0
constexpr double LOWER_CUT = -37.519;              // below: the cumulative is 0
constexpr double UPPER_CUT = 8.572;                // from here: the cumulative is 1
constexpr double LNNORMAL_ZERO = 38;               // above: ln of the cumulative is 0

// Cody's coefficients: a/b near 0, c/d in the middle, p/q in the tails.
const double CA[5] = {2.2352520354606839287, 161.02823106855587881, 1067.6894854603709582,
                      18154.981253343561249, 0.065682337918207449113};
const double CB[4] = {47.20258190468824187, 976.09855173777669322, 10260.932208618978205,
                      45507.789335026729956};
const double CC[9] = {0.39894151208813466764, 8.8831497943883759412, 93.506656132177855979,
                      597.27027639480026226, 2494.5375852903726711, 6848.1904505362823326,
                      11602.651437647350124, 9842.7148383839780218, 1.0765576773720192317e-8};
const double CD[8] = {22.266688044328115691, 235.38790178262499861, 1519.377599407554805,
                      6485.558298266760755, 18615.571640885098091, 34900.952721145977266,
                      38912.003286093271411, 19685.429676859990727};
const double CP[6] = {0.21589853405795699, 0.1274011611602473639, 0.022235277870649807,
                      0.001421619193227893466, 2.9112874951168792e-5, 0.02307344176494017303};
const double CQ[5] = {1.28426009614491121, 0.468238212480865118, 0.0659881378689285515,
                      0.00378239633202758244, 7.29751555083966205e-5};

// Wichura's coefficients: A/B for |p - 0.5| <= 0.425, C/D and E/F in the tails.
const double WA[8] = {3.3871328727963666080e0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
                      1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
                      3.3430575583588128105e+4, 2.5090809287301226727e+3};
const double WB[8] = {1.0, 4.2313330701600911252e+1, 6.8718700749205790830e+2,
                      5.3941960214247511077e+3, 2.1213794301586595867e+4, 3.9307895800092710610e+4,
                      2.8729085735721942674e+4, 5.2264952788528545610e+3};
const double WC[8] = {1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
                      3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
                      2.27238449892691845833e-2, 7.74545014278341407640e-4};
const double WD[8] = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0,
                      6.89767334985100004550e-1, 1.48103976427480074590e-1, 1.51986665636164571966e-2,
                      5.47593808499534494600e-4, 1.05075007164441684324e-9};
const double WE[8] = {6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
                      2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                      2.71155556874348757815e-5, 2.01033439929228813265e-7};
const double WF[8] = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1,
                      1.48753612908506148525e-2, 7.86869131145613259100e-4, 1.84631831751005468180e-5,
                      1.42151175831644588870e-7, 2.04426310338993978564e-15};

// Which formula the cumulative used for z, and its value there.
enum { REGION_CENTRE = 1, REGION_MIDDLE = 2, REGION_TAIL = 3 };

// The first factor below at the multiples of 1/16 up to 40, the same
// values as computed there, made once.
constexpr int SIXTEENTHS = 640;
struct sixteenths_table {
    double e[SIXTEENTHS + 1];
    sixteenths_table()
    {
        for (int i = 0; i <= SIXTEENTHS; i++) {
            const double ys = (double)i / 16;
            e[i] = mathf_exp(-ys * ys * 0.5);
        }
    }
};

const sixteenths_table& sixteenths()
{
    static const sixteenths_table table;
    return table;
}

// exp(-y^2/2) in two factors, the first at y rounded down to 1/16, so that
// the cancellation of the square does not lose digits.
double half_square_exp(double y)
{
    const sixteenths_table& table = sixteenths();
    const double k = std::floor(16 * y);
    double ys = k / 16;
    double del = (y - ys) * (y + ys);
    const double first = k >= 0 && k <= SIXTEENTHS ? table.e[(int)k] : mathf_exp(-ys * ys * 0.5);
    return first * mathf_exp(-del * 0.5);
}

// For the centre region: Phi(z). Elsewhere: the tail Phi(-|z|). cut: apply
// the bounds -37.519 and 8.572 of the third region.
double cumulative_part(double z, int* region, bool cut)
{
    double y = std::fabs(z);
    if (y <= FIRST_REGION) {
        *region = REGION_CENTRE;
        double ysq = y > TINY ? z * z : 0;
        double num = CA[4] * ysq, den = ysq;
        for (int i = 0; i < 3; i++) {
            num = (num + CA[i]) * ysq;
            den = (den + CB[i]) * ysq;
        }
        return 0.5 + z * (num + CA[3]) / (den + CB[3]);
    }
    if (y <= SECOND_REGION) {
        *region = REGION_MIDDLE;
        double num = CC[8] * y, den = y;
        for (int i = 0; i < 7; i++) {
            num = (num + CC[i]) * y;
            den = (den + CD[i]) * y;
        }
        return half_square_exp(y) * (num + CC[7]) / (den + CD[7]);
    }
    *region = REGION_TAIL;
    if (cut && !(z >= LOWER_CUT && z < UPPER_CUT)) return 0.0;
    double w = 1 / (z * z);
    double num = CP[5] * w, den = w;
    for (int i = 0; i < 4; i++) {
        num = (num + CP[i]) * w;
        den = (den + CQ[i]) * w;
    }
    double r = w * (num + CP[4]) / (den + CQ[4]);
    r = (INV_SQRT_2PI - r) / y;
    return half_square_exp(y) * r;
}

double rational(double r, const double* num, const double* den)
{
    double n = num[7], d = den[7];
    for (int i = 6; i >= 0; i--) {
        n = n * r + num[i];
        d = d * r + den[i];
    }
    return n / d;
}

// Most terms of a series before it is abandoned.
constexpr int SERIES_TERMS = 1000;
// Most convergents of the Mills-ratio continued fraction.
constexpr int FRACTION_TERMS = 100000;

}  // namespace

double mathf_normal(double z)
{
    if (!(z < M)) return M;
    if (z == 0) return 0.5;
    int region;
    double v = cumulative_part(z, &region, true);
    if (region == REGION_CENTRE) return v;
    return z > 0 ? 1 - v : v;
}

namespace {

// Elements of a block of the cumulative: small enough for the scratch
// arrays to stay in the first-level cache.
constexpr int NORMAL_BLOCK = 256;

// Scratch of one block of the cumulative.
struct normal_scratch {
    double centre[NORMAL_BLOCK];  // the centre formula; then the value of a tail element
    double num[NORMAL_BLOCK];     // the middle formula's numerator
    double den[NORMAL_BLOCK];     // its denominator
    double first[NORMAL_BLOCK];   // exp(-y^2/2)'s table factor
    double arg[NORMAL_BLOCK];     // the exponent of its second factor
    double ex[NORMAL_BLOCK];      // that factor (middle elements)
    double upper[NORMAL_BLOCK];   // 1 where z > 0
    double cls[NORMAL_BLOCK];     // 0 the centre, 1 the middle, 2 the rest
};

// The block loops compute both sides of their selects, so they are compiled
// as if no arithmetic trapped (the values are those of strict IEEE
// arithmetic; only the exception flags, which nothing reads, may differ).
#pragma GCC push_options
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic", "no-trapping-math")

// The parts of the cumulative for every element of a block, whichever
// region it lies in, as mathf_normal computes them, but the last exp.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
normal_parts(const double* __restrict z, int n, const double* __restrict table,
             normal_scratch* __restrict s)
{
    for (int k = 0; k < n; k++) {
        const double zk = z[k];
        const double y = std::fabs(zk);
        const double ysq = y > TINY ? zk * zk : 0;
        double num = CA[4] * ysq, den = ysq;
#pragma GCC unroll 8
        for (int i = 0; i < 3; i++) {
            num = (num + CA[i]) * ysq;
            den = (den + CB[i]) * ysq;
        }
        s->centre[k] = 0.5 + zk * (num + CA[3]) / (den + CB[3]);
        double mnum = CC[8] * y, mden = y;
#pragma GCC unroll 8
        for (int i = 0; i < 7; i++) {
            mnum = (mnum + CC[i]) * y;
            mden = (mden + CD[i]) * y;
        }
        s->num[k] = mnum + CC[7];
        s->den[k] = mden + CD[7];
        const double f = std::floor(16 * y);
        const double ys = f / 16;
        s->arg[k] = -((y - ys) * (y + ys)) * 0.5;
        const double at = (f >= 0) & (f <= SIXTEENTHS) ? f : 0.0;
        s->first[k] = table[(int)at];
        s->ex[k] = 1.0;
        s->upper[k] = zk > 0 ? 1.0 : 0.0;
        s->cls[k] = (y <= FIRST_REGION ? 0.0 : 1.0) + (y <= SECOND_REGION ? 0.0 : 1.0);
    }
}

// The values of a block: the middle formula from its parts (y is at most
// sqrt(32) there, so the first factor is a table entry and the exponent lies
// within exp's range), the others as they stand.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
normal_values(const normal_scratch* __restrict s, int n, double* __restrict out)
{
    for (int k = 0; k < n; k++) {
        const double h = s->first[k] * s->ex[k];
        const double v = h * s->num[k] / s->den[k];
        const double mid = s->upper[k] != 0 ? 1 - v : v;
        out[k] = s->cls[k] == 1 ? mid : s->centre[k];
    }
}

#pragma GCC pop_options

}  // namespace

void mathf_normal_block(const double* z, double* out, int64_t n)
{
    const double* table = sixteenths().e;
    normal_scratch s;
    int middle[NORMAL_BLOCK], rest[NORMAL_BLOCK];
    for (int64_t k0 = 0; k0 < n; k0 += NORMAL_BLOCK) {
        const int m = (int)(n - k0 < NORMAL_BLOCK ? n - k0 : NORMAL_BLOCK);
        const double* zb = z + k0;
        normal_parts(zb, m, table, &s);
        // The lists of middle and other elements, made without branches on
        // the data, so that only the middle ones call exp.
        int nm = 0, nr = 0;
        for (int k = 0; k < m; k++) {
            middle[nm] = k;
            rest[nr] = k;
            nm += s.cls[k] == 1;
            nr += s.cls[k] == 2;
        }
        for (int j = 0; j < nm; j++) s.ex[middle[j]] = std::exp(s.arg[middle[j]]);
        // The tails, far outside values and missing values, element by element.
        for (int j = 0; j < nr; j++) s.centre[rest[j]] = mathf_normal(zb[rest[j]]);
        normal_values(&s, m, out + k0);
    }
}

double mathf_lnnormal(double z)
{
    if (!(z < M)) return M;
    if (z == 0) return LN_HALF;
    if (z > LNNORMAL_ZERO) return 0.0;
    if (z < LOWER_CUT) return mathf_lnnormal_tail(z);
    int region;
    double e = cumulative_part(z, &region, false);
    if (region == REGION_CENTRE || z < 0) return mathf_ln(e);
    if (region == REGION_MIDDLE && e >= 0.1) return mathf_ln(1 - e);
    return mathf_log1p_series(-e);
}

double mathf_lnnormal_tail(double z)
{
    if (z < -1e9) return -z * z / 2;
    double t = std::fabs(z);
    double f = t * t;
    // Convergents A_k/B_k of the Mills ratio (1 - Phi(t)) / phi(t).
    double a_prev = 1, b_prev = t;
    double a_cur = f + 2, b_cur = t * (f + 3);
    double ratio = a_cur / b_cur;
    for (int k = 2; k < FRACTION_TERMS; k++) {
        double bk = f + 3 + 4.0 * (k - 1);
        double ak = -(2.0 * k - 2) * (2.0 * k - 1);
        double a_next = bk * a_cur + ak * a_prev;
        double b_next = bk * b_cur + ak * b_prev;
        a_prev = a_cur;
        b_prev = b_cur;
        a_cur = a_next;
        b_cur = b_next;
        if (std::fabs(b_cur) > 1e30) {
            a_prev /= 1e30;
            b_prev /= 1e30;
            a_cur /= 1e30;
            b_cur /= 1e30;
        }
        double next = a_cur / b_cur;
        if (!std::isfinite(next) || next == ratio) break;
        ratio = next;
    }
    return std::log(ratio) - f / 2 - LN_SQRT_2PI;
}

double mathf_log1p_series(double x)
{
    if (2 * x == x) return x;
    double sum = 0, power = 1;
    for (int i = 1; i <= SERIES_TERMS; i++) {
        power *= x;
        double next = sum + (i % 2 ? power : -power) / i;
        if (next == sum) break;
        sum = next;
    }
    return sum;
}

double mathf_normalden(double z)
{
    return mathf_exp(-z * z / 2) / SQRT_2PI;
}

double mathf_lnnormalden(double z)
{
    return -z * z / 2 - LN_SQRT_2PI;
}

// A result of the three-argument densities: "." when not a finite non-missing number.
static double density_result(double r)
{
    return std::isfinite(r) && r < M ? r : M;
}

double mathf_normalden3(double x, double mu, double sigma)
{
    if (!(x < M && mu < M && sigma < M) || sigma <= 0) return M;
    double z = (x - mu) / sigma;
    if (!std::isfinite(z)) return M;
    return density_result(mathf_normalden(z) / sigma);
}

double mathf_lnnormalden3(double x, double mu, double sigma)
{
    if (!(x < M && mu < M && sigma < M) || sigma <= 0) return M;
    double z = (x - mu) / sigma;
    if (!std::isfinite(z)) return M;
    return density_result(mathf_lnnormalden(z) - std::log(sigma));
}

double mathf_invnormal(double p)
{
    if (!(p > 0 && p < 1)) return M;
    double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        double r = 0.180625 - q * q;
        return q * rational(r, WA, WB);
    }
    double r = mathf_sqrt(-mathf_ln(q < 0 ? p : 1 - p));
    double v;
    if (r <= 5) v = rational(r - 1.6, WC, WD);
    else v = rational(r - 5, WE, WF);
    return q < 0 ? -v : v;
}

double mathf_eabsk(double mu, double sigma, double k)
{
    if (!(mu < M && sigma < M && k < M)) return M;
    if (sigma <= 0 || k < 0) return M;
    if (k == 0) return 1.0;
    double a = mu / sigma;
    if (!std::isfinite(a)) return M;
    double s1 = mathf_eabsk_series(a, k);
    double s2 = mathf_eabsk_series(-a, k);
    if (s1 >= M || s2 >= M) return M;
    double scale = mathf_pow(sigma, k);
    if (scale >= M) return M;
    return density_result(scale * (s1 + s2));
}

double mathf_eabsk_series(double a, double k)
{
    double lk = mathf_lngamma(k + 1);
    if (lk >= M) return M;
    double sum = 0;
    for (int i = 0; i < SERIES_TERMS; i++) {
        double g = (k - i) / 2 + 1;
        // 1/gamma(g) is 0 at the poles 0, -1, -2, ...: those terms vanish.
        double rg = mathf_round(g, 1);
        if (rg <= 0 && std::fabs(rg - g) / (g <= 0 ? 1 - g : g + 1) < 1e-12) continue;
        double power = i == 0 ? 1.0 : mathf_pow(-a, i);
        double two_g = mathf_pow(2, g);
        double lg = mathf_lngamma(g);
        double lf = mathf_lnfactorial(i);
        if (power >= M || two_g >= M || lg >= M || lf >= M) return M;
        double denom = mathf_exp(lg + lf - lk);
        if (denom >= M || denom == 0 || two_g == 0) return M;
        double term = power / two_g / denom;
        // ln |gamma| drops the sign: gamma(g) < 0 on (-1, 0), (-3, -2), ...
        if (g < 0 && (int64_t)std::ceil(-g) % 2 == 1) term = -term;
        if (!std::isfinite(term)) return M;
        sum += term;
        if (sum != 0 && std::fabs(term / sum) <= 1e-14) return sum;
    }
    return M;
}
