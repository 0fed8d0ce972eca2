// Vima's access to the interpreter's text and number stores: macros,
// scalars, stored results and c() (vb_macro.cpp), matrices reached by name
// (vb_matrix.cpp), listing and clearing named objects (vb_macro_dir.cpp),
// running and expanding command lines (vb_orvex.cpp), the estimation state
// records (vb_est.cpp) and the row and column names of matrices
// (vb_stripe.cpp). Entry points follow the calling convention of
// builtin_table.h.
#pragma once

#include <cstdint>

#include "kernel/matrix/matrix_store.h"

struct value_object;

// ---- the name argument ----
enum {
    QV_PLAIN = 1,    // name
    QV_R = 2,        // r(name)
    QV_RETURN = 3,   // return(name)
    QV_E = 4,        // e(name)
    QV_S = 5,        // s(name)
    QV_C = 6,        // c(name)
    QV_CHAR = 7,     // owner[name]
    QV_NAME_BYTES = 33
};
// What a settable check is asked about.
enum { QV_SET_MACRO = 0, QV_SET_SCALAR = 1, QV_SET_MATRIX = 2 };

struct qv_name {
    int kind;                  // QV_PLAIN ... QV_CHAR
    char name[QV_NAME_BYTES];  // the name (the characteristic's owner for QV_CHAR)
    char name2[QV_NAME_BYTES]; // the characteristic's name (QV_CHAR only)
};

// Parses a name argument: 0, or 198 after the kernel's name message (or
// quietly for e(sample) and for an owner that is neither _dta nor a variable).
int qv_name_parse(const char* text, qv_name* out);
// 0, or 3300 in the error slot when the name may not be written as what.
int qv_check_settable(const qv_name* n, int what);
// A category text: "visible", "hidden", "historical" or a version 1 .. 12
// with one or two decimals. 0 with *out, or 3300 (nothing in the error slot).
int qv_hcat_parse(const char* text, int* out);

// The text of a string scalar argument after its checks (3102, 3103, 3254,
// 3204 in the error slot and null on failure).
const char* qv_string_arg(value_object* v);
// Replaces the nargs arguments by a new 1 x 1 string.
void qv_return_string(int nargs, const char* text);

// ---- named-matrix access ----
enum {
    MA_NAMED = 1,        // the matrix named, as found (or nothing found)
    MA_VCE = 2,          // the current variance standing for e(V)
    MA_VCE_SCALED = 3,   // the same, multiplied by the regression's scale
    MA_COEF = 4,         // the current coefficient vector standing for e(b)
    MA_COEF_ROW = 5,     // a coefficient matrix shown as one row
    MA_CNS = 6,          // the current constraint matrix standing for e(Cns)
    MA_KIND_NONE = -2    // a form of name that reaches no kernel matrix
};

struct matrix_access_record {
    int32_t mode;            // MA_NAMED ... MA_CNS
    int32_t requested_kind;  // 9 user, 22 r(), 27 e(), MA_KIND_NONE
    char name[36];           // the name looked up ("VCE", "_b", "Cns" in modes 2 to 6)
    int32_t kind_used;       // the requested kind, or 5 in modes 2 to 6
    double scale;            // 1.0, or the regression's variance scale in mode 3
    matrix_handle handle;    // the matrix (block null when absent)
    int32_t rows;            // rows presented
    int32_t cols;            // columns presented (rows x cols of the stored matrix in mode 5)
};

// Fills the record for name in the requested kind; reports nothing.
void matrix_access_setup(matrix_access_record* r, const char* name, int requested_kind);
// The requested kind of a parsed name: 9, 22, 27, or MA_KIND_NONE.
int qv_matrix_kind(const qv_name* n);

// ---- entry points ----
void vb_qv_local(int nargs);
void vb_qv_global(int nargs);
void vb_qv_global_rc(int nargs);          // _qv_global()
void vb_qv_global_hcat(int nargs);
void vb_qv_numscalar(int nargs);
void vb_qv_numscalar_hcat(int nargs);
void vb_qv_strscalar(int nargs);
void vb_c(int nargs);                     // c()

void vb_qv_matrix(int nargs);
void vb_qv_replacematrix(int nargs);
void vb_qv_matrix_hcat(int nargs);

void vb_qv_dir(int nargs);
void vb_qv_char_dir(int nargs);
void vb_qv_char_rm(int nargs);
void vb_qv_rclear(int nargs);
void vb_qv_eclear(int nargs);
void vb_qv_sclear(int nargs);
void vb_qv_estversion(int nargs);

void vb_orvex(int nargs);
void vb_orvex_rc(int nargs);              // _orvex()
void vb_qv_macroexpand(int nargs);
void vb_qv_macroexpand_rc(int nargs);     // _qv_macroexpand()

void vb_qv_matrixrowstripe(int nargs);
void vb_qv_matrixcolstripe(int nargs);
void vb_qv_matrixrowstripe_split(int nargs);
void vb_qv_matrixcolstripe_split(int nargs);
void vb_qv_matrixrowstripe_abbrev(int nargs);
void vb_qv_matrixcolstripe_abbrev(int nargs);
void vb_qv_matrixrowstripe_fvinfo(int nargs);
void vb_qv_matrixcolstripe_fvinfo(int nargs);
void vb_qv_matrixrowstripe_term_index(int nargs);
void vb_qv_matrixcolstripe_term_index(int nargs);
void vb_qv_matrixrowstripe_term_levels(int nargs);
void vb_qv_matrixcolstripe_term_levels(int nargs);
void vb_qv_matrixrowstripe_term_size(int nargs);
void vb_qv_matrixcolstripe_term_size(int nargs);
void vb_qv_matrixrowstripe_term_omit(int nargs);
void vb_qv_matrixcolstripe_term_omit(int nargs);

// The estimation state records (vb_est.h).
#include "vima/builtins/vb_est.h"
