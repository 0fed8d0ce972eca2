// Single-linkage clustering in pointer representation: memory proportional to
// the number of observations, no dissimilarity matrix.
#pragma once

#include <vector>

struct clu_slink {
    std::vector<int> pi;          // pi[k - 1]: the largest item of the cluster k joins (pi(n) = n)
    std::vector<double> lambda;   // lambda[k - 1]: the height of that join ("." for n)
    std::vector<int> order;       // order[s]: the item at position s + 1 of the dendrogram
    std::vector<double> height;   // height[s]: height of the join of positions s + 1 and s + 2
};

// Runs the pointer-representation algorithm over the n items (item k's p
// values at x[(k - 1) * p]) with the measure of code, then the leaf order and
// heights; similarity heights are turned back into similarities. 0, 9391 for
// a code outside 1-24, 9392 for an inconsistent representation, or the
// Break code.
int clu_slink_run(const double* x, int n, int p, int code, double larg, clu_slink* out);
