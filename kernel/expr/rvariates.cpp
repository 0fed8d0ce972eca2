// One draw of a variate generator for the expression evaluator: the
// parameters go to the generator unchanged, which validates them.
#include "kernel/expr/rng.h"
#include "kernel/expr/rand_dist.h"

double expr_rnormal(double mean, double sd)
{
    double x;
    rng_draw_normal(mean, sd, 1, &x, 1);
    return x;
}

double expr_rchi2(double df)
{
    double x;
    rng_draw_gamma(df * 0.5, 2.0, 1, &x, 1);
    return x;
}

double expr_rhypergeometric(double N, double K, double n)
{
    double x;
    rng_draw_hypergeometric(N, K, n, 1, &x, 1);
    return x;
}
