// K-means and k-medians partitions: every observation goes to its nearest
// centre, each centre becomes the mean, the proportion of nonzero values
// (binary measures) or the median of its members, until no observation moves
// or the pass limit is reached.
#pragma once

#include <vector>

struct kmeans_input {
    const double* x;   // observation r's p values at x[r * p], r = 0..n-1
    int n;             // observations
    int p;             // clustering variables
    int k;             // groups
    int code;          // measure code 1-24
    double larg;       // exponent of L(#) and Lpower(#)
    bool medians;      // centres are medians (else means or proportions)
    int iterate;       // largest number of passes
};

// The distance of an observation to a centre in a form that keeps the order
// of the measure's dissimilarity (no roots; similarities as 1 - s, or 2 and
// 4 times that for Kulczynski and Anderberg). Centres may hold fractions for
// the binary measures. range/binary: Gower's per-variable tables.
double kmeans_distance(int code, const double* x, const double* z, int p, double larg,
                       const std::vector<double>& range, const std::vector<unsigned char>& binary);

// Runs the passes from the starting centres (k rows of p values, updated in
// place, kept in doubles throughout); group[r] receives 1..k. 0, 198 after
// "not enough unique observations", 9389 for a code outside 1-24, or the
// Break code.
int kmeans_run(const kmeans_input* in, std::vector<double>* centres, std::vector<int>* group);
