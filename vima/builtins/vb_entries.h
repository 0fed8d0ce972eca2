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

// Elementwise scalar functions (vb_math.cpp).
void vb_sqrt(int nargs);
void vb_exp(int nargs);
void vb_ln(int nargs);              // ln() and log()
void vb_factorial(int nargs);
void vb_lnfactorial(int nargs);
void vb_sin(int nargs);
void vb_cos(int nargs);
void vb_tan(int nargs);
void vb_sinh(int nargs);
void vb_cosh(int nargs);
void vb_asinr(int nargs);
void vb_acosr(int nargs);
void vb_atanr(int nargs);
void vb_asinhr(int nargs);
void vb_acoshr(int nargs);
void vb_lngamma(int nargs);
void vb_arg(int nargs);
void vb_negate(int nargs);          // _negate()

// Sums and running sums (vb_sum.cpp).
void vb_rowsum(int nargs);
void vb_colsum(int nargs);
void vb_sum(int nargs);
void vb_quadrowsum(int nargs);
void vb_quadcolsum(int nargs);
void vb_quadsum(int nargs);
void vb_runningsum(int nargs);
void vb_quadrunningsum(int nargs);
void vb_runningsum_into(int nargs);      // _runningsum()
void vb_quadrunningsum_into(int nargs);  // _quadrunningsum()

// Minima, maxima and their indices (vb_minmax.cpp).
void vb_rowminmax(int nargs);
void vb_colminmax(int nargs);
void vb_minmax(int nargs);
void vb_rowmaxabs(int nargs);
void vb_colmaxabs(int nargs);
void vb_minindex(int nargs);

// Cross products of deviations (vb_crossdev.cpp).
void vb_crossdev(int nargs);
void vb_quadcrossdev(int nargs);

// Path built-ins (vb_path.cpp).
void vb_pathisurl(int nargs);
void vb_pathisabs(int nargs);
void vb_pathasciisuffix(int nargs);
void vb_pathorvexsuffix(int nargs);
void vb_pathsuffix(int nargs);
void vb_pathrmsuffix(int nargs);
void vb_pathbasename(int nargs);
void vb_adosubdir(int nargs);
void vb_pathjoin(int nargs);

// Printing (vb_print.cpp).
void vb_display(int nargs);
void vb_displayas(int nargs);
void vb_displayflush(int nargs);
void vb_printf(int nargs);
void vb_errprintf(int nargs);
void vb_sprintf(int nargs);

// Dates and times (vb_date.cpp).
void vb_date(int nargs);            // date(), the current form
void vb_date_old(int nargs);        // date() under versions below 10
void vb_clock(int nargs);
void vb_Clock(int nargs);
void vb_yearly(int nargs);
void vb_halfyearly(int nargs);
void vb_quarterly(int nargs);
void vb_monthly(int nargs);
void vb_weekly(int nargs);
void vb_dhms(int nargs);
void vb_Cdhms(int nargs);
void vb_hms(int nargs);
void vb_Chms(int nargs);
void vb_mdyhms(int nargs);
void vb_Cmdyhms(int nargs);
void vb_bofd(int nargs);
void vb_dofb(int nargs);

// The FFT and Gaussian quadrature nodes (vb_fft.cpp).
void vb_fft(int nargs);             // _fft()
void vb_invfft(int nargs);          // _invfft()
void vb_gauss_legendre_nodes(int nargs);
void vb_gauss_laguerre_nodes(int nargs);
void vb_gauss_hermite_nodes(int nargs);

// Files (vb_file.cpp); the forms with a leading underscore end in _rc.
void vb_fopen(int nargs);
void vb_fopen_rc(int nargs);
void vb_fclose(int nargs);
void vb_fclose_rc(int nargs);
void vb_fautoclose(int nargs);
void vb_fgetnl(int nargs);
void vb_fgetnl_rc(int nargs);
void vb_fget(int nargs);
void vb_fget_rc(int nargs);
void vb_fread(int nargs);
void vb_fread_rc(int nargs);
void vb_fstatus(int nargs);
void vb_fwrite(int nargs);
void vb_fwrite_rc(int nargs);
void vb_fput(int nargs);
void vb_fput_rc(int nargs);
void vb_fputmatrix(int nargs);
void vb_fputmatrix_rc(int nargs);
void vb_fgetmatrix(int nargs);
void vb_fgetmatrix_rc(int nargs);
void vb_fseek(int nargs);
void vb_fseek_rc(int nargs);
void vb_ftruncate(int nargs);
void vb_ftruncate_rc(int nargs);
void vb_tmpfilename(int nargs);
void vb_unlink(int nargs);
void vb_unlink_rc(int nargs);
void vb_fsize(int nargs);
void vb_fsize_rc(int nargs);

// External objects by name (vb_external.cpp).
void vb_crexternal(int nargs);
void vb_findexternal(int nargs);
void vb_nameexternal(int nargs);
void vb_rmexternal(int nargs);
void vb_direxternal(int nargs);

// Banded matrices (vb_banded.cpp).
void vb_spmat_make(int nargs);       // SPMATbandedmake()
void vb_spmat_unmake(int nargs);     // SPMATbandedunmake()
void vb_spmat_transpose(int nargs);  // _SPMATbandedtranspose()
void vb_spmat_trace(int nargs);      // SPMATbandedtrace()
void vb_spmat_tracemult(int nargs);  // SPMATbandedtracemult()
void vb_spmat_cross(int nargs);      // SPMATbandedcross()
void vb_spmat_mult(int nargs);       // SPMATbandedmult()
void vb_spmat_plus(int nargs);       // SPMATbandedplus()
void vb_spmat_minus(int nargs);      // SPMATbandedminus()

// Complex parts (vb_cparts.cpp).
void vb_conj(int nargs);
void vb_Re(int nargs);
void vb_Im(int nargs);
void vb_C(int nargs);

// Selection, ordering and collation (vb_select.cpp).
void vb_select(int nargs);
void vb_qv_select(int nargs);
void vb_order(int nargs);
void vb_collate(int nargs);         // _collate()

// Macros, scalars, results, matrices by name and command lines (vb_res.h).
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_hash.h"
// The dataset, variables and value labels (vb_data.h).
#include "vima/builtins/vb_data.h"
