// Services the multinomial and ordered models share: outcome names, the
// estimation-internal matrices and e() rows of outcome values.
#pragma once

#include <string>
#include <vector>

// The name of outcome i (an index into "_bv"): its value label from "_bn"
// when not empty, else the value formatted %8.0g without leading blanks.
std::string logit_outcome_name(int i);
// Stores rows x cols of a (row stride) as an estimation-internal matrix.
// 0 or 950.
int logit_store_est(const char* name, int storage, const double* a, int stride, int rows, int cols);
// e(name) = the values as a 1 x n row with default names. 0 or 950.
int logit_post_e_row(const char* name, const std::vector<double>& values);
