// Sample information of stripes: the means and sums of weights of a
// coefficient stripe's elements over the estimation sample, the rebuild of a
// factor-variable list from a stripe's elements that computes them, and the
// test whether any stripe exists at all.
#pragma once

struct matrix_stripe;
struct parse_ctx;
struct fv_varlist;

// Builds the sample information of a stripe over the sample (range,
// if-condition, weights) of ctx: every element's mean and sum of weights,
// the level means and sums of weights of interaction components, the
// stripe's observations and sum of weights; state 2. A stripe in state 2 is
// left alone; one without factor terms only gets state 2. The factor-variable
// objects of level 0 (ctx->fv among them) are released before and after. 0,
// or the code of finalization, rebuild or scan; 198 when the number of
// columns differs from the capacity; 503 for a cell beyond its term's cells.
int stripe_build_info(parse_ctx* ctx, matrix_stripe* s);
// stripe_build_info on the current estimates' "colnames" for the result
// classes that carry it (0, 1, 3 to 8); 0 without doing anything otherwise
// or when "colnames" is absent.
int stripe_colnames_build_info(parse_ctx* ctx);

// Copies the statistics of a rebuilt list (one column per element, in
// order) into the stripe: steps 6 to 8 of stripe_build_info without the
// scan. 0, 198 (column count) or 503 (level or cell out of range), each
// after its standard message.
int stripe_info_from_fv(matrix_stripe* s, const fv_varlist* list);

// A factor-variable list (level 0, state 4) whose columns are, one to one
// and in order, the elements of equations [first_eq, end_eq) of the stripe
// (0-based; end_eq below 0 or beyond the equations: to the last; first_eq
// below 0 or not below end_eq: 0; a stripe without equations is one). Every
// distinct term is listed once; factor levels and interaction cells are the
// ones the elements name, with the stripe's means and sums of weights.
// lenient: unknown variables become variable -1 (columns of 0) instead of
// 111; use_omitted: the elements' omitted marks are carried over. *has_ops
// (may be null) is set when an element has time-series operators. On
// failure *out is null and the partial list is freed: 111, 103 ("too many
// terms in interaction"), 198 (an element kind the list cannot hold), 171,
// 950, or an operator parser's code.
int fv_varlist_from_stripe(int end_eq, matrix_stripe* s, int first_eq, int lenient,
                           int use_omitted, fv_varlist** out, int* has_ops);
// Sample statistics of ctx->fv over the sample and weights of ctx, keeping
// its levels and cells: observations, sum of weights, continuous means,
// factor level shares and sums of weights, cell means and sums of weights.
// A continuous mean is taken over the observations where the variable is not
// missing (missing when there are none); shares and cell means are over the
// whole sample's weight, as column means are. State 4 afterwards (a list
// with expanded columns keeps state 5). 0 without a list, 172 for a list not
// yet parsed, 402/401 for negative or fractional frequency weights, or the
// pending Break code.
int fv_varlist_stats(parse_ctx* ctx);
