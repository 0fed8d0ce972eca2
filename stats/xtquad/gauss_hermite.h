// The n-point Gauss-Hermite rule for the weight function exp(-x^2): the
// roots of the Hermite polynomial of degree n by Newton's method, largest
// first, and their weights (summing to the square root of pi).
#pragma once

#include <vector>

enum { GH_RC_NO_CONVERGENCE = 801 };  // a root needed more than 20 Newton steps

// Refines the root guess *z of the degree-n polynomial; *w receives its
// weight. 0; 801 after 20 iterations without convergence (z and w left);
// or the Break code.
int gauss_hermite_root(int n, double* z, double* w);

// The rule into x and w (n entries each, x decreasing). 0, 801 or the
// Break code; the roots finished before a failure stay.
int gauss_hermite_rule(int n, std::vector<double>& x, std::vector<double>& w);

// The rule into observations 1..n of the node and weight variables
// (1-based variable numbers); other observations are left as they are.
int gauss_hermite(int n, int node_var, int weight_var);
