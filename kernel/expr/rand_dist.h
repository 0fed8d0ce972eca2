// Random-variate generators of the matrix language's statistical built-ins,
// shared with the expression language's rnormal(), rgamma(), rchi2() and the
// others. Each draws from the one process-wide uniform generator
// (kernel/expr/rng.h) and writes count draws to out[0], out[stride], ...
// Parameters outside a generator's domain (missing values included) make
// every draw the system missing value ".".
#pragma once

// Normal with mean and standard deviation sd (sd 0 gives the mean itself).
// The method is chosen by the generator's version code.
void rng_draw_normal(double mean, double sd, int count, double* out, int stride);
// Gamma with shape 0.0001..1e8 and scale above the least normalized double.
void rng_draw_gamma(double shape, double scale, int count, double* out, int stride);
// Beta with shapes a in 0.05..1e5 and b in 0.15..1e5.
void rng_draw_beta(double a, double b, int count, double* out, int stride);
// Student's t with df at least 1 (need not be whole).
void rng_draw_t(double df, int count, double* out, int stride);
// Poisson with mean 1e-6..1e11.
void rng_draw_poisson(double mean, int count, double* out, int stride);
// Binomial: n trials (floored, 1..1e11), success probability p in 1e-8..1-1e-8.
void rng_draw_binomial(double n, double p, int count, double* out, int stride);
// Negative binomial: failures before the n-th success, n 0.1..1e5 (need not
// be whole), p in 0.0001..0.9999.
void rng_draw_nbinomial(double n, double p, int count, double* out, int stride);
// Hypergeometric: marked items in a sample of n drawn without replacement
// from N items of which K are marked (each floored; 1 <= K < N <= 1e6, 1 <= n < N).
void rng_draw_hypergeometric(double N, double K, double n, int count, double* out, int stride);

// One pair of standard normal deviates by the polar method; returns the
// number of tries.
int rng_normal_pair(double out[2]);
// The Stirling remainder ln Gamma(x) - ((x - 1/2) ln x - x + ln(2 pi)/2) for
// x >= 8; "." below 8.
double rng_stirling_tail(double x);
