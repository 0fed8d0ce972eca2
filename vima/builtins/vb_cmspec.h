// Contrast and margins lists over the coefficient stripe of the
// current estimates (the internal stripe "colnames"): the design rows of
// every level or cell of a term (vb_cmspec_rows.cpp), the contrast and
// effect-grouping matrices of every term (vb_cmspec_mats.cpp), the row
// stripes and the pairwise comparisons (vb_cmspec_labels.cpp), and the two
// built-ins _contrast_parse() and _margins_parse() over them
// (vb_cmspec_parse.cpp).
//
// Results for T terms and B equation blocks are columns of B*T pointer
// slots: slot b*T + t holds term t's matrix, one matrix shared by every
// block. Routines return 0 or a return code; codes without a message of
// their own (173, 909, 9999) are printed through rc_message.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/fv/fv_margin.h"
#include "kernel/fv/stripe.h"
#include "vima/vm/value.h"

struct parse_ctx;

// ---- the parse of a list (set in kern_wire_hooks) ----

enum {
    CMSPEC_EQ_BYTES = 127,  // equation() text with its NUL
    CMSPEC_CONTRAST = 0,    // the options of a contrast list
    CMSPEC_MARGINS = 1      // the options of a margins list
};

// The options of a list, as the parser's option readers found them.
struct cmspec_options {
    int atequations;                  // margins or contrasts for every equation
    char equation[CMSPEC_EQ_BYTES];   // equation() text ("" when not given)
    int asobserved;                   // observed cell frequencies
    int reweight;                     // emptycells(reweight): joint cell reweighting
    int lincom;                       // contrast: handed to the contrast finisher
    int dunnett;                      // margins: comparisons against the base
};

// ---- design rows (vb_cmspec_rows.cpp) ----

// Clears the slots and gives each factor variable of the design stripe
// (factor terms and the factors of interactions, once each by operator text
// and name, in stripe order) one slot at level position 0, not in the term.
// 173 when the design has more factor variables than nslots.
int contrast_collect_factor_slots(fv_factor_slot* slots, matrix_stripe* design, int nslots);
// The number of factor variables the design stripe records.
int contrast_design_factor_count(matrix_stripe* design);

// Writes the rows of every term of spec into out (rows of design->capacity
// doubles, zeroed by the caller), restricted to the columns [first, last),
// at most max_rows rows (9999 when the terms need more). zero_fill, the
// as-observed flag and reweight choose the row evaluator; margins is 1 from
// _margins_parse() (excluded levels and the cells holding them write
// nothing) and 0 from _contrast_parse() (one row per level or cell).
// *written receives the rows written.
int contrast_term_rows(double* out, int max_rows, matrix_stripe* design, fv_varlist* spec,
                       int first, int last, int zero_fill, int asobserved, int reweight,
                       fv_factor_slot* slots, int nslots, int margins, int* written);

// The per-cell indicators of an interaction: 1 for a cell with data, 0 for
// an empty one, as the zero-filling and reweighting evaluators report them
// while rows are written; a term without rows written has none (empty
// vector), and every cell counts as holding data. Cleared at the start of
// every parse.
std::vector<double>& contrast_cell_indicator(const fv_iterm* it);
void contrast_cell_indicators_clear();

// Position of the continuous variable of a design interaction whose name and
// operator text (null and "" alike) are the given ones, or -1.
int contrast_find_at_var(const stripe_iterm* column, const char* op, const char* name);

// ---- term matrices (vb_cmspec_mats.cpp) ----

// The contrast matrix of one factor: rows contrasts, columns its levels.
// level_mode: one identity row per level without the drop flag. A weighted
// code without weights falls back for good to its unweighted code after a
// note. empty: null or one byte per level marking levels without data.
int contrast_factor_matrix(fv_fvar* f, int weights_available, int level_mode,
                           const uint8_t* empty, value_object** out);
// The contrast matrix of an interaction: the Kronecker product of its
// factors' matrices (the first outermost), factors to the right of the first
// '@' or '|' in level mode; with '|' the factors to its left are contrasted
// within every combination of the factors to its right over the levels
// present there. mats (FV_MAX_PARTS entries, null on entry) receives the
// factors' own matrices, which the caller releases.
int contrast_interaction_matrix(fv_iterm* it, int weights_available, value_object** out,
                                value_object** mats);
// Every term's contrast matrix into the pointer column result (B*T slots).
int contrast_term_matrices(int blocks, fv_varlist* spec, int weights_available,
                           value_object* result);
// Every term's effect-grouping matrix into result (B*T slots): for a factor
// the identity when it has a contrast operator, else a column of ones; for
// an interaction the rows marked by the digits of its operated positions.
// matrices: the result of contrast_term_matrices (their row counts), or null.
int contrast_term_effects(value_object* result, int blocks, fv_varlist* spec,
                          value_object* matrices);

// ---- row stripes and comparisons (vb_cmspec_labels.cpp) ----

// Finishes the contrast information of a parsed list: the user
// contrast vectors trimmed and deduplicated, each checked to sum to zero
// unless lincom is set (linear combinations need not); and every factor
// variable given drop and exclusion flags, a level the list leaves
// out being excluded and without a row. 0 or a code after its message.
int contrast_finish_flags(fv_varlist* spec, int lincom);

// The row stripe of the contrast (contrast 1) or margins (contrast 0) rows
// of equations [first, last) into result, a B*rows x 2 string matrix
// (equation, element). zero_fill: a single equation with a name keeps it.
// 9999 when first >= last or a writer would pass the sized rows.
int contrast_row_stripe_run(int last, int first, matrix_stripe* design, fv_varlist* spec,
                            int contrast, int zero_fill, value_object* result);
// The pairwise comparisons of _margins_parse(): every pair of levels or
// cells, or each against the base (against_base), as matrices in the
// pointer column matrices (B*T slots) and their stripe in stripe_result.
// 322 for a term with one level, 908 above matsize, 9999 as above.
int pairwise_run(int last, matrix_stripe* design, int first, fv_varlist* spec, int against_base,
                 value_object* matrices, value_object* stripe_result);
