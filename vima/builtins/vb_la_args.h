// The argument kinds of the LA_* built-ins: each LA_* built-in takes exactly
// the arguments of its library routine, in the routine's order and
// numbering, and reads them with these helpers. A helper that refuses its
// argument reports "parameter %d is invalid." with the argument's position
// (error 3930) and returns failure; the built-in then returns at once.
#pragma once

#include <cstdint>

struct value_object;

enum { VB_LA_DIM_DEFAULT = -1 };   // a dimension left to its governing matrix

// One LA_* call being prepared.
struct la_call {
    int nargs;           // the argument count (the routine's)
};

// Reports argument k (1-based) invalid: 3930 with "parameter k is invalid.".
void la_invalid(int k);
// Argument k (1-based) of the call.
value_object* la_arg(const la_call& c, int k);

// An option: a 1 x 1 string of exactly one of the letters in allowed (an
// upper-case letter is required unless any_case); *out gets the letter.
bool la_option(const la_call& c, int k, const char* allowed, char* out, bool any_case = false);
// A dimension: a real scalar; missing or negative gives dflt; else truncated.
bool la_dim(const la_call& c, int k, int dflt, int* out);
// An integer: a real scalar truncated toward zero; outside the int range
// (missing included) it becomes -2147483648.
bool la_int(const la_call& c, int k, int* out);
// A dimension read before its governing count: VB_LA_DIM_DEFAULT takes the
// count, any other value must equal it (else argument k is invalid).
bool la_settle(int* d, int governing, int k);
// VL, LDVL, VR, LDVR and MM at positions k to k + 4: both matrices of eltype
// always; VL must have MM rows and LDVL columns when side is L or B, VR MM
// rows and LDVR columns when side is R or B (else the matrix is invalid).
bool la_side_vectors(const la_call& c, int k, int eltype, char side, value_object** vl, int* ldvl,
                     value_object** vr, int* ldvr, int* mm);
// A real number: a real scalar whose value (a missing one included) is passed unchanged.
bool la_real(const la_call& c, int k, double* out);
// A matrix: an array (not a view) with rows and columns and of eltype.
value_object* la_matrix(const la_call& c, int k, int eltype);
// An output array: made an r x cols array of eltype unless it already is one.
value_object* la_out_array(const la_call& c, int k, int eltype, int rows, int cols);
// An output scalar: made a 1 x 1 real.
value_object* la_out_scalar(const la_call& c, int k);
// A result scalar: must already be a 1 x 1 real array.
value_object* la_result_scalar(const la_call& c, int k);
// WORK and LWORK: LWORK <= 0 or missing asks for a workspace query (*lwork
// -1, WORK 1 x 1); else WORK becomes 1 x LWORK of eltype.
value_object* la_workspace(const la_call& c, int kwork, int klwork, int eltype, int* lwork);

// A logical array: a real array (not a view) with at least one element; its
// shape is the caller's to check.
value_object* la_logical(const la_call& c, int k);
// The temporary ints of a logical array (1 where an element is nonzero), or
// null after error 3010 (every temporary array of the call freed).
int32_t* la_logical_ints(value_object* v);
// Each element of the logical array set to 1 or 0 from its ints.
void la_logical_back(value_object* v, const int32_t* ints);

// Ends a call made (jumped: the frame's outcome): stores info into the INFO
// argument kinfo; INFO < 0 reports argument -INFO invalid; Break ends with
// 1; otherwise releases the arguments and pushes the void result.
void la_finish(const la_call& c, int kinfo, int info, int jumped);
