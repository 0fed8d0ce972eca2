// Cox proportional-hazards regression: the partial-likelihood engine, the
// data set-up and fit driver, and the display of the results.
//
// The engine works on a cox_model: the sample's values copied out of the
// dataset (covariates, time-varying covariates, times, failure flags,
// weights, offsets, strata and frailty groups) and the event list, 2N
// signed records (+i the entry of sample observation i, -i its exit, i
// 1-based) in the order in which the partial likelihood walks them. The
// walk adds entries to the risk-set sums, removes exits, and at each
// distinct failure time adds the term of the tied group by the chosen ties
// method. cox_fit (cox_fit.cpp) fills the model from the command's context,
// maximizes and posts; cox_display prints the results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ml_opts;
struct parse_ctx;

// Ties methods (the codes the set-up, evaluator and display share).
enum { COX_BRESLOW = 1, COX_EFRON = 2, COX_EXACTM = 3, COX_EXACTP = 4 };
// Event codes of a record; within one time failures sort first.
enum { COX_EV_FAIL = 1, COX_EV_ENTRY = 2, COX_EV_CENSOR = 3 };
// Estimation kinds of Cox results: without and with time-varying covariates.
enum { COX_KIND = 5, COX_KIND_TVC = 24 };
enum {
    COX_MAX_STRATA = 5,     // strata() variables
    COX_MAX_TVC = 100,      // tvc() variables
    COX_TEXP_BYTES = 1000,  // texp() text with its NUL
    COX_NAME_BYTES = 33     // a name with its NUL
};

// Observations at risk as a doubly linked list, so that one leaves the risk
// set in constant time when its time is passed.
struct cox_risk_list {
    std::vector<int> next, prev;
    int head = -1;

    void link(int i)
    {
        prev[(size_t)i] = -1;
        next[(size_t)i] = head;
        if (head >= 0) prev[(size_t)head] = i;
        head = i;
    }
    void unlink(int i)
    {
        const int n = next[(size_t)i], p = prev[(size_t)i];
        if (p >= 0) next[(size_t)p] = n;
        else head = n;
        if (n >= 0) prev[(size_t)n] = p;
    }
};

// The sample of one fit and the state of its evaluations.
struct cox_model {
    int n;                        // sample observations N
    int p;                        // fixed covariate columns
    int n_tvc;                    // time-varying covariate columns
    int n_groups;                 // frailty groups G (0 without frailty)
    int k;                        // coefficients: p + n_tvc + n_groups
    int ties;                     // COX_BRESLOW .. COX_EXACTP
    std::vector<double> x;        // n x p fixed covariates, row-major
    std::vector<double> z;        // n x n_tvc time-varying covariates, row-major
    std::vector<int32_t> group;   // frailty group 1..G of each observation (empty without)
    std::vector<double> t;        // exit time
    std::vector<double> t0;       // entry time (empty: entry at 0)
    std::vector<uint8_t> dead;    // 1 failed, 0 censored
    std::vector<double> w;        // weight (empty: 1)
    std::vector<double> offset;   // offset (empty: none)
    std::vector<double> texp;     // texp() value at failures (empty: the time itself)
    std::vector<int32_t> stratum; // stratum rank (empty: one stratum)
    double theta;                 // frailty variance (used when n_groups > 0)
    std::vector<int32_t> events;  // the sorted event list, 2N records
    uint8_t plain;                // plain sums (1) or compensated sums (0)
    uint8_t tied;                 // an evaluation met tied failure times
};

// Clears the model to an empty one with Breslow ties.
void cox_model_clear(cox_model* m);

// Builds and sorts the event list of m: by stratum, time, event code and
// observation. Without entry times and strata only the exits are sorted and
// every entry stands ahead of them.
void cox_events_build(cox_model* m);

// Implied entry times of counting-process data: key[i] ranks observation i
// by stratum and subject; the entry time of a record is the exit time of the
// same subject's previous record, else 0. Fills m->t0. Returns the 0-based
// observation whose time is not above its implied entry, or -1.
int cox_implied_entry(cox_model* m, const std::vector<int64_t>& key);

// Minus the log partial likelihood at b into *f (missing when undefined);
// with deriv also its gradient g (k) and Hessian H (k x k, row stride
// stride, both triangles). Adds the gamma-frailty penalty when n_groups > 0.
// 0, or the pending Break code.
int cox_lnf(cox_model* m, const double* b, double* f, double* g, double* H, int stride, int deriv);

// The evaluator for ml_maximize: the model in opts->extra.
int cox_ml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request);

// ---- the command's fit (cox_fit.cpp) ----

// What the cox command read from its line for the set-up and fit.
struct cox_request {
    int ties;                             // COX_* method
    int dead_var;                         // dead() variable, 0 none
    int t0_var;                           // t0() variable, 0 none
    int id_var;                           // id() or tvid() variable, 0 none
    uint8_t id_is_tvid;                   // the identifier came from tvid()
    int strata_vars[COX_MAX_STRATA];      // strata() variables
    int n_strata;                         // their count
    int tvc_vars[COX_MAX_TVC];            // tvc() variables
    int n_tvc;                            // their count
    char texp[COX_TEXP_BYTES];            // texp() text, empty for the time itself
    double theta;                         // theta(), missing when not given
    int gampen_var;                       // gampen() variable
    char matfrom[COX_NAME_BYTES];         // matfrom() matrix, empty none
    char lnf_name[COX_NAME_BYTES];        // lnf() scalar, empty none
    char gradient_name[COX_NAME_BYTES];   // gradient() matrix, empty none
    char hessian_name[COX_NAME_BYTES];    // hessian() matrix, empty none
    uint8_t eval_only;                    // any of lnf(), gradient(), hessian()
    uint8_t refine;                       // second maximization with compensated sums
    uint8_t blank;                        // blank line before the output
    uint8_t testb;                        // survivor factors by bisection also for single failures
    uint8_t robust;                       // robust variance from the score residuals
    uint8_t adjust;                       // finite-sample adjustment of the robust variance
    int cluster_var;                      // cluster() variable, 0 none
    int mgale_var;                        // mgale() variable, 0 none
    int basesurv_var;                     // basesurv() variable, 0 none
    int basehc_var;                       // basehc() variable, 0 none
    int basechazard_var;                  // basechazard() variable, 0 none
    int n_resid;                          // k': residual variables per option
    int esr_first;                        // first esr() variable, 0 none
    int sch_first;                        // first schoenfeld() variable, 0 none
    int scaledsch_first;                  // first scaledsch() variable, 0 none
};

// The texts of esr(), schoenfeld() and scaledsch() when their variables
// can only be made once a factor-variable varlist is expanded over the
// sample (its column count is not known before).
struct cox_resid_texts {
    std::string esr;         // esr() text, empty when not given
    std::string schoenfeld;  // schoenfeld() text
    std::string scaledsch;   // scaledsch() text
};

// The new double variable of an option (mgale(), the baseline and residual
// options), holding missing: made in the first by-group (or without by),
// found again in the later by-groups, which refill it. Its number, or minus
// the code of the variable store.
int cox_option_var(const char* name);

// The variables of one residual option opt from its text: exactly k new
// names, or stub* for stub1 .. stubk, made as consecutive double variables
// holding missing; *first gets the first one's number (0 for an empty
// text). 0, or 198 after "opt() incorrectly specified", or the code of the
// variable store.
int cox_resid_vars(const char* opt, const std::string& text, int k, int* first);

// Marks the sample, builds the model and event list, fits (or only
// evaluates) and posts the results; late, when not null, holds residual
// texts whose variables are made after the expansion of the covariates.
// 0 or a return code; the caller clears e() on failure.
int cox_fit(parse_ctx* ctx, ml_opts* opts, cox_request* req, const cox_resid_texts* late);

// ---- display (cox_display.cpp) ----

// Title, header and coefficient table of the current Cox results. coef 0
// prints nothing; header 0 leaves out the title and header; hr shows
// hazard ratios. 0, 301 after other results, or the Break code.
int cox_display(int coef, int hr, int header);
// The title of the results: "Cox regression" or "Stratified Cox regr." and
// the ties text of e(ties).
std::string cox_title(const char* strata, const char* ties);
