// Random-intercept panel models: the per-observation log terms of the six
// families, the panel integrand in the random effect u with its first two
// derivatives (adaptive quadrature), the panel likelihoods integrated by
// Gauss-Hermite quadrature with their exact derivatives, the closed-form
// Gaussian panel likelihood and the search for a starting random-effect
// share rho.
//
// A panel is a maximal run of adjacent observations with one panel
// identifier. Observation data are held in arrays indexed by observation
// number (1-based, entry 0 unused), filled by the command from the dataset.
#pragma once

#include <cstdint>
#include <vector>

// Family codes of the random-effects commands.
enum { RE_PROBIT = 1, RE_LOGIT = 2, RE_CLOGLOG = 3, RE_POISSON = 4, RE_REGRESS = 5, RE_INTREG = 6 };

constexpr double RE_LIK_FLOOR = 1e-307;  // lowest panel likelihood accepted
constexpr double RE_EXP_GUARD = 709;     // exp above: missing; below minus this: 0

// The data of one command over the dataset's observations.
struct re_data {
    int family;                // RE_* code
    int k;                     // coefficients of the linear predictor (covariates + constant)
    int ncov;                  // covariates
    int cons;                  // the last linear-predictor coefficient is the constant
    int64_t first, last;       // observation range of the sample
    std::vector<double> xb;    // linear predictor (offset included)
    std::vector<int32_t> q;    // +1 when the outcome is not 0, -1 when it is 0
    std::vector<double> y;     // outcome (intreg: lower bound)
    std::vector<double> y2;    // intreg upper bound
    std::vector<double> cens;  // intreg censoring type
    std::vector<double> pid;   // panel identifier
    std::vector<double> pw;    // panel weight
    std::vector<double> logf;  // per-panel log scale offset; empty when none
    std::vector<double> x;     // covariates, row-major: x[obs * ncov + j]
    std::vector<double> xn, xw;  // quadrature rule: nodes and weights, n entries
};

// The value of coefficient r's regressor at obs (1 for the constant).
double re_covariate(const re_data& d, int r, int64_t obs);
// Fills d.xb = offset + x b (+ constant) and d.q over the range; offset may be empty.
void re_linear_predictor(re_data& d, const double* b, const std::vector<double>& offset);
// Last observation of the panel starting at first.
int64_t panel_end(const re_data& d, int64_t first);

// The signed inverse Mills ratio q phi(z) / Phi(q z), by its asymptotic
// series when q z < -30.
double probit_mills(int q, double z);
// exp with the guard: missing above 709, 0 below -709.
double re_exp(double x);

// Log term of observation obs at z and its derivatives: l[0] the value
// (missing when undefined), l[1] d/dz, l[2] d2/dz2; intreg also l[3] d/ds,
// l[4] d2/ds2, l[5] d2/dz ds with s = sigma_e (others leave them 0).
void re_obs_terms(const re_data& d, int64_t obs, double z, double sigma_e, double* l);

// ---- panel integrand of the adaptive rule ----

struct re_panel {
    const re_data* d;  // the command's data
    int64_t first, last;  // the panel's observations
    int use_logf;      // 1: c is read from d->logf at first; 0: c = 0
    double sigma_u;    // standard deviation of the random effect
    double sigma_e;    // intreg: standard deviation of the observation error
    double sigma_hat;  // out: scale of the adaptive rule
    double mu_hat;     // out: location of the adaptive rule
    double f_at_mode;  // out: f at the mode
};

// f(u) of the panel; 0 or the Break code.
int re_adapt_f(const re_panel* p, double u, double* out);
// The intreg value kernel with the offset *c of the caller; with update set
// and a finite panel log likelihood, *c becomes that log likelihood.
int re_adapt_f_intreg_offset(const re_panel* p, double u, double* out, double* c, int update);

// Mode search of one panel: writes mu_hat, sigma_hat (0 and 1 when it fails)
// and f_at_mode. 0 or the Break code.
int re_adapt_mode(re_panel* p);
// Moment iteration of the adaptive rule on one panel (value kernel only):
// writes mu_hat and sigma_hat. 0 or the Break code.
int xtllcalc_adapt(re_panel* p);

// ---- panel likelihoods ----

// How a quadrature panel likelihood is formed.
struct re_quad_mode {
    int adaptive;      // nodes moved to mu_hat and stretched by sigma_hat
    double sigma_hat, mu_hat;
    int floor_count;   // 1: floor L at 1e-307 and count it (estimation); 0: missing ll
    int use_logf;      // 1: scale by exp(-c), c from d.logf at the panel's first observation
};

// Adds pw ln L of the panel [first, last] to *ll and, with deriv, pw times
// the gradient of ln L to g and pw times minus its Hessian to the upper
// triangle of H (stride), parameters b: k coefficients then ln sigma_u^2
// (intreg: sigma_u, sigma_e). *floored counts panels floored at 1e-307
// (floor_count mode); otherwise an unusable panel sets *ll missing and adds
// nothing. 0 or the Break code.
int re_panel_quad(const re_data& d, int64_t first, int64_t last, const double* b, int deriv, double* ll,
                  double* g, double* H, int stride, const re_quad_mode& m, int* floored);
// The Gaussian panel (closed form); parameters k coefficients, sigma_u, sigma_e.
int re_panel_regress(const re_data& d, int64_t first, int64_t last, const double* b, int deriv, double* ll,
                     double* g, double* H, int stride);

// Log likelihood of the quadrature families at rho with the current xb:
// 0, Break, or 430 after "cannot compute lnsig2u initial value".
int xtrenorm_ll_at_rho(const re_data& d, double rho, double* ll);
// The grid search rho = 0, 0.1, ... of the starting value: *rho in [0.1, 0.7].
// log: print one line per rho with crittype as the label.
int xtrenorm_rho_start(const re_data& d, int log, const char* crittype, double* rho);

// Loads the command's data: vars[0..ndep-1] the outcome(s), the rest the
// covariates; pid, pw, cens, logf and offset are variable numbers (0: none;
// pw 0 reads as 1). Observations first..last of the current dataset.
void re_data_load(re_data& d, const int32_t* vars, int nvars, int ndep, int64_t first, int64_t last, int pid,
                  int pw, int cens, int logf, int offset, std::vector<double>* offset_out);
