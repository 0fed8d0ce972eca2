// Posting estimation results from ado-code: `ereturn post`, `ereturn
// repost`, the `ereturn` and `_estimates` command words, and the
// estimability matrix "H" that a post with factor-variable information
// receives.
//
// The command handlers (ereturn_post, ereturn_repost, estimates_clear,
// ereturn_scalar, ereturn_matrix, est_cmd_estimates) are in ereturn_cmd.cpp
// and declared in kernel/estimation/commands.h.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"

struct matrix_handle;
struct parse_ctx;

// What `ereturn post` and `ereturn repost` share beyond their matrices.
struct est_post_opts {
    int findomitted = 0;              // findomitted
    int buildfvinfo = 0;              // buildfvinfo
    int fveq = -1;                    // fvinfoequation(#), -1 when not given
    int hmat = 1;                     // Hmat (on unless noHmat)
    int addcons = 0;                  // ADDCONS
    int fatal = 0;                    // fatal
    char esample[TOK_MAX + 1] = "";   // esample(): the 0/1 marker variable, empty for none
    char eqvalues[TOK_MAX + 1] = "";  // eqvalues(): the matrix of equation values, empty for none
    bool props_given = false;         // properties() was given
    const char* props = "";           // the properties text (post: or its default)
    const char* wexp = "";            // the weight expression as typed, empty without one
};

// The user matrix of a name (the matrix namespace set to the user's), or false.
bool est_post_user_matrix(const char* name, matrix_handle* h);

// `ereturn post b V Cns`: the user matrices (empty names: not given, checked
// to exist) become the current estimation results after the checks of
// conformability, missing values, equation names and the variance matrix;
// clear empties e() first; depname, N (EST_GAMMA_NOBS_UNSET: not given) and
// df_r (-1) go into the "gamma" record and e(). ctx holds the weight. 0 or a
// return code after its message.
int est_post_results(parse_ctx* ctx, const char* bname, const char* vname, const char* cname,
                     int clear, const char* depname, int32_t N, int32_t df_r, const est_post_opts* o);
// `ereturn repost b= V= Cns=`: replaces parts of the current results
// (rename: b's column names replace the coefficient names; resize: the
// dimensions may change). 0 or a return code after its message.
int est_repost_results(parse_ctx* ctx, const char* bname, const char* vname, const char* cname,
                       int rename, int resize, const est_post_opts* o);


// The checks of a variance matrix that post and repost apply to the user
// matrix name: a nonsymmetric matrix gives the warning and, stored full,
// becomes all zeros; missing values in the lower triangle give 504 after
// prefix; the matrix is symmetrized and correlations beyond 1 by less than
// 1e-10 are clamped; larger ones give 506 with fatal, else the warning and
// zeroing. 0 or the code.
int est_post_check_v(const char* name, int fatal, const char* prefix);

// The sample marker "(e)" from a 0/1 variable v (1-based): v leaves the sort
// order; a byte v becomes "(e)" when there is none; otherwise "(e)" takes
// its values and v moves to the end below the kept-variable mark, so that
// the end of the command drops it. 0 or a return code.
int est_post_marker_from(int v);

// The estimability matrix "H" of the current results over e(sample): per
// equation of "colnames" (all, or equation eq from 1), X'X of its columns
// swept into its generalized inverse G, G X'X placed on the diagonal. The
// constant is accumulated for an equation ending in _cons, or with
// add_cons. 0, 909, 950 (results cleared) or the code of a step.
int fv_build_H(int eq, parse_ctx* ctx, int add_cons);
