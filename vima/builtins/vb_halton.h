// Radical inverses of the Halton and Hammersley sequences, shared by
// ghalton() and the GHK simulator.
#pragma once

// The radical inverse of point number k in base b (b >= 2): the base-b digits
// of k mirrored about the radix point. Number 0 (and anything below 1) gives 0.
double halton_radical_inverse(double k, double b);
