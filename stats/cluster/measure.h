// The (dis)similarity measures of cluster analysis and matrix dissimilarity:
// their codes, which of them are similarities, and the matching coefficients
// of binary data computed from the four cells of the agreement table.
//
// A measure travels as its code (1-24) and the L argument, the exponent of
// L(#) and Lpower(#) (0 for every other measure).
#pragma once

enum cluster_measure_code {
    CLU_KULCZYNSKI = 1,
    CLU_ANDERBERG = 2,
    CLU_HAMANN = 3,
    CLU_MATCHING = 4,
    CLU_JACCARD = 5,
    CLU_RUSSELL = 6,
    CLU_DICE = 7,
    CLU_ANTIDICE = 8,
    CLU_ROGERS = 9,
    CLU_SNEATH = 10,
    CLU_OCHIAI = 11,
    CLU_YULE = 12,
    CLU_GOWER2 = 13,
    CLU_PEARSON = 14,
    CLU_CORRELATION = 15,
    CLU_ANGLE = 16,
    CLU_LROOT = 17,     // L(#): (sum |d|^q)^(1/q)
    CLU_LPOWER = 18,    // Lpower(#): sum |d|^q
    CLU_L1 = 19,
    CLU_L2 = 20,
    CLU_L2SQUARED = 21,
    CLU_LINFINITY = 22,
    CLU_CANBERRA = 23,
    CLU_GOWER = 24,
    CLU_MEASURE_MAX = 24
};

// Codes 1-14: the matching coefficients of binary (or proportion) data.
inline bool clu_is_binary(int code) { return code >= CLU_KULCZYNSKI && code <= CLU_PEARSON; }
// Codes 1-16 are similarities (larger means more alike); 17-24 dissimilarities.
inline bool clu_is_similarity(int code) { return code >= 1 && code <= CLU_ANGLE; }

// The binary coefficient of a code 1-14 from the cells a (both present),
// b (first present only), c (second present only), d (both absent) and
// p = a + b + c + d. The special cases that keep every division defined are
// tested first, in a fixed order, as exact comparisons.
double clu_binary_coef(int code, double a, double b, double c, double d, double p);

// Prints one line in the error class and returns rc.
int clu_error(const char* text, int rc);
