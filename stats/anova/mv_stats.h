// The four multivariate test statistics of manova (Wilks' lambda, Pillai's
// trace, the Lawley-Hotelling trace and Roy's largest root) with their F
// approximations, computed from the eigenvalues of E^-1 H and stored as two
// named matrices.
#pragma once

// Rows of the statistics matrix and its columns (0-based).
enum { MV_WILKS = 0, MV_PILLAI = 1, MV_LAWLEY = 2, MV_ROY = 3, MV_STAT_ROWS = 4 };
enum { MV_STATISTIC = 0, MV_F = 1, MV_DF1 = 2, MV_DF2 = 3, MV_PVALUE = 4, MV_EXACT = 5,
       MV_STAT_COLS = 6 };

// The figures of one test, as they go into the matrices.
struct mv_result {
    double stat[MV_STAT_ROWS][MV_STAT_COLS];  // rows Wilks..Roy, columns statistic..exact
    double s, m, n;                           // the auxiliary parameters
};

// Computes the statistics from eig[0..count-1] (eigenvalues of E^-1 H in
// decreasing order, count of them above the tolerance), the hypothesis
// degrees of freedom q, the rank p of the error matrix and the error degrees
// of freedom ve. eig[0] is Roy's root whatever count is. 0, the pending
// Break code (the sums reached so far are in *out), or
// RC_INTERNAL_MV_NO_ROOT when eig[0] is not positive.
int mv_stats_compute(const double* eig, int count, double q, double p, double ve, mv_result* out);

// manova_stats: mv_stats_compute, then the 4 x 6 matrix stat_name (rows
// Wilks Pillai Lawley Roy; columns statistic F df1 df2 pvalue exact) and the
// 3 x 1 matrix aux_name (rows s m n; column value) replace any matrices of
// those names in the values kind ns. Leaves the estimation-internal
// namespace current. 0, RC_INTERNAL_MV_NO_ROOT (nothing created), 950, or
// the pending Break code.
int manova_stats(int ns, const char* stat_name, const char* aux_name, const double* eig,
                 int count, double q, double p, double ve);
