// Derived sersets: median bands and natural cubic splines computed from two
// variables of the current serset into a new current serset of two float
// variables (y first, then x).
#pragma once

// Options of the median bands.
struct xmedian_opts {
    bool logx, logy;  // take logarithms of x, of y
    double xmin;      // lower end of the band range (. : the serset's minimum of x)
    double xmax;      // upper end (. : the serset's maximum of x)
    int bands;        // number of bands, 1 to 200
};

// Median bands of variables y and x (w the weight variable, -1 for none) of
// the current serset: 0, or a return code after its message (Break, 1001).
int ser_create_xmedians(int y, int x, int w, const xmedian_opts& o);
// The natural cubic spline through the (x, y) points of the current serset
// with n points between neighbouring knots: 0 or a return code.
int ser_create_cspline(int y, int x, int n);
