// The kernel's numeric constants, set by the interpreter at start-up.
#include "kernel/base/numconst.h"

float kern_missing_float;
double kern_missing_dot, kern_missing_z, kern_reader_threshold, kern_max_double, kern_min_double,
    kern_most_negative, kern_min_normal, kern_epsdouble, kern_above_half_min, kern_maxfloat,
    kern_minfloat, kern_epsfloat, kern_two_pi, kern_ln_two_pi;
