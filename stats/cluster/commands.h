// Command handlers of cluster analysis and matrix dissimilarity, and the
// reader of the measure options that they share.
#pragma once

#include <cstdint>

// _cluster [varlist] [if] [in], measure method [engine options]
int clu_cmd_cluster(int);
// _clustermat [if] [in], dmatrix(name) method [engine options]
int clu_cmd_clustermat(int);
// matrix dissimilarity name = [varlist] [if] [in] [, options]; g_tok stands
// after the subcommand word.
int matrix_dissimilarity();

// Hierarchical clustering of the sample of g_parse with a linkage code 1-7:
// by the measure of code over the varlist, or (code 0) by the lower triangle
// of the user matrix matname. Reads idvar(), ordvar(), hgtvar() and phtvar()
// and leaves those variables. 0 or a return code after its message.
int cluster_hier(int code, int linkage, const char* matname, double larg);

// Single linkage of the sample of g_parse in pointer representation by the
// measure of code over the varlist. Reads idvar(), ordvar(), hgtvar(),
// pivar() and lamvar() and leaves those variables. 0 or a return code.
int cluster_dendrogram(int code, double larg);

// K-means or k-medians of the selected observations into k groups, the
// starting centres in the last k observations. Reads generate(), means,
// medians and iterate(). 0 or a return code after its message.
int cluster_kmeans(int code, int k, double larg);

// Reads the measure option of the current command from g_parse (already
// parsed): *code 1-24, *larg the L(#)/Lpower(#) exponent (else 0), *dissim 1
// for a dissimilarity. require: no measure option is an error (else L2).
// check_count: the measures of two or more variables refuse a shorter varlist.
// 0, 198 after its message, or the Break code.
int cluster_measure_parse(int* code, double* larg, bool require, bool check_count, bool* dissim);
