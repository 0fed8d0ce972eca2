// Stripe lookups: equations by name, number or value, elements by text with
// exact or abbreviated matching and ambiguity detection, the questions other
// code asks of a stripe, and the term runs of a stripe.
//
// Match modes of a stored element (or spec) against a probe:
//   STRIPE_MATCH_EXACT   names, operator texts and levels equal;
//   STRIPE_MATCH_ABBREV  the probe's names may be leading parts of the stored
//                        ones; an empty probe equation matches any equation;
//   STRIPE_MATCH_WILD    names equal, but an empty probe name or probe
//                        equation matches any.
// In every mode a probe marked base requires the stored level to be its
// factor's base level, and a probe marked omitted requires the stored element
// to be omitted.
//
// Element indexes are 0-based; equation numbers are 1-based.
#pragma once

#include "kernel/fv/stripe.h"

enum { STRIPE_MATCH_EXACT = 0, STRIPE_MATCH_ABBREV = 1, STRIPE_MATCH_WILD = 2 };

// Results of the searches besides an index: nothing found, more than one
// abbreviation, and a range end beyond the elements (stripe_find_cons).
enum { STRIPE_FIND_NONE = -1, STRIPE_FIND_AMBIGUOUS = -2, STRIPE_FIND_RANGE = -1000 };

// ---- equations ----

// True when the stripe has two or more equations, or one with a name; false
// for a null stripe.
bool stripe_has_eqs(const matrix_stripe* s);
// Index of the first equation whose name matches name exactly, or -1. tok is
// not disturbed (the comparison reads names with a state of its own; tok may
// be null).
int stripe_find_eq(tok_state* tok, matrix_stripe* s, const char* name);
// Index of the first equation with exactly this value, or -1 (missing never matches).
int stripe_find_eq_value(matrix_stripe* s, double value);
// The 1-based number of the equation a text names: an empty text with at most
// one equation is 1; an equation name; #n; a number an equation has as its
// value. 0, 198 (bad #n) or 303; messages unless quiet.
int stripe_eq_lookup(matrix_stripe* s, tok_state* tok, int* number, const char* text, int quiet);
// The first element and the element count of equation n (1-based); n 1 on a
// stripe with at most one equation covers all capacity elements. 0 or 111
// ("equation n not found" unless quiet).
int stripe_eq_range(matrix_stripe* s, int n, int* first, int* count, int quiet);

// ---- elements ----

// 0 when element i of a matches the probe element j of b in the mode, else 1.
int stripe_element_match(tok_state* tok, matrix_stripe* a, int i, matrix_stripe* b, int j,
                         int mode);
// The element of s (among the first limit elements; all when limit < 0) that
// matches element 0 of probe: its index, -1 none, -2 ambiguous abbreviation.
int stripe_find_element(tok_state* tok, int limit, int mode, matrix_stripe* s,
                        matrix_stripe* probe);
// The element a text names: *index receives it. An empty text is element 0.
// 0, 111 (not found or ambiguous), the reader's code, or 950; messages unless quiet.
int stripe_lookup(matrix_stripe* s, tok_state* tok, int limit, const char* text, int mode,
                  int quiet, int* index);

// ---- questions ----

// True when element i stands at its factor's base level, or, in a finalized
// stripe, is a base cell of its interaction.
bool stripe_element_is_base(matrix_stripe* s, int i);
// True when the stripe has factor or interaction terms or an omitted element.
bool stripe_has_fv_info(matrix_stripe* s);
// True when the internal stripe "colnames" exists and has operator texts,
// factor or interaction terms or omitted elements.
bool stripe_colnames_has_fv();

// ---- term runs over the first n elements (n at most the capacity) ----

// pairs[2k], pairs[2k + 1]: equation ordinal and term ordinal (both from 1)
// of element k. Returns the number of runs.
int stripe_term_index(double* pairs, matrix_stripe* s, int n);
// One value per run: 1 for a plain or empty-cell term, the level count of a
// factor term, the product of the factors' level counts of an interaction.
int stripe_term_levels(int n, matrix_stripe* s, double* out);
// One value per run: its number of elements.
int stripe_term_size(double* out, matrix_stripe* s, int n);
// One value per run: its number of omitted elements.
int stripe_term_omit(double* out, matrix_stripe* s, int n);
