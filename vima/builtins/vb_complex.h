// Complex elementary functions of Vima: the product, quotient and power the
// operators use, and the exponential, logarithm, square root, sine, cosine,
// tangent, hyperbolic sine and cosine and log-gamma the scalar built-ins
// apply to complex elements. Each takes the parts of its argument(s), real
// first, and writes the result's real and imaginary parts. They never fail:
// a missing input, an overflow or a pole gives "." in both parts.
#pragma once

void vb_complex_mul(double re1, double im1, double re2, double im2, double* re, double* im);
void vb_complex_div(double re1, double im1, double re2, double im2, double* re, double* im);
// Principal value of z1^z2. A zero base gives 0 when the real part of the
// exponent is positive, 1 for a zero exponent, and "." otherwise.
void vb_complex_pow(double re1, double im1, double re2, double im2, double* re, double* im);
void vb_complex_exp(double a, double b, double* re, double* im);
void vb_complex_log(double a, double b, double* re, double* im);
void vb_complex_sqrt(double a, double b, double* re, double* im);
// Sine (sine set) or cosine.
void vb_complex_sincos(int sine, double a, double b, double* re, double* im);
void vb_complex_sin(double a, double b, double* re, double* im);
void vb_complex_cos(double a, double b, double* re, double* im);
void vb_complex_tan(double a, double b, double* re, double* im);
void vb_complex_sinh(double a, double b, double* re, double* im);
void vb_complex_cosh(double a, double b, double* re, double* im);
void vb_complex_lngamma(double a, double b, double* re, double* im);
