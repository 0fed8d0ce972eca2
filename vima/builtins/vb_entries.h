// The entry points of the built-ins of this build, as the rows of
// builtin_table.def name them. Each follows the calling convention of
// builtin_table.h.
#pragma once

// Shape and type queries (vb_query.cpp).
void vb_rows(int nargs);
void vb_cols(int nargs);
void vb_length(int nargs);
void vb_eltype(int nargs);
void vb_orgtype(int nargs);
void vb_sizeof(int nargs);
void vb_isreal(int nargs);
void vb_isstring(int nargs);
void vb_iscomplex(int nargs);
void vb_ispointer(int nargs);
void vb_isrealvalues(int nargs);
void vb_favorspeed(int nargs);

// Constant, identity and reshaped matrices, missing fills, diagonals (vb_construct.cpp).
void vb_I(int nargs);
void vb_J(int nargs);
void vb_J2(int nargs);
void vb_rowshape(int nargs);
void vb_colshape(int nargs);
void vb_missingof(int nargs);
void vb_fillmissing(int nargs);     // _fillmissing()
void vb_diagonal(int nargs);

// Absolute values and relative differences (vb_reldif.cpp).
void vb_abs(int nargs);
void vb_reldif(int nargs);
void vb_mreldif(int nargs);
void vb_mreldifsym(int nargs);
void vb_mreldifre(int nargs);

// Uniform draws and the generator's seed (vb_random.cpp).
void vb_runiform(int nargs);        // runiform() and uniform()
void vb_rseed(int nargs);           // rseed() and uniformseed()

// Stopping, errors and link counts (vb_control.cpp).
void vb_exit(int nargs);
void vb_error(int nargs);
void vb_error_raise(int nargs);     // _error()
void vb_sys_linkcount(int nargs);
void vb_sys_incrlinkcount(int nargs);
void vb_sys_decrlinkcount(int nargs);
void vb_opcount(int nargs);

// Symmetry tests and epsilon (vb_symmetric.cpp).
void vb_issymmetric(int nargs);
void vb_issymmetriconly(int nargs);
void vb_makesymmetric(int nargs);   // _makesymmetric()
void vb_epsilon(int nargs);

// Macros, scalars, results, matrices by name and command lines (vb_res.h).
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_hash.h"
// The dataset, variables and value labels (vb_data.h).
#include "vima/builtins/vb_data.h"

// The Haver client binding: library check, databases, aggregation (vb_haver.cpp).
void vb_check_for_haver_dll(int nargs);
void vb_haver_open_db(int nargs);
void vb_haver_close_db(int nargs);
void vb_haver_set_aggregation(int nargs);
