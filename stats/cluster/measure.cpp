// Matching coefficients of binary data and the measures' shared helpers.
#include "stats/cluster/measure.h"

#include <cmath>

#include "kernel/output/output.h"

// Turns the four agreement cells into one coefficient, after forming the row and column totals
// that several formulas share. Where a formula has guards, they run before its division and the
// first one that holds decides, so their order is part of the result. The error helper at the end
// prints a line and hands its code back, which lets the option parser refuse in a single return
// statement.
double clu_binary_coef(int code, double a, double b, double c, double d, double p)
{
    const double ab = a + b, ac = a + c, bd = b + d, cd = c + d;
    switch (code) {
    case CLU_KULCZYNSKI:
        if (ab + ac == 0) return 1;
        if (a == 0) return 0;
        return 0.5 * (a / ab + a / ac);
    case CLU_ANDERBERG:
        if (a + d == p) return 1;
        if (ab == 0 || ac == 0 || ab == p || ac == p) return 0;
        return 0.25 * (a / ab + a / ac + d / cd + d / bd);
    case CLU_HAMANN:
        return 2 * ((a + d) / p) - 1;
    case CLU_MATCHING:
        return (a + d) / p;
    case CLU_JACCARD:
        if (d == p) return 1;
        return a / (p - d);
    case CLU_RUSSELL:
        return a / p;
    case CLU_DICE:
        if (d == p) return 1;
        return 2 * a / (p + a - d);
    case CLU_ANTIDICE:
        if (d == p) return 1;
        return a / (2 * (p - d) - a);
    case CLU_ROGERS: {
        const double u = a + d;
        return u / (2 * p - u);
    }
    case CLU_SNEATH: {
        const double u = a + d;
        return 2 * u / (p + u);
    }
    case CLU_OCHIAI:
        if (ab + ac == 0) return 1;
        if (a == 0) return 0;
        return a / std::sqrt(ab * ac);
    case CLU_YULE:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        // Also catches 0/0: a = 3, b = 2, c = d = 0 makes both products 0.
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / (a * d + b * c);
    case CLU_GOWER2:
        if (a + d == p) return 1;
        if (a * d == 0) return 0;
        return a * d / std::sqrt(ab * ac * bd * cd);
    case CLU_PEARSON:
        if (b + c == 0) return 1;
        if (a + d == 0) return -1;
        // Past this test no total is 0, since an empty row or column makes both products 0.
        if (a * d - b * c == 0) return 0;
        return (a * d - b * c) / std::sqrt(ab * ac * bd * cd);
    default:
        return 0;
    }
}

int clu_error(const char* text, int rc)
{
    out_print_error(text);
    out_newline();
    return rc;
}
