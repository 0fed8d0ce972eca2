// The compensated sum of the quad built-ins (vb_sum.cpp), shared with the
// cross products of deviations.
#pragma once

// A sum carried as two doubles: hi the plain running sum, lo the rounding
// errors of its additions; the value is hi + lo.
struct vb_quad_sum {
    double hi;  // plain running sum
    double lo;  // collected rounding errors
};

// Adds x: hi += x, and the exact rounding error of that addition to lo.
void vb_quad_add(vb_quad_sum* s, double x);
