// The option readers that the estimation commands share: each reads its
// options from the current command line (g_tok and the shared parse context)
// into the records the engines take.
#pragma once

#include <cstdint>

#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"

struct parse_ctx;

// A varname argument of option name (minimum abbreviation min), such as
// offset(varname): *var = 0 when the option is absent; a list of other than
// one variable leaves the option to be reported as incorrectly given. 0 or
// the variable list's return code.
int est_opt_varname(const char* name, int min, int32_t* var);

// Reads the command line of an estimation command that fits a model on a
// varlist of existing variables (factor variables allowed) or, without one,
// replays its results: r() and the legacy results are cleared and the
// estimation-sample variable set up first. ts: time-series operators are
// allowed; weights: the weight types allowed. Under by, a replay is refused
// with RC_BY and the options are cleared (they were read for the first
// group). *have_list: a varlist was given. fv: from version 11 on the
// varlist is read as a factor-variable list (factor terms, interactions),
// else as a plain varlist. 0 or the return code.
int est_fit_line_parse(int weights, bool ts, bool* have_list, bool fv = false);

// Reads the display options from ctx's options (the shared tokenizer).
// explicit_defaults: flags not given become vsquish, allbaselevels,
// baselevels, coeflegend, selegend 0 and emptycells, omitted, lstretch 1;
// without it allbaselevels, baselevels, emptycells, omitted and lstretch stay
// 2 and the rest 0. formats: also read cformat(), sformat(), pformat() (one
// token of at most 48 characters, else empty). allbaselevels turns
// baselevels on. 0, or 198 after "only one of coeflegend or selegend is
// allowed".
int est_display_opts_parse(est_display_opts* o, parse_ctx* ctx, int explicit_defaults,
                           int formats);

// Reads the common options (iterate, tolerance, ltolerance, nonrtolerance,
// nrtolerance, trace, log/nolog, offset, crittype) of the shared parse context
// into opts. offset_min 0: no offset; else the minimum abbreviation of
// offset(). The caller presets opts->log and reports unused options afterwards.
// 0, or 198 (or a variable-list code for offset()) after the message.
int ml_opts_parse(ml_opts* opts, int offset_min);

// Reads the robust, cluster() and score options of the current command into
// req (score_var, cluster_var, robust, pweighted, score_given). With pweights
// and robust the weights are treated as aweights for the point estimates.
// Under by the weight type of the first group is kept for the later ones.
// score_name null means "score". 0, 403, the score option's code, or 1 when
// a Break is pending.
int robust_opts_parse(parse_ctx* ctx, robust_req* req, int score_min, const char* score_name);

// The variable of a score option (name, minimum abbreviation): created as
// double and filled with system missing; 0 when the option is absent or
// under by before the last group; minus a return code on failure.
int robust_score_opt(parse_ctx* ctx, const char* name, int min);
