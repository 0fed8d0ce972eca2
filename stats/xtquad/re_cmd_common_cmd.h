// Option reading shared by the random-effects commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct parse_ctx;
struct re_data;

// Parses "cmd varlist [in], options" with if and weights refused and a
// plain varlist; varlist_required: an empty list is 102. 0 or a code.
int re_parse_line(parse_ctx* ctx, int varlist_required);
// One existing numeric variable of an option, or 0 when absent or wrong.
int re_var_opt(parse_ctx* ctx, const char* name, int min);
// Prints msg in the error class (flushed) and returns code.
int re_fail(const char* msg, int code);
// The 1-row matrix named by b() into out (matsize entries); *k its columns.
// Reports "could not load vector %s" (too large, sparse; also absent with
// absent_as_vector), "could not load matrix %s" (absent) or
// "rowsof(beta) not 1". 0, the name check's code or 198.
int re_load_vector(const char* name, std::vector<double>* out, int* k, int absent_as_vector);
// A coefficient vector must hold one element per coefficient the kernels
// read: 0, or 503 with its standard message.
int re_check_columns(int k, int want);
// The family flags of the line (the ones allowed by mask, RE_* bits 1 << code);
// the number found, the last family in *family.
int re_family_flags(parse_ctx* ctx, unsigned mask, int* family);
// A quadrature size check: q below 1 gives 198, above the number of
// observations 459 "number of quadrature points must be less than or equal
// to number of obs".
int re_quad_check(int q);
// Stores a (rows x cols, row stride stride) as a user matrix with default
// names. 0 or 950.
int re_store_user(const char* name, const double* a, int stride, int rows, int cols);
// With factor-variable terms in the list: refuses them among the ndep
// outcomes, expands the covariates and replaces d's covariate columns
// (d's range and cons set). 0 or a code.
int re_fv_columns(parse_ctx* ctx, int ndep, re_data* d);
// The q-point rule into d: read from observations 1..q of avar and wvar
// when both are given, else computed. 0 or the rule's code.
int re_rule(int q, int avar, int wvar, re_data* d);
