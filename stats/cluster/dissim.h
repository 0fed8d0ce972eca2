// The matrix of pairwise (dis)similarities of n items over p attributes by
// one of the 24 measures: the engine of matrix dissimilarity. Items are
// observations (attributes: the variables) or variables (attributes: the
// observations); the command gathers the values into an item-major array.
#pragma once

#include <cstdint>
#include <vector>

// Similarity-to-dissimilarity conversions.
enum { DISSIM_CONV_NONE = 0, DISSIM_CONV_ONEMINUS = 1, DISSIM_CONV_STANDARD = 2 };

struct dissim_input {
    const double* x;   // item i, attribute t at x[i * p + t]
    int n;             // items
    int p;             // attributes
    bool obs_items;    // items are observations (the Gower binary test is per attribute)
    bool proportions;  // binary coefficients read the values as proportions
    double larg;       // exponent of L(#) and Lpower(#)
    int conv;          // DISSIM_CONV_*, applied to similarities only
};

// Fills out (n x n, row-major, symmetric) with the measure of code between
// every pair of items, converted as asked. Gower alone accepts missing values
// (a pair with no attribute present in both is "."). 0, 198 after its
// message for an L exponent below 1, 9384 for a code outside 1-24, or the
// Break code.
int dissim_compute(const dissim_input* in, int code, std::vector<double>* out);

// A label cleaned for a matrix stripe: at most 32 characters, blanks to "_",
// "." to "," and ":" to ";".
void dissim_label_clean(char* text);
