// Generalized estimating equations: the fitting pass that accumulates one
// Gauss-Newton update (or the two factors of the sandwich variance) over the
// panels of the data, the pair moments of the residuals from which the
// working correlation is re-estimated, and the working correlation matrix.
//
// Panels are maximal runs of consecutive observations with equal values of
// the panel variable; time positions (t()) are 1 ... n.
#pragma once

#include <cstdint>

struct parse_ctx;

// Link functions.
enum { GEE_LINK_LOG = 1, GEE_LINK_LOGIT = 2, GEE_LINK_RECIP = 3, GEE_LINK_PROBIT = 4,
       GEE_LINK_IDENTITY = 5, GEE_LINK_CLOGLOG = 6, GEE_LINK_NBINOM = 7, GEE_LINK_POWER = 8,
       GEE_LINK_OPOWER = 9 };
// Families; 0 for an unknown name.
enum { GEE_FAM_POISS = 1, GEE_FAM_BINOM = 2, GEE_FAM_GAMMA = 3, GEE_FAM_GAUSS = 4,
       GEE_FAM_NBINOM = 5, GEE_FAM_IGAUSS = 6 };
// Working-correlation structures; 0 for an unknown name.
enum { GEE_CORR_INDEP = 1, GEE_CORR_EXCHAN = 2, GEE_CORR_STATM = 3, GEE_CORR_ARM = 4,
       GEE_CORR_NONST = 5, GEE_CORR_UNSTR = 6, GEE_CORR_FIXED = 7 };

enum { GEE_RC_BAD_TIME = 9651 };  // a time position outside 1 ... n or taken twice (no message)

// Codes of the names (exact, case-sensitive); any other link is the identity.
int gee_link_code(const char* name);
int gee_family_code(const char* name);
int gee_corr_code(const char* name);

// The link step of one observation: mean mu and derivative D = dmu/deta
// from the linear predictor eta and trials N, and the score factor c. false
// when a tested value is missing or not finite (the fit is diverging).
bool gee_link(int link, int family, double eta, double N, double alpha, double power, double* mu,
              double* D, double* c);
// The variance of the family at mean mu (trials N, parameter alpha).
double gee_variance(int family, double mu, double N, double alpha);

// One fitting pass: its inputs and what it accumulates.
struct gee_pass {
    parse_ctx* ctx;       // the design columns (ctx->fv expanded, or the varlist)
    int k;                // design columns
    int constant;         // a constant column follows them
    int a;                // k + constant
    int n;                // largest panel size
    int32_t mean_var;     // linear predictor in, fitted mean out
    int32_t trials_var;   // binomial denominator
    int32_t weight_var;   // weights
    int32_t y_var;        // response
    int32_t score_var;    // score out, 0 none
    int32_t panel_var;    // panels
    int32_t time_var;     // time positions, 0 none
    int link, family, corr;
    double alpha;         // negative-binomial parameter
    double power;         // power of the power and odds-power links
    int dispersion;       // phi() given: the sandwich factors and the Pearson sum
    int robust, fwt;      // the flags of the dispersion mode
    double phi;           // running dispersion sum
    const double* b1;     // 1 x a coefficients
    const double* R;      // n x n working correlation, row-major
    double* xx;           // a x a, stride a: (j, l) formed for l >= j
    double* xy;           // a (ordinary) or a x a (dispersion), stride a
};

// Walks every panel of the data. 0, 134 (panel longer than n, after its
// message), 430 ("estimates diverging"), 9651, 909, or the Break code.
int gee_fit_panels(gee_pass* p);

// The pair moments of the residuals for one structure (2 ... 6).
struct gee_moments {
    int32_t e_var;        // residuals
    int32_t w_var;        // per-panel multiplier, read at each panel's first observation
    int32_t panel_var;    // panels
    int32_t time_var;     // time positions (structures 5 and 6)
    int corr;             // structure
    int b;                // lags summed (structures 3 and 4)
    int n;                // time positions
    int fixsing;          // the w-weighted sums
    double scalar;        // out, structure 2: the sum
    double* out;          // out: n lag sums (3, 4) or n x n, stride n (5, 6)
};

// 0, 9651 for a time position outside 1 ... n, or the Break code.
int gee_pair_moments(gee_moments* m);

// Fills the n x n working correlation R (row-major, stride n) from the
// exchangeable rho or the parameter matrix A (ra x ca, row-major) for
// structures 1 ... 6; b is the lag bound of statm and nonst.
void gee_fill_corr(int corr, int n, int b, double rho, const double* A, int ca, double* R);
