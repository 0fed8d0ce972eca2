// Post-fit quantities of a Cox fit on its event list: baseline survivor
// function, baseline hazard contributions and cumulative hazard, martingale
// residuals, efficient score residuals and Schoenfeld residuals.
#pragma once

#include <vector>

struct cox_model;

// What to compute and the results, one entry per sample observation (score
// and Schoenfeld residuals k' = p + n_tvc per observation, row-major).
// Values never written stay missing.
struct cox_postfit {
    bool baseline = false;       // basesurv, basehc, basechazard
    bool mgale = false;          // martingale residuals
    bool scores = false;         // efficient score residuals (before division by weights)
    bool schoenfeld = false;     // raw Schoenfeld residuals (failures only)
    bool testb = false;          // survivor factors by bisection also for single failures
    bool walk = false;           // charge the risk set by walking it at every failure time
                                 // (always so with time-varying covariates); else running totals
    std::vector<double> basesurv, basehc, basechazard, mg, esr, sch;
};

// Runs the sweep over the event list at coefficients b. mgale is divided by
// the weights; scores are not. 0 or the Break code.
int cox_postfit_run(cox_model* m, const double* b, cox_postfit* out);

// The survivor factor of a block of failures with relative hazards r (weight
// included) and unweighted relative hazards rho, at risk sum A: the closed
// form for one failure (unless bisect), else the root of
// sum r_j / (1 - alpha^rho_j) = A by bisection.
double cox_kp_factor(const std::vector<double>& r, const std::vector<double>& rho, double A, bool bisect);
