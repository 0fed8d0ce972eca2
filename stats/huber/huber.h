// Huber/White sandwich variance of a linear fit from per-observation scores
// and curvatures, optionally clustered on runs of equal group values.
//
// Work arrays hold doubles with row stride matsize; only the first k x k
// block is used.
#pragma once

#include <cstdint>

struct parse_ctx;

// One sandwich computation: what to read of each observation.
struct huber_input {
    parse_ctx* ctx;        // observation range, if condition and weight expression
    int weighted;          // a weight expression is read (ctx->weight_prog)
    int fweights;          // frequency weights: an unclustered meat term is divided by F
    int32_t e_var;         // score e_i (the residual for linear regression)
    int32_t a_var;         // curvature a_i that weights the bread
    int32_t dep_var;       // dependent variable
    int32_t group_var;     // clustering variable, 0 for none
    int k;                 // coefficients
    const int32_t* x_var;  // per coefficient: its variable, 0 the constant, -1 dropped
    int cons;              // index of the constant among the coefficients, -1 none
};

// What the walk leaves besides the variance.
struct huber_sums {
    double sum_w;      // sum of the weights of the observations used
    double sum_y;      // weighted sum of the dependent variable over the observations used
    double n_used;     // observations used
};

// The sandwich B^-1 M B^-1 into V (k x k, stride matsize, both triangles),
// B = sum a_i F_i x_i x_i' and M = sum over groups of g g' / Wg, g the
// group's sum of F_i e_i x_i; the weighted regressor sums go to xsum (k
// entries). 0, 909, 401 or 402 (a bad weight, after its message), or the
// pending Break code.
int huber_sandwich(const huber_input* in, double* V, double* xsum, huber_sums* sums);

// The numeric tail: bread (lower triangle and diagonal of b, stride) and meat
// (lower triangle of m) into V = B^-1 M B^-1 (stride), the constant's pivot
// (cons, -1 none) swept first. work holds stride x stride doubles. 0, the
// Break code, or 909.
int huber_form(double* b, const double* m, double* V, int k, int cons, double* work);
