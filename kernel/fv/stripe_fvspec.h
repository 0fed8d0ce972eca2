// Factor-variable specifications against a coefficient stripe and the name
// lists offered to margins and dialogs.
//
// After estimation, i.rep78, 3.rep78, p.agegrp or i.a#c.x are read against
// the column stripe instead of the data: levels, level means and sums of
// weights come from the stripe's terms. The factor record of an fv_varlist
// is filled in place: levels, shares (the level means), sumw, omit (the omit
// mark), ignored (the unlisted mark), levels_fixed (the level table holds
// the factor's levels) and levels_computed (resolved).
#pragma once

#include <cstdint>

#include "kernel/fv/stripe.h"

struct fv_varlist;
struct fv_fvar;
struct fv_svar;
struct fv_iterm;

// Name-list types of stripe_fv_name_lists.
enum {
    STRIPE_LIST_FACTORS = 0,       // factor names (terms without operator text)
    STRIPE_LIST_CONTINUOUS = 1,    // plain terms except _cons, with operator text
    STRIPE_LIST_AT = 2,            // plain terms except _cons and every factor term
    STRIPE_LIST_COMBINATIONS = 3,  // factor names, then pairs, triples and quadruples
    STRIPE_LIST_MAX_COMBOS = 200   // most entries of the combinations list
};

// count zeroed texts of size bytes each (at least 1), or null (nothing left
// allocated) when memory fails.
char** stripe_string_list_new(int count, int size);
// Frees every text present, then the array; null is ignored.
void stripe_string_list_free(char** list, int count);
// The list of a type over the current estimates' stripe "colnames": *count
// and *list (free with stripe_string_list_free). No stripe, or a type above
// 3, give an empty list. 0 or 909.
int stripe_fv_name_lists(int* count, int type, char*** list);
// The distinct names of the stripe except _cons, in table order, then extra
// (when not null). 0, 9999 (extra over 32 characters) or 950, after the message.
int stripe_name_list(matrix_stripe* s, const char* extra, char*** names, int* count);
// Prints the not-found paragraph ("level L of factor OPname not found in
// e(b)"; no level part when level < 0) in the error class; 111.
int fv_not_in_eb_message(const char* op_prefix, double level, const char* name);

// Resolves every term of list against s (allow_cont: continuous terms may
// stand alone), then rebuilds the interactions' cells. *balanced (may be
// null) is set to 1 first and cleared when some factor's levels differ in
// their sums of weights. 0 or a return code after its message (175 without).
int stripe_fv_spec_check(uint8_t* balanced, matrix_stripe* s, fv_varlist* list, int allow_cont);
int fv_factor_from_stripe(fv_fvar* f, matrix_stripe* s, uint8_t* balanced);
int fv_eqns_from_stripe(fv_fvar* f, matrix_stripe* s);
int fv_simple_from_stripe(matrix_stripe* s, fv_svar* v);
int fv_interaction_from_stripe(matrix_stripe* s, fv_iterm* it, int allow_cont, uint8_t* balanced);
