// The steps of the incomplete gamma ratios that the gamma ratio and the beta
// ratio's gamma step share: the Taylor series for small a and x, and the
// continued fraction for Q.
#include <cmath>

#include "kernel/expr/math/ratio.h"

void mathf_gamma_taylor(double a, double x, double tol, double* p, double* q)
{
    double an = 3.0;
    double c = x;
    double sum = x / (a + 3.0);
    double t;
    do {
        an += 1.0;
        c = -c * (x / an);
        t = c / (a + an);
        sum += t;
    } while (std::fabs(t) > tol);
    double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    double z = a * std::log(x);
    double h = mathf_gam1(a);
    double g = 1.0 + h;
    // Where x^a is near 1, Q is formed from e^z - 1 so that it keeps its
    // digits; elsewhere P is formed directly.
    bool direct = (x < 0.25) ? !(z > -.13394) : !(a < x / 2.59);
    if (direct) {
        double w = std::exp(z);
        *p = w * g * (0.5 + (0.5 - j));
        *q = 0.5 + (0.5 - *p);
        return;
    }
    double l = mathf_rexp(z);
    double w = 0.5 + (0.5 + l);
    *q = (w * j - l) * g - h;
    if (*q < 0.0) {
        *p = 1.0;
        *q = 0.0;
        return;
    }
    *p = 0.5 + (0.5 - *q);
}

double mathf_gamma_fraction(double a, double x, double tol)
{
    double a2nm1 = 1.0, a2n = 1.0;
    double b2nm1 = x, b2n = x + (1.0 - a);
    double c = 1.0;
    double am0, an0;
    do {
        a2nm1 = x * a2n + c * a2nm1;
        b2nm1 = x * b2n + c * b2nm1;
        am0 = a2nm1 / b2nm1;
        c += 1.0;
        double cma = c - a;
        a2n = a2nm1 + cma * a2n;
        b2n = b2nm1 + cma * b2n;
        an0 = a2n / b2n;
    } while (std::fabs(an0 - am0) >= tol * an0);
    return an0;
}
