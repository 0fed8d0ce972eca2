// Numeric constants of the kernel: the missing values' boundaries, the
// largest and smallest doubles and floats, machine epsilons. The interpreter
// sets them once at start-up (kern_init_numeric_constants); every floor
// reads them.
#pragma once

extern float kern_missing_float;    // 2^127
extern double kern_missing_dot;     // 2^1023
extern double kern_missing_z;       // largest missing value .z
extern double kern_reader_threshold;  // 2^333
extern double kern_max_double;      // largest double below the missing values
extern double kern_min_double;      // its negative
extern double kern_most_negative;   // the most negative double
extern double kern_min_normal;      // 2^-1022
extern double kern_epsdouble;       // 2^-52
extern double kern_above_half_min;  // the double just above 2^-1023
extern double kern_maxfloat;        // c(maxfloat)
extern double kern_minfloat;        // c(minfloat)
extern double kern_epsfloat;        // c(epsfloat)
extern double kern_two_pi;          // 2 pi
extern double kern_ln_two_pi;       // its natural logarithm
