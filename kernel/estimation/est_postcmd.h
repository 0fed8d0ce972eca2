// Posting estimation results from ado-code: `ereturn post`, `ereturn
// repost`, the `ereturn` and `_estimates` command words, and the
// estimability matrix "H" that a post with factor-variable information
// receives.
//
// The command handlers (ereturn_post, ereturn_repost, estimates_clear,
// ereturn_scalar, ereturn_matrix, est_cmd_estimates) are declared in
// kernel/estimation/commands.h; the held-estimates subcommands in est_hold.h.
#pragma once

#include <cstdint>

struct parse_ctx;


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
