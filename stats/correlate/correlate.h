// correlate: the correlation or covariance matrix of a list of variables,
// its display in panels of columns and the r() results.
#pragma once

#include <string>
#include <vector>

struct parse_ctx;

// Turns the accumulated deviations in m (row stride; [0][0] N, [j][k] for
// 1 <= k <= j <= K the sums of cross products about the means) into
// covariances D / (N - 1) or, with corr, correlations: the lower triangle
// is filled, the diagonal holds 1 (missing for a variable without variance
// when it is a correlation) and a correlation with a zero product of
// standard deviations is missing.
void correlate_matrix(double* m, int stride, int K, int corr);

// The labels of one variable (or coefficient) of the matrix.
struct correlate_label {
    std::string name;  // variable or coefficient name
    std::string op;    // time-series operator part with its dot ("L2."), empty without
    std::string eq;    // equation name, empty without
};

// Prints the lower triangle of m (indices 1..K) in panels of columns: all
// columns in one panel with wrap, else as many as the line width holds.
// Columns show their equations and operators above their names when any
// label has one. 0 or the Break code.
int correlate_display(const double* m, int stride, const std::vector<correlate_label>& labels, int corr,
                      int wrap, int linesize);

// The command's work after parsing: accumulation, results and display.
int correlate_run(parse_ctx* ctx, int covariance, int wrap, int means, int format);

// The correlations (or covariances) of the current estimates' coefficients:
// their variance matrix, shown and saved as r(C). 0, 301 without
// estimates, 908 without a variance matrix, 950, or the Break code.
int correlate_coef(int covariance, int wrap);
