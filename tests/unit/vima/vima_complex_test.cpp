// Tests of the complex elementary functions: the exact cases at whole
// multiples of pi/2 and on the branch cut, missing inputs and poles, the
// zero base of the power, and agreement with numpy / scipy at fixed and
// pseudo-random points (vima_ops_table.inc).
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/base/missing.h"
#include "tests/unit/vima/vima_ops_table.h"
#include "vima/builtins/vb_complex.h"

namespace {

// The tests compare results with this value through EXPECT_EQ, so the missing value has to equal
// itself, which a NaN would not.
const double DOT = MISSING_DOT;
const double PI = 3.141592653589793;

typedef void (*unary_fn)(double, double, double*, double*);
// The fn field of the reference table is an index into this array, and index 8 also selects the
// looser tolerance for lngamma. Reordering or inserting entries would pair table rows with the
// wrong function, and kFnNames has to keep the same order or failures are reported under the wrong
// name.
const unary_fn kFns[] = {vb_complex_exp, vb_complex_log, vb_complex_sqrt, vb_complex_sin, vb_complex_cos,
                         vb_complex_tan, vb_complex_sinh, vb_complex_cosh, vb_complex_lngamma};
const char* const kFnNames[] = {"exp", "log", "sqrt", "sin", "cos", "tan", "sinh", "cosh", "lngamma"};

struct Exact {
    const char* what;
    unary_fn f;
    double a, b, re, im;
};

}  // namespace

TEST(VimaComplex, ExactCases)
{
    // PI is only the nearest double to pi, so a plain cos(PI / 2) gives about 6e-17 rather than 0;
    // the expected values here demand the exact result. In the two ln(-1) rows the sign of the
    // zero imaginary part picks the side of the branch cut, so 0.0 gives PI and -0.0 gives -PI. In
    // the overflow row e^710 is about 2.2e308, above the double limit of about 1.8e308, and both
    // parts become missing even though 2.2e308 * cos(1) alone would fit.
    const Exact cases[] = {
        {"e^(i pi/2)", vb_complex_exp, 0, PI / 2, 0, 1},
        {"e^(i pi)", vb_complex_exp, 0, PI, -1, 0},
        {"e^(3 i pi/2)", vb_complex_exp, 0, 3 * PI / 2, 0, -1},
        {"e^(1 + 2 pi i)", vb_complex_exp, 1, 2 * PI, std::exp(1.0), 0},
        {"ln(-1 + 0i)", vb_complex_log, -1, 0.0, 0, PI},
        {"ln(-1 - 0i)", vb_complex_log, -1, -0.0, 0, -PI},
        {"ln(0 + 0i)", vb_complex_log, 0, 0, DOT, DOT},
        {"ln(. + 0i)", vb_complex_log, DOT, 0, DOT, DOT},
        {"sqrt(0 + 0i)", vb_complex_sqrt, 0, 0, 0, 0},
        {"sqrt(4)", vb_complex_sqrt, 4, 0, 2, 0},
        {"exp overflow", vb_complex_exp, 710, 1, DOT, DOT},
        {"sin with |b| > 709", vb_complex_sin, 1, 710, DOT, DOT},
        {"lngamma pole at -20", vb_complex_lngamma, -20, 0, DOT, DOT},
        {"lngamma pole at 0", vb_complex_lngamma, 0, 0, DOT, DOT},
        {"lngamma(1) = 0", vb_complex_lngamma, 1, 0, 0, 0},
    };
    for (const Exact& c : cases) {
        double re, im;
        c.f(c.a, c.b, &re, &im);
        // The row is picked out by its label text, since only this real part is allowed a rounding
        // error. If the label changes in the table but not here, the row falls through to the
        // exact comparison below.
        if (c.what == std::string("lngamma(1) = 0")) {
            EXPECT_NEAR(re, 0, 1e-14) << c.what;
            EXPECT_EQ(im, 0) << c.what;
            continue;
        }
        // EXPECT_EQ uses ==, under which 0.0 and -0.0 are equal, so the sign of a zero result is
        // not checked.
        EXPECT_EQ(re, c.re) << c.what;
        EXPECT_EQ(im, c.im) << c.what;
    }
    // sqrt(-4 + 0i): the real part exactly 0.
    double re, im;
    // Kept out of the table because the two parts need different checks: the imaginary part may be
    // off by rounding, the real part may not.
    vb_complex_sqrt(-4, 0, &re, &im);
    EXPECT_EQ(re, 0.0);
    EXPECT_NEAR(im, 2.0, 1e-15);
}

TEST(VimaComplex, ProductQuotientAndPower)
{
    // The first row works out as 3 + 8 = 11 and 6 - 4 = 2. One missing part makes both parts of
    // the result missing, and so does overflow: 1e200 * 1e200 would be 1e400, and 1e308 / 1e-308
    // would be 1e616. A zero exponent gives 1 even for a zero base.
    struct Case {
        const char* what;
        void (*f)(double, double, double, double, double*, double*);
        double a, b, c, d, re, im;
    } cases[] = {
        {"(1+2i)(3-4i)", vb_complex_mul, 1, 2, 3, -4, 11, 2},
        {"missing factor", vb_complex_mul, 1, DOT, 3, -4, DOT, DOT},
        {"overflowing product", vb_complex_mul, 1e200, 1e200, 1e200, 0, DOT, DOT},
        {"(1+2i)/(0+0i)", vb_complex_div, 1, 2, 0, 0, DOT, DOT},
        {"overflowing quotient", vb_complex_div, 1e308, 1e308, 1e-308, 0, DOT, DOT},
        {"(0+1i)^2", vb_complex_pow, 0, 1, 2, 0, -1, 0},
        {"z^0", vb_complex_pow, 3, -7, 0, 0, 1, 0},
        {"0^0", vb_complex_pow, 0, 0, 0, 0, 1, 0},
        {"missing base", vb_complex_pow, DOT, 0, 2, 0, DOT, DOT},
        // A zero base: 0 when the real part of the exponent is positive, else ".".
        {"0^(2+3i)", vb_complex_pow, 0, 0, 2, 3, 0, 0},
        {"0^(-1)", vb_complex_pow, 0, 0, -1, 0, DOT, DOT},
        {"0^(0+1i)", vb_complex_pow, 0, 0, 0, 1, DOT, DOT},
        {"0^(-2+1i)", vb_complex_pow, 0, 0, -2, 1, DOT, DOT},
    };
    for (const auto& c : cases) {
        double re, im;
        c.f(c.a, c.b, c.c, c.d, &re, &im);
        EXPECT_EQ(re, c.re) << c.what;
        EXPECT_EQ(im, c.im) << c.what;
    }
    double re, im;
    // The principal cube root is wanted, not the real root -2: -8 has modulus 8 and angle pi, so
    // the result has modulus 2 and angle pi/3, which is 1 + sqrt(3)i.
    vb_complex_pow(-8, 0, 1.0 / 3, 0, &re, &im);
    EXPECT_NEAR(re, 1.0, 1e-15);
    EXPECT_NEAR(im, std::sqrt(3.0), 1e-15);
}

namespace {
// Distance of (re, im) from the reference relative to its modulus (at least 1).
double rel_err(double re, double im, double wre, double wim)
{
    double scale = std::hypot(wre, wim);
    // Below modulus 1 the error is absolute, which also avoids dividing by zero when the reference
    // is 0. For a reference of 3 + 4i the scale is 5, so a distance of 5e-14 counts as 1e-14.
    if (scale < 1) scale = 1;
    return std::hypot(re - wre, im - wim) / scale;
}
}  // namespace

TEST(VimaComplex, ElementaryFunctionsMatchTheReference)
{
    for (const complex_fn_case& c : kComplexFns) {
        double re, im;
        kFns[c.fn](c.a, c.b, &re, &im);
        double tol = c.fn == 8 ? 1e-12 : 1e-14;
        EXPECT_LT(rel_err(re, im, c.re, c.im), tol)
            << kFnNames[c.fn] << "(" << c.a << ", " << c.b << ") = " << re << ", " << im << " want " << c.re
            << ", " << c.im;
    }
    for (const complex_pair_case& c : kComplexPairs) {
        // Layout of v: 0 to 3 hold the two operands as real and imaginary parts, 4 and 5 the
        // product, 6 and 7 the quotient, 8 and 9 the power.
        const double* v = c.v;
        double re, im;
        vb_complex_mul(v[0], v[1], v[2], v[3], &re, &im);
        EXPECT_LT(rel_err(re, im, v[4], v[5]), 1e-15) << "mul " << v[0] << " " << v[1];
        vb_complex_div(v[0], v[1], v[2], v[3], &re, &im);
        EXPECT_LT(rel_err(re, im, v[6], v[7]), 1e-15) << "div " << v[0] << " " << v[1];
        vb_complex_pow(v[0], v[1], v[2], v[3], &re, &im);
        EXPECT_LT(rel_err(re, im, v[8], v[9]), 1e-14) << "pow " << v[0] << " " << v[1];
    }
}
