// Estimation sample and equation references.
//
// res_mark_sample walks the observation range of a parsed command and writes
// a byte marker (1 in the sample, 0 out) for every observation, beside a
// weight work variable and, on request, an outcome code; res_esample_var
// finds or adds the hidden marker "(e)" behind e(sample). The res_coef_*
// routines turn an equation reference ("#2", a name, a quoted name, an
// outcome value) into an equation number of the current estimates and give
// the text under which an equation is shown.
#pragma once

#include <cstdint>

#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"

struct parse_ctx;

enum {
    RES_EQ_INVALID = -1,    // invalid reference or equation not found
    RES_EQ_NOT_NAME = -2,   // res_coef_by_name: the text does not resolve as a name
    RES_EQ_LAST = 32767,    // the reference resolves to the last equation
    RES_OUTCOME_ASK = 3,    // outcome switch of res_mark_sample that adds the outcome variable
    RES_EQ_NAME_BYTES = 129 // longest equation text with its NUL
};

// Variable numbers (1-based; 0 absent, minus a code while a creation failed)
// of the last res_mark_sample.
extern int32_t res_sample_marker;   // byte: 1 in the sample, 0 out
extern int32_t res_sample_outcome;  // long: 0 out, 1 first listed variable is 0, else 2
extern int32_t res_sample_weight;   // double: the observation's weight, 0 when kept out
// Code of the latest chained work-variable creation; a step runs only while it is 0.
extern int32_t workvar_status;
// 1 while a caller accepts a sample of fewer than two observations.
extern uint8_t sample_allow_empty;

// Finds "(e)", or adds it zero-filled as a kept byte variable; sets
// res_sample_marker (0 for empty data). 0 or the code of adding it.
int res_esample_var();
// Marks the sample of ctx (range, if, listed variables, up to three further
// variables v1, v2, v3, each numeric or string (empty text is missing), weights). reuse: write
// into res_sample_marker as left by res_esample_var; outcome_switch 3 adds the
// outcome variable. Writes the count into ctx->sample_count. 0, the Break
// code, a creation code, 401 or 402 (a bad weight, message printed), 2000
// or 2001.
int res_mark_sample(parse_ctx* ctx, int reuse, int outcome_switch, int v1, int v2, int v3);

// Equation number (0-based) of a reference, -1, or 32767 for the last
// equation; match_ctx is handed to the stripe lookup unchanged.
int res_coef_index(const char* text, const void* match_ctx);
int res_coef_index(const char* text);
// The name forms alone: as res_coef_index, or -2 when the text does not
// resolve as a name.
int res_coef_by_name(const char* text, const void* match_ctx);
// The text of equation i into dest (size bytes; RES_EQ_NAME_BYTES suffice); dest.
char* res_coef_name(int i, char* dest, int size);
// Builds "_bn" from the value label of variable v for the columns of "_bv".
void res_coef_names_from_labels(int v);

// ---- the matrices of the estimation results (esample_matrix.cpp); the
// equation lookup stripe_eq_lookup is the stripe layer's (stripe_lookup.h) ----

// Rows and columns of a matrix of the estimation results ("_b", "_bv"); false when absent.
bool mat_est_dims(const char* name, int* rows, int* cols);
// Element (row, col), 0-based, of a matrix of the estimation results.
double mat_est_value(const char* name, int row, int col);
