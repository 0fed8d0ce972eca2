// Neumaier's compensated sum, shared by the distribution routines that add
// long series of terms of mixed size.
#pragma once

#include <cmath>

struct comp_sum {
    double s = 0;  // the running sum
    double c = 0;  // the accumulated low-order remainders
    void add(double u)
    {
        double t = s + u;
        if (std::fabs(s) >= std::fabs(u))
            c += (s - t) + u;
        else
            c += (u - t) + s;
        s = t;
    }
    double value() const { return s + c; }
};
