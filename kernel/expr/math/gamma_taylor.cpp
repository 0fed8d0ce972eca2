// The incomplete gamma ratios P(a, x) and Q(a, x) for a <= 1 and x < 1.1,
// from the Taylor series of P(a, x)/x^a; the gamma ratio and the beta
// ratio's gamma step both start here.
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
