// Entries of the system's C math library beyond the standard ones.
#pragma once

using plat_real_fn = double (*)(double);

// The math library's exponential without its error-number wrapper: the
// same routine that exp() calls, giving the same value for every argument,
// but leaving errno alone; exp() itself where the library has no such entry.
plat_real_fn plat_exp_core();
