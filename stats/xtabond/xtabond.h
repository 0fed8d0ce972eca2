// Accumulators of the dynamic-panel (Arellano-Bond) GMM estimator: for every
// panel the instrument matrix Z_i is built from the GMM instruments (one
// lagged value each), the exogenous variables and the extra instruments,
// and the panel's cross products are added to the running sums.
#pragma once

#include <vector>

enum { XTAB_ZV = 1, XTAB_WHW = 2, XTAB_A2 = 3, XTAB_ZW = 4 };
enum { XTAB_RC_INTERNAL = 298 };  // internal failures, after their message

// One run: variables are 1-based numbers.
struct xtab_req {
    int kind;                 // XTAB_*
    int vec;                  // the varlist's first variable (v, y or e)
    int res1;                 // _xtwhw: residual of the two-step form, 0 for none
    int touse, ivar;          // sample marker, panel id
    int imax, tmin, tmax, lags;
    std::vector<int> zvar, zt, zl;  // GMM instruments: variable, period t_k, lag l_k
    std::vector<int> ind, inst;     // exogenous variables, extra instruments
    std::vector<int> w;             // W variables (_xtwhw, _xtzw)
};

// The sums, row-major.
struct xtab_out {
    std::vector<double> zv;   // L x 1
    std::vector<double> ww;   // 1 x nW
    std::vector<double> zh;   // L x 1
    double wHw = 0;
    std::vector<double> A2;   // L x L
    std::vector<double> hz;   // 1 x L, the last panel's Z_i'e_i
    std::vector<double> A;    // L x L
    std::vector<double> zw;   // L x nW
    std::vector<double> zy;   // L x 1
};

// Number of instruments (columns of Z_i) and rows of Z_i.
int xtab_L(const xtab_req* q);
int xtab_R(const xtab_req* q);

// Prints "internal xtabond error: " and the text; returns 298.
int xtab_internal(const char* text);

// Runs the panels 1 .. imax. 0; 298 after its message; or the Break code.
int xtab_run(const xtab_req* q, xtab_out* out);
