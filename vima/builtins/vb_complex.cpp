// Complex elementary functions (see vb_complex.h). The real kernels are the
// expression engine's, which give "." on a bad argument; every routine ends
// with "." in both parts when a result cannot be computed.
#include "vima/builtins/vb_complex.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"

namespace {

// Does complex arithmetic on numbers passed as separate real and imaginary doubles. The logarithm
// and the exponential are the core: general powers and roots take the log, scale it and
// exponentiate, while sine, cosine and tangent off the real axis are quotients of exponentials.
// Log-gamma builds on the product, quotient, sine and logarithm. Arguments arrive by value and no
// state is kept between calls, so the outputs may overwrite the caller's own inputs. A failing
// step marks both parts missing together, which is why callers test the real part alone.
constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
constexpr double LN_PI = 1.1447298858494002;
constexpr double LN_2 = 0.6931471805599453;
constexpr double LN_SQRT_2PI = 0.9189385332046728;

inline void set_missing(double* re, double* im)
{
    *re = MISSING_DOT;
    *im = MISSING_DOT;
}

// Both parts ".", when either computed part is infinite or not a number.
inline void finish(double r, double i, double* re, double* im)
{
    if (!std::isfinite(r) || !std::isfinite(i)) {
        set_missing(re, im);
        return;
    }
    *re = r;
    *im = i;
}

// Doubles of magnitude 2^52 or more have no fraction, so they all count as whole.
inline bool whole(double x) { return std::floor(x) == x; }

}  // namespace

void vb_complex_mul(double a, double b, double c, double d, double* re, double* im)
{
    if (is_missing(a) || is_missing(b) || is_missing(c) || is_missing(d)) {
        set_missing(re, im);
        return;
    }
    finish(a * c - b * d, a * d + b * c, re, im);
}

void vb_complex_div(double a, double b, double c, double d, double* re, double* im)
{
    if (is_missing(a) || is_missing(b) || is_missing(c) || is_missing(d)) {
        set_missing(re, im);
        return;
    }
    // Scaling by r makes |c1| + |d1| = 1, which holds t between 0.5 and 1, so squaring a very
    // large or very small divisor can neither overflow nor vanish. For 1 / 2i: r = 2, a1 = 0.5, d1
    // = 1, t = 1, giving 0 - 0.5i.
    double r = std::fabs(c) + std::fabs(d);
    if (r == 0.0) {
        set_missing(re, im);
        return;
    }
    double a1 = a / r, b1 = b / r, c1 = c / r, d1 = d / r;
    double t = c1 * c1 + d1 * d1;
    finish((a1 * c1 + b1 * d1) / t, (b1 * c1 - a1 * d1) / t, re, im);
}

void vb_complex_pow(double a, double b, double c, double d, double* re, double* im)
{
    if (is_missing(a) || is_missing(c)) {
        set_missing(re, im);
        return;
    }
    // Real operands try the real power first and keep an exactly zero imaginary part. When that
    // has no value the general path takes over: (-4)^0.5 has log ln 4 + pi i, half of it is ln 2 +
    // (pi/2)i, and the exponential gives 0 + 2i.
    if (b == 0.0 && d == 0.0) {
        double p = mathf_pow(a, c);
        if (!is_missing(p)) {
            *re = p;
            *im = 0.0;
            return;
        }
    }
    // Tested ahead of the zero base, so that zero to the power zero gives 1 and not ".".
    if (c == 0.0 && d == 0.0) {
        *re = 1.0;
        *im = 0.0;
        return;
    }
    if (a == 0.0 && b == 0.0) {
        // 0^w is 0 only where |0^w| = 0^Re(w) tends to 0; a zero or negative
        // real part has no value, as with real operands.
        if (c > 0.0) {
            *re = 0.0;
            *im = 0.0;
        } else {
            set_missing(re, im);
        }
        return;
    }
    double lr, li, pr, pi;
    vb_complex_log(a, b, &lr, &li);
    if (is_missing(lr)) {
        set_missing(re, im);
        return;
    }
    vb_complex_mul(lr, li, c, d, &pr, &pi);
    if (is_missing(pr)) {
        set_missing(re, im);
        return;
    }
    vb_complex_exp(pr, pi, re, im);
}

void vb_complex_exp(double a, double b, double* re, double* im)
{
    double c = mathf_exp(a);
    if (is_missing(c)) {
        set_missing(re, im);
        return;
    }
    // Whole multiples of pi/2 give exact results.
    if (whole(b / TWO_PI)) {
        *re = c;
        *im = 0.0;
        return;
    }
    // Multiples of 2 pi have already returned, so b is an odd multiple of pi here, where the
    // cosine is -1.
    if (whole(b / PI)) {
        *re = -c;
        *im = 0.0;
        return;
    }
    double h = 2.0 * b / PI;
    // Only odd multiples h of pi/2 are left, where the sine is 1 for h = 1, 5, -3 and -1 for h =
    // 3, -1. For h = 3, (3 - 1) / 4 = 0.5 is not whole, so the imaginary part is -c.
    if (whole(h)) {
        *re = 0.0;
        *im = whole((h - 1.0) * 0.25) ? c : -c;
        return;
    }
    double k = mathf_cos(b), s = mathf_sin(b);
    if (is_missing(k) || is_missing(s)) {
        set_missing(re, im);
        return;
    }
    finish(c * k, c * s, re, im);
}

void vb_complex_log(double a, double b, double* re, double* im)
{
    if (is_missing(a) || is_missing(b)) {
        set_missing(re, im);
        return;
    }
    if (b == 0.0 && a > 0.0) {
        *re = std::log(a);
        *im = 0.0;
        return;
    }
    // The angle lies between -pi and pi, which makes this the principal logarithm. Dividing a
    // projection by its sine or cosine gives the modulus without squaring a or b: for 3 + 4i the
    // sine is 0.8 and 4 / 0.8 = 5.
    double theta = std::atan2(b, a);
    double s = mathf_sin(theta);
    if (is_missing(s)) {
        set_missing(re, im);
        return;
    }
    // The modulus from the larger of the two projections keeps its precision.
    double rho = (s < -0.3 || s > 0.3) ? b / s : a / mathf_cos(theta);
    // A zero argument arrives here with rho = 0, which has no logarithm, and ends missing.
    double r = mathf_ln(rho);
    if (is_missing(r)) {
        set_missing(re, im);
        return;
    }
    finish(r, theta, re, im);
}

void vb_complex_sqrt(double a, double b, double* re, double* im)
{
    // Zero must be answered here, because the logarithm used below has no value for it.
    if (b == 0.0 && a == 0.0) {
        *re = 0.0;
        *im = 0.0;
        return;
    }
    if (b == 0.0 && a > 0.0) {
        double r = mathf_sqrt(a);
        if (is_missing(r)) {
            set_missing(re, im);
            return;
        }
        *re = r;
        *im = 0.0;
        return;
    }
    double lr, li;
    vb_complex_log(a, b, &lr, &li);
    if (is_missing(lr)) {
        set_missing(re, im);
        return;
    }
    // Halving the log takes the root of the modulus and half the angle. The angle then lies within
    // pi/2 of zero, so this is the principal root.
    vb_complex_exp(lr * 0.5, li * 0.5, re, im);
}

void vb_complex_sincos(int sine, double a, double b, double* re, double* im)
{
    if (is_missing(a) || is_missing(b)) {
        set_missing(re, im);
        return;
    }
    // On the real axis the real kernels are used directly, which keeps the imaginary part exactly
    // zero.
    if (b == 0.0) {
        double r = sine ? mathf_sin(a) : mathf_cos(a);
        if (is_missing(r)) {
            set_missing(re, im);
            return;
        }
        *re = r;
        *im = 0.0;
        return;
    }
    double e1r, e1i, e2r, e2i;
    // With z = a + bi, iz is -b + ai, hence the swapped and negated arguments.
    vb_complex_exp(-b, a, &e1r, &e1i);   // e^(iz)
    if (is_missing(e1r)) {
        set_missing(re, im);
        return;
    }
    vb_complex_exp(b, -a, &e2r, &e2i);   // e^(-iz)
    if (is_missing(e2r)) {
        set_missing(re, im);
        return;
    }
    // The sine is (e^(iz) - e^(-iz)) / 2i and the cosine (e^(iz) + e^(-iz)) / 2.
    if (sine)
        vb_complex_div(e1r - e2r, e1i - e2i, 0.0, 2.0, re, im);
    else
        vb_complex_div(e1r + e2r, e1i + e2i, 2.0, 0.0, re, im);
}

void vb_complex_sin(double a, double b, double* re, double* im) { vb_complex_sincos(1, a, b, re, im); }
void vb_complex_cos(double a, double b, double* re, double* im) { vb_complex_sincos(0, a, b, re, im); }

void vb_complex_tan(double a, double b, double* re, double* im)
{
    if (is_missing(a) || is_missing(b)) {
        set_missing(re, im);
        return;
    }
    if (b == 0.0) {
        double r = mathf_tan(a);
        if (is_missing(r)) {
            set_missing(re, im);
            return;
        }
        *re = r;
        *im = 0.0;
        return;
    }
    double tr, ti, er, ei, qr, qi;
    // Multiplying by 2i gives 2iz, so one exponential e = e^(2iz) is enough: tan z = -i (e - 1) /
    // (e + 1). The factor -i is applied at the end by swapping the parts and negating one. For z =
    // i, e = 0.1353, the quotient is -0.7616 and the result 0.7616i.
    vb_complex_mul(a, b, 0.0, 2.0, &tr, &ti);
    if (is_missing(tr)) {
        set_missing(re, im);
        return;
    }
    vb_complex_exp(tr, ti, &er, &ei);
    if (is_missing(er)) {
        set_missing(re, im);
        return;
    }
    vb_complex_div(er - 1.0, ei, er + 1.0, ei, &qr, &qi);
    if (is_missing(qr)) {
        set_missing(re, im);
        return;
    }
    *re = qi;
    *im = -qr;
}

namespace {

// sinh a, cosh a, cos b and sin b for the hyperbolic functions of a + bi;
// false, with both parts of the result missing, when any of them is.
bool hyperbolic_parts(double a, double b, double* sh, double* ch, double* cb, double* sb,
                      double* re, double* im)
{
    if (is_missing(a) || is_missing(b)) {
        set_missing(re, im);
        return false;
    }
    *sh = mathf_sinh(a);
    *ch = mathf_cosh(a);
    *cb = mathf_cos(b);
    *sb = mathf_sin(b);
    if (is_missing(*sh) || is_missing(*cb) || is_missing(*ch) || is_missing(*sb)) {
        set_missing(re, im);
        return false;
    }
    return true;
}

}  // namespace

void vb_complex_sinh(double a, double b, double* re, double* im)
{
    double sh, ch, cb, sb;
    // sinh(a + bi) = sinh a cos b + i cosh a sin b.
    if (hyperbolic_parts(a, b, &sh, &ch, &cb, &sb, re, im)) finish(cb * sh, sb * ch, re, im);
}

void vb_complex_cosh(double a, double b, double* re, double* im)
{
    double sh, ch, cb, sb;
    // cosh(a + bi) = cosh a cos b + i sinh a sin b.
    if (hyperbolic_parts(a, b, &sh, &ch, &cb, &sb, re, im)) finish(cb * ch, sb * sh, re, im);
}

void vb_complex_lngamma(double x, double y, double* re, double* im)
{
    // Missing is stored first, so each early return below leaves "." in both parts without further
    // work.
    set_missing(re, im);
    if (is_missing(x) || is_missing(y)) return;
    bool conj = false;
    // ln G of the conjugate is the conjugate of ln G, so the work is done for y >= 0 and the sign
    // of the imaginary part is restored at the end.
    if (y < 0.0) {
        y = -y;
        conj = true;
    }
    double rr, ri;
    if (x < -14.0) {
        // Reflection: ln G(z) = ln pi - ln sin(pi z) - ln G(1 - z).
        double f = std::floor(x);
        if (x == f && y == 0.0) return;
        double lr, li;
        // For large y one of the two exponentials in sin(pi z) is smaller than the other by e^(-2
        // pi y), far below double precision, so the log of the sine is written directly from the
        // larger one.
        if (std::fabs(y) > 36.7) {
            vb_complex_lngamma(1.0 - x, -y, &lr, &li);
            if (is_missing(lr)) return;
            rr = LN_PI - (PI * y - LN_2) - lr;
            ri = PI * (x - 0.5) - li;
        } else {
            double qr, qi, sr, si;
            // The sine is taken of the fraction x - f only; the whole part returns as f * PI in
            // the imaginary part. For x = -14.5, y = 0: f = -15, the sine is 1, its log 0, and the
            // imaginary part is -15 pi.
            vb_complex_sincos(1, PI * (x - f), PI * y, &qr, &qi);
            if (is_missing(qr) || (qr == 0.0 && qi == 0.0)) return;
            // 1 - x exceeds 15 here, so the nested call goes straight to the series and recursion
            // stops at one level.
            vb_complex_lngamma(1.0 - x, -y, &lr, &li);
            if (is_missing(lr)) return;
            vb_complex_log(qr, qi, &sr, &si);
            if (is_missing(sr)) return;
            rr = LN_PI - sr - lr;
            ri = -si - li + f * PI;
        }
    } else {
        // Upward recurrence to x >= 14; the arguments of the factors are
        // summed so the imaginary part stays on its continuous branch.
        double cr = 0.0, ci = 0.0;
        // G(z) is G(z + k) divided by z (z + 1) ... (z + k - 1). For x = 12.5 the factors start at
        // 12.5 and 13.5 and x becomes 14.5; at most 28 factors are needed.
        if (x < 14.0) {
            double pr = 1.0, pi = 0.0, phi = 0.0;
            int k = 0;
            do {
                double u = x + k;
                // A zero factor is a pole: x = -3 with y = 0 reaches it at k = 3.
                if (u == 0.0 && y == 0.0) return;
                double nr, ni;
                vb_complex_mul(pr, pi, u, y, &nr, &ni);
                pr = nr;
                pi = ni;
                phi += std::atan2(y, u);
                ++k;
            } while (x + k < 14.0);
            x += k;
            cr = -mathf_ln(mathf_sqrt(pr * pr + pi * pi));
            ci = -phi;
        }
        // Near this bound x ln x reaches the largest double, about 1.8e308.
        if (x > 2.556348e305) return;
        double lr, li, mr, mi;
        vb_complex_log(x, y, &lr, &li);
        vb_complex_mul(x - 0.5, y, lr, li, &mr, &mi);
        rr = mr - x + LN_SQRT_2PI + cr;
        ri = mi - y + ci;
        // Beyond a modulus of 1e8 the leading correction 1 / (12z) is under 1e-9 and is lost in
        // the rounding of the main terms.
        if (!(std::sqrt(x * x + y * y) > 1e8)) {
            static const double coef[] = {0.0008417508417508417, -0.0005952380952380953,
                                          0.0007936507936507937, -0.002777777777777778,
                                          0.08333333333333333};
            double zr, zi, wr, wi;
            vb_complex_mul(x, y, x, y, &zr, &zi);
            vb_complex_div(1.0, 0.0, zr, zi, &wr, &wi);
            // Horner evaluation of the Stirling series in 1 / z^2, highest order first and ending
            // with 1/12; the division by z follows the loop.
            double ar = -0.0019175269175269176, ai = 0.0;
            for (double c : coef) {
                double nr, ni;
                vb_complex_mul(ar, ai, wr, wi, &nr, &ni);
                ar = nr + c;
                ai = ni;
            }
            double dr, di;
            vb_complex_div(ar, ai, x, y, &dr, &di);
            rr += dr;
            ri += di;
        }
    }
    if (is_missing(rr) || is_missing(ri) || !std::isfinite(rr) || !std::isfinite(ri)) return;
    *re = rr;
    *im = conj ? -ri : ri;
}
