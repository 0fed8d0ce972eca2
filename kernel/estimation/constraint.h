// Numbered linear constraints: the store of constraint texts that the
// `constraint` command defines, and the constraint matrix "Cns" of the
// current estimation results built from them (or from a user matrix), with
// the listing of its rows.
//
// Each constraint's rows enter "Cns" all or none: a constraint that fails
// part-way leaves "Cns" as it was before it, and cns_apply_list leaves "Cns"
// as it was before the call when any constraint fails.
#pragma once

struct hyp_request;

enum {
    CNS_NUMBER_MAX = 1999,  // constraint numbers run from 1 to this
    CNS_LIST_MAX = 2000     // numlists of constraint numbers: values and entries up to this
};

// ---- the store (named objects of kind 13, named by the number) ----

// The text of constraint n, or null when it is not defined.
const char* cns_text(int n);
// Defines constraint n as text (an empty text drops it). 0 or 950.
int cns_define(int n, const char* text);
// Drops constraint n (nothing when undefined); n 0 drops every constraint.
void cns_drop(int n);

// ---- "Cns" ----

// The request for rows of "Cns" over the current results: 0, or without a
// message 9501 (the result class takes no constraints), 9502 (no
// "colnames"), 9503 (no "_b").
int cns_request_init(hyp_request* req);
// Appends the rows of one constraint text to "Cns" (all or none). 0 or a
// code after its message (9501-9503 without one).
int cns_add_one(const char* text);
// Builds "Cns" from a list of constraint numbers (undefined ones skipped) or
// from the name of a user matrix, under the estimation-kind code given.
// 0; 111 when nothing was made; numlist, matrix or row codes. On failure
// "Cns" is as before the call.
int cns_apply_list(const char* text, int code);
// Lists the rows of "Cns" as ( 1) ... lines, or with a buffer (any
// non-null pointer) as r(cns1) ... and r(k). 0, or r(k) 0 when there is no
// "Cns".
int cns_build_for_kind(int code, char* buffer);

// Installs the user matrix name (one column per coefficient and the
// right-hand side, no missing values) as "Cns", after the rows "Cns"
// already holds when append is set. 0, 111, 301, 503, 504, 908 or 950.
int cns_install_matrix(const char* name, int append);
// The rows and columns of "Cns", false when it does not exist.
bool cns_dims(int* rows, int* cols);
