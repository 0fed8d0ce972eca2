// Hierarchical agglomerative clustering over a packed triangle of
// dissimilarities, with seven linkages, and the dendrogram that the cluster
// commands leave in variables: the leaf order, the height of each join and,
// when the heights are not monotone, the number of each merge.
#pragma once

#include <cstdint>
#include <vector>

// Linkage codes.
enum { CLU_LINK_AVERAGE = 1, CLU_LINK_COMPLETE = 2, CLU_LINK_SINGLE = 3, CLU_LINK_MEDIAN = 4,
       CLU_LINK_WAVERAGE = 5, CLU_LINK_CENTROID = 6, CLU_LINK_WARDS = 7 };

// Index of the pair (i, j), 1 <= j < i <= n, in the packed triangle (element
// 0 unused).
inline int64_t clu_tri(int64_t i, int64_t j) { return (i - 1) * (i - 2) / 2 + j; }
// Doubles of the triangle of n items: 1 + n(n-1)/2.
inline int64_t clu_tri_size(int64_t n) { return 1 + n * (n - 1) / 2; }

// Fills the triangle with the dissimilarity of code between every pair of the
// n items (item k's p values at x[k * p]); a similarity s is stored as 1 - s.
// Missing values take part as the numbers they are stored as. 0, 9385 for a
// code outside 1-24, or the Break code.
int clu_matrix_fill(const double* x, int n, int p, int code, double larg, double* tri);

// Gower's per-variable tables over the sample: binary flags, and the
// maximum and minimum of the other variables (missing values included).
struct clu_gower {
    std::vector<unsigned char> binary;  // per variable: only 0, 1 and missing values
    std::vector<double> hi, lo;         // per variable: its maximum and minimum
};
void clu_gower_tables(const double* x, int n, int p, clu_gower* g);

// The dissimilarity of code between two observations' rows as the cluster
// commands use it (a similarity s as 1 - s); without root, L2 and L(#) give
// the sum of powers (the same order, cheaper). g: Gower's tables (code 24).
double clu_pair_dissim(int code, const double* xi, const double* xj, int p, double larg,
                       const clu_gower* g, bool root);

// The result of an agglomeration over n items.
struct clu_dendrogram {
    std::vector<int> order;       // order[s]: the item (1-based) at position s + 1
    std::vector<double> height;   // height[s]: height of the join of positions s + 1 and s + 2
    std::vector<int> step;        // step[s]: the number of that merge (1..n-1)
    bool reversal = false;        // some merge was lower than the one before it
};

// Merges the closest pair of clusters n - 1 times (ties: smallest i, then
// smallest j), updating the triangle by the linkage's rule. 0, 504 after its
// message when no pair below "." is left, 9400 for a linkage outside 1-7, or
// the Break code.
int clu_agglomerate(double* tri, int n, int linkage, clu_dendrogram* out);
