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
// The random-variate built-ins (vb_rand.cpp).
void vb_rnormal(int nargs);
void vb_rgamma(int nargs);
void vb_rbeta(int nargs);
void vb_rbinomial(int nargs);
void vb_rnbinomial(int nargs);
void vb_rt(int nargs);
void vb_rpoisson(int nargs);
void vb_rhypergeometric(int nargs);
void vb_rdiscrete(int nargs);
// The discrete distribution functions over matrices (vb_discrete_fns.cpp).
void vb_poissonp(int nargs);
void vb_poisson(int nargs);
void vb_poissontail(int nargs);
void vb_invpoisson(int nargs);
void vb_invpoissontail(int nargs);
void vb_binomialp(int nargs);
void vb_nbinomialp(int nargs);
void vb_nbinomial(int nargs);
void vb_nbinomialtail(int nargs);
void vb_invnbinomial(int nargs);
void vb_invnbinomialtail(int nargs);
void vb_hypergeometric(int nargs);
void vb_hypergeometricp(int nargs);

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
// In-place transpose and conjugate (vb_transpose.cpp).
void vb_transpose(int nargs);       // _transpose()
void vb_transposeonly(int nargs);   // _transposeonly()
void vb_conj_into(int nargs);       // _conj()
// Cholesky factorisation (vb_cholesky.cpp).
void vb_cholesky(int nargs);        // _cholesky()
// Cross products (vb_cross.cpp).
void vb_cross(int nargs);
void vb_quadcross(int nargs);
// Break control (vb_breakintr.cpp).
void vb_setbreakintr(int nargs);
void vb_querybreakintr(int nargs);
void vb_breakkey(int nargs);
void vb_breakkeyreset(int nargs);
// Duplication, elimination and commutation matrices, vec, vech, the diagonal
// and the library layout (vb_matcalc.cpp).
void vb_dmatrix_u(int nargs);       // _dmatrix_u()
void vb_lmatrix_u(int nargs);       // _lmatrix_u()
void vb_kmatrix_u(int nargs);       // _kmatrix_u()
void vb_vec_u(int nargs);           // _vec_u()
void vb_vech_u(int nargs);          // _vech_u()
void vb_diag_store(int nargs);      // _diag()
void vb_flopin(int nargs);          // _flopin()
void vb_flopout(int nargs);         // _flopout()
void vb_testflopin(int nargs);      // _testflopin(): _flopin() under its own name
void vb_testflopout(int nargs);     // _testflopout(): _flopout() under its own name
// Thin-plate kernel matrix and Shepard interpolation on a grid (vb_rbf.cpp).
void vb_rbf_tps_setup(int nargs);   // _rbf_tps_setup()
void vb_rbf_shepard(int nargs);     // _rbf_shepard()
// The own singular value decomposition and the generalized inverse (vb_svd.cpp).
void vb_svd_2(int nargs);           // _svd_2()
void vb_ginvr(int nargs);
// Singular value decomposition by the library (vb_svd_la.cpp).
void vb_svd_la(int nargs);          // _svd_la()
// LU decomposition by the library (vb_lu.cpp).
void vb_lud2_la(int nargs);         // _lud2_la()
void vb_lusolve_la(int nargs);      // _lusolve_la()
void vb_luinv_la(int nargs);        // _luinv_la()
// Householder QR decomposition by the library (vb_hqrd.cpp).
void vb_hqrdp_la(int nargs);        // _hqrdp_la()
void vb_hqrdq1(int nargs);          // _hqrdq1()
void vb_hqrdmult(int nargs);        // _hqrdmult()
// Eigen decompositions by the library (vb_eigen_decomp.cpp).
void vb_eigen_la(int nargs);        // _eigen_la()
void vb_symeigen_la(int nargs);     // _symeigen_la()
// Symmetric inverse by sweeping (vb_invsym.cpp).
void vb_invsym(int nargs);
void vb_invsym_u(int nargs);        // _invsym()
// Element-wise scalar built-ins over the apply engines (vb_scalar_fns.cpp).
void vb_el_betaden(int nargs);
void vb_el_Binomial(int nargs);
void vb_el_binomialtail(int nargs);
void vb_el_binomial(int nargs);
void vb_el_binormal(int nargs);
void vb_el_chi2(int nargs);
void vb_el_chi2tail(int nargs);
void vb_el_dgammapda(int nargs);
void vb_el_dgammapdx(int nargs);
void vb_el_dgammapdada(int nargs);
void vb_el_dgammapdadx(int nargs);
void vb_el_dgammapdxdx(int nargs);
void vb_el_F(int nargs);
void vb_el_Fden(int nargs);
void vb_el_Ftail(int nargs);
void vb_el_gammaden(int nargs);
void vb_el_gammap(int nargs);
void vb_el_gammaptail(int nargs);
void vb_el_ibeta(int nargs);
void vb_el_ibetatail(int nargs);
void vb_el_invbinomial(int nargs);
void vb_el_invbinomialtail(int nargs);
void vb_el_invchi2(int nargs);
void vb_el_invchi2tail(int nargs);
void vb_el_invF(int nargs);
void vb_el_invFtail(int nargs);
void vb_el_invgammap(int nargs);
void vb_el_invgammaptail(int nargs);
void vb_el_invibeta(int nargs);
void vb_el_invibetatail(int nargs);
void vb_el_invnchi2(int nargs);
void vb_el_invnFtail(int nargs);
void vb_el_invnibeta(int nargs);
void vb_el_invnormal(int nargs);
void vb_el_invttail(int nargs);
void vb_el_lnnormal(int nargs);
void vb_el_nbetaden(int nargs);
void vb_el_nchi2(int nargs);
void vb_el_nFden(int nargs);
void vb_el_nFtail(int nargs);
void vb_el_nibeta(int nargs);
void vb_el_normal(int nargs);
void vb_el_npnchi2(int nargs);
void vb_el_tden(int nargs);
void vb_el_ttail(int nargs);
void vb_el_atan2(int nargs);
void vb_el_trunc(int nargs);
void vb_el_floatround(int nargs);
void vb_el_floor(int nargs);
void vb_el_ceil(int nargs);
void vb_el_mod(int nargs);
void vb_el_comb(int nargs);
void vb_el_digamma(int nargs);
void vb_el_trigamma(int nargs);
void vb_el_srangeprob(int nargs);
void vb_el_invsrangeprob(int nargs);
void vb_el_dunnettprob(int nargs);
void vb_el_invdunnettprob(int nargs);
void vb_el_tukeyprob(int nargs);
void vb_el_invtukeyprob(int nargs);
void vb_el_lnnormalden(int nargs);
void vb_el_normalden(int nargs);
void vb_el_round(int nargs);
// Machine constants, versions, swap() and isfleeting() (vb_constants.cpp).
void vb_mindouble(int nargs);
void vb_maxdouble(int nargs);
void vb_smallestdouble(int nargs);
void vb_byteorder(int nargs);
void vb_orvexversion(int nargs);
void vb_orvexsetversion(int nargs);
void vb_swap(int nargs);
void vb_isfleeting(int nargs);
// Missing-value counts and editors, value predicates (vb_missing.cpp).
void vb_rowmissing(int nargs);
void vb_rownonmissing(int nargs);
void vb_colmissing(int nargs);
void vb_colnonmissing(int nargs);
void vb_missing(int nargs);
void vb_nonmissing(int nargs);
void vb_hasmissing(int nargs);
void vb_editmissing(int nargs);          // _editmissing()
void vb_editvalue(int nargs);          // _editvalue()
void vb_replacevalues(int nargs);          // _replacevalues()
void vb_any(int nargs);
void vb_all(int nargs);
void vb_anyof(int nargs);
void vb_allof(int nargs);
// The argument count of the running function (vb_args.cpp).
void vb_args(int nargs);
struct value_object;
// Whether the member function name of a class definition (or of its
// ancestors) has its flag set: such a function takes no hidden instance
// argument. False when no class defines it.
bool vb_member_flag(value_object* def, const char* name);
// Date and time element built-ins (vb_date_elements.cpp); yofd() is year().
void vb_dt_mdy(int nargs);
void vb_dt_month(int nargs);
void vb_dt_day(int nargs);
void vb_dt_year(int nargs);
void vb_dt_dow(int nargs);
void vb_dt_dofy(int nargs);
void vb_dt_dofh(int nargs);
void vb_dt_dofq(int nargs);
void vb_dt_dofm(int nargs);
void vb_dt_dofw(int nargs);
void vb_dt_dofd(int nargs);
void vb_dt_hofd(int nargs);
void vb_dt_qofd(int nargs);
void vb_dt_mofd(int nargs);
void vb_dt_wofd(int nargs);
void vb_dt_halfyear(int nargs);
void vb_dt_quarter(int nargs);
void vb_dt_week(int nargs);
void vb_dt_doy(int nargs);
void vb_dt_cofC(int nargs);
void vb_dt_Cofc(int nargs);
void vb_dt_hours(int nargs);
void vb_dt_minutes(int nargs);
void vb_dt_seconds(int nargs);
void vb_dt_msofhours(int nargs);
void vb_dt_msofminutes(int nargs);
void vb_dt_msofseconds(int nargs);
void vb_dt_hh(int nargs);
void vb_dt_hhC(int nargs);
void vb_dt_mm(int nargs);
void vb_dt_mmC(int nargs);
void vb_dt_ss(int nargs);
void vb_dt_ssC(int nargs);
void vb_dt_dofc(int nargs);
void vb_dt_dofC(int nargs);
void vb_dt_cofd(int nargs);
void vb_dt_Cofd(int nargs);
void vb_dt_yw(int nargs);
void vb_dt_ym(int nargs);
void vb_dt_yq(int nargs);
void vb_dt_yh(int nargs);
// LA_* built-ins of the standard eigenproblem (vb_la_eigen.cpp).
void vb_la_dgehrd(int nargs);
void vb_la_zgehrd(int nargs);
void vb_la_dorghr(int nargs);
void vb_la_zunghr(int nargs);
void vb_la_dgebal(int nargs);
void vb_la_zgebal(int nargs);
void vb_la_dgeev(int nargs);
void vb_la_zgeev(int nargs);
// LA_* Hessenberg QR, Schur, triangular eigenvector and back-transformation built-ins (vb_la_schur.cpp).
void vb_la_dhseqr(int nargs);
void vb_la_zhseqr(int nargs);
void vb_la_dgebak(int nargs);
void vb_la_zgebak(int nargs);
void vb_la_dgees(int nargs);
void vb_la_zgees(int nargs);
void vb_la_dtrevc(int nargs);
void vb_la_ztrevc(int nargs);
void vb_la_dhsein(int nargs);
void vb_la_zhsein(int nargs);
void vb_la_dtrsen(int nargs);
void vb_la_ztrsen(int nargs);
// LA_* built-ins of the generalized eigenproblem (vb_la_gen.cpp).
void vb_la_dggbal(int nargs);
void vb_la_zggbal(int nargs);
void vb_la_dggbak(int nargs);
void vb_la_zggbak(int nargs);
void vb_la_dgghrd(int nargs);
void vb_la_zgghrd(int nargs);
void vb_la_dhgeqz(int nargs);
void vb_la_zhgeqz(int nargs);
void vb_la_dtgevc(int nargs);
void vb_la_ztgevc(int nargs);
void vb_la_dtgsen(int nargs);
void vb_la_ztgsen(int nargs);
// Symmetric and Hermitian eigen drivers with selection (vb_la_syevx.cpp).
void vb_la_dsyevx(int nargs);
void vb_la_zheevx(int nargs);
// The banded matrix-vector product (vb_la_dgbmv.cpp).
void vb_la_dgbmv(int nargs);
void vb_spmat_banded_multfull(int nargs);  // SPMATbandedmultfull()
// LA_DLAMCH() (vb_la_dlamch.cpp).
void vb_la_dlamch(int nargs);
// The tolerant inverse of a lower-triangular matrix (vb_invlower.cpp).
void vb_invlower_u(int nargs);       // _invlower_u()

// Macros, scalars, results, matrices by name and command lines (vb_res.h).
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_hash.h"
// The dataset, variables and value labels (vb_data.h).
#include "vima/builtins/vb_data.h"

// Excel workbooks (vb_xlbook.cpp, vb_xlcells.cpp, vb_xlfmt.cpp).
void vb_xlbkcreate(int nargs);
void vb_xlbksave(int nargs);
void vb_xlbkauth(int nargs);
void vb_xlbkrelease(int nargs);
void vb_xlbkaddsheet(int nargs);
void vb_xlshwritestr(int nargs);
void vb_xlshwritenum(int nargs);
void vb_xlshreadstr(int nargs);
void vb_xlshreadnum(int nargs);
void vb_xlbkload(int nargs);
void vb_xlbksheetcount(int nargs);
void vb_xlshname(int nargs);
void vb_xlshcelltype(int nargs);
void vb_xlbkaddformat(int nargs);
void vb_xlbkaddcustomnumformat(int nargs);
void vb_xlcustomnumformat(int nargs);
void vb_xlbkactivefmt(int nargs);
void vb_xlbkgetactivesheet(int nargs);
void vb_xlbkfmtcount(int nargs);
void vb_xlbkdatepack(int nargs);
void vb_xlbkdateunpack(int nargs);
void vb_xlshcellfmt(int nargs);
void vb_xlshsetcellfmt(int nargs);
void vb_xlbksetnumfmt(int nargs);
void vb_xlbkgetnumfmt(int nargs);
void vb_xlbkaddpicture(int nargs);
void vb_xlshsetpicture(int nargs);
void vb_xlbkaddfont(int nargs);
void vb_xlbkfontcount(int nargs);
void vb_xlbkgetfont(int nargs);
void vb_xlbksetdefaultfont(int nargs);
void vb_xlbkgetdefaultfont(int nargs);
void vb_xlgetqvformat(int nargs);
void vb_xlshisdate(int nargs);
void vb_xlshfirstrow(int nargs);
void vb_xlshlastrow(int nargs);
void vb_xlshfirstcol(int nargs);
void vb_xlshlastcol(int nargs);
void vb_xlshreadnumcol(int nargs);
void vb_xlshreadnumcolforce(int nargs);
void vb_xlshreadstringcolforce(int nargs);
void vb_xlshreaddtcol(int nargs);
void vb_orvexdatepack(int nargs);
void vb_xlshreadcolqvfmt(int nargs);
void vb_xlbksheetlist(int nargs);
void vb_numtobase26(int nargs);
void vb_xlformcolrowlbl(int nargs);
void vb_xlgetcolrowfromlbl(int nargs);
void vb_xlshcoltype(int nargs);
void vb_xlshrowasvars(int nargs);
void vb_xlshvarnamesforrow(int nargs);
void vb_xlbkis1904(int nargs);
void vb_xlshreadcolasdate(int nargs);
void vb_xlshwritestrcol(int nargs);
void vb_xlshwritenumcol(int nargs);
void vb_xlshclear(int nargs);
void vb_xlshremoverow(int nargs);
void vb_xlshremovecol(int nargs);
void vb_xlshwritedatecol(int nargs);
void vb_xlgetxlformat(int nargs);
void vb_xlbkloadex(int nargs);
void vb_xlbksaveex(int nargs);
void vb_xlbksetlocale(int nargs);

// Plane geometry (vb_geo.cpp).
void vb_geo_line_intersect(int nargs);
void vb_geo_boxline_intersect(int nargs);
void vb_geo_ellipseline_intersect(int nargs);
void vb_geo_boxangle_intersect(int nargs);
void vb_geo_ellipseangle_intersect(int nargs);
void vb_geo_ellipseline_intersect2(int nargs);
// The Haver client binding: library check, databases, series records, the
// walk over a database, aggregation and loading a series (vb_haver.cpp).
void vb_check_for_haver_dll(int nargs);
void vb_haver_open_db(int nargs);
void vb_haver_close_db(int nargs);
void vb_haver_get_info(int nargs);
void vb_haver_get_next_var(int nargs);
void vb_haver_get_info_fast(int nargs);
void vb_haver_get_next_var_fast(int nargs);
void vb_haver_set_aggregation(int nargs);
void vb_haver_load_data(int nargs);

// Basic string built-ins (vb_string.cpp).
void vb_strlen(int nargs);
void vb_substr(int nargs);
void vb_substr_inplace(int nargs);  // _substr()
void vb_ascii(int nargs);
void vb_char(int nargs);
void vb_strpos(int nargs);
void vb_indexnot(int nargs);
void vb_strlower(int nargs);
void vb_strupper(int nargs);
void vb_strproper(int nargs);
void vb_strltrim(int nargs);
void vb_strrtrim(int nargs);
void vb_strtrim(int nargs);
void vb_stritrim(int nargs);
void vb_strreverse(int nargs);
void vb_bufsub(int nargs);

// Pattern, token and substitution built-ins (vb_string_pattern.cpp).
void vb_regexm(int nargs);
void vb_regexr(int nargs);
void vb_regexs(int nargs);
void vb_strmatch(int nargs);
void vb_tokens(int nargs);
void vb_subinstr(int nargs);
void vb_subinword(int nargs);

// Conversion, abbreviation and name built-ins (vb_string_conv.cpp).
void vb_strofreal(int nargs);
void vb_strtoreal_rc(int nargs);  // _strtoreal()
void vb_fmtwidth(int nargs);
void vb_abbrev(int nargs);
void vb_soundex(int nargs);
void vb_soundex_nara(int nargs);
void vb_strtoname(int nargs);

// The tokenizer step (vb_tokenget.cpp).
void vb_tokenget(int nargs);  // _tokenget()

// Binary buffer built-ins (vb_buffer.cpp).
void vb_bufput(int nargs);
void vb_bufget(int nargs);
void vb_bufbfmtlen(int nargs);
void vb_bufbfmtisnum(int nargs);

// Directory built-ins (vb_dir.cpp).
void vb_pwd(int nargs);
void vb_chdir(int nargs);  // _chdir()
void vb_mkdir(int nargs);  // _mkdir()
void vb_rmdir(int nargs);  // _rmdir()
void vb_direxists(int nargs);
void vb_dir(int nargs);

// valofexternal() (vb_external.cpp) and chebyeval() (vb_chebyeval.cpp).
void vb_valofexternal(int nargs);
void vb_chebyeval(int nargs);
// The design-based robust variance of estimating-equation scores (vb_robust.cpp).
void vb_robust_work(int nargs);
// The optimizer's logit and probit evaluators (vb_opt_binary.cpp).
void vb_mopt_logit_d2(int nargs);
void vb_mopt_logit_e2(int nargs);
void vb_mopt_probit_d2(int nargs);
void vb_mopt_probit_e2(int nargs);
// more(), setmore(), setmoreonexit() and callersversion() (vb_pager.cpp).
void vb_more(int nargs);
void vb_setmore(int nargs);
void vb_setmoreonexit(int nargs);
void vb_callersversion(int nargs);
// The profiling timers (vb_timer.cpp) and the variance traces (vb_trace.cpp).
void vb_timer_clear(int nargs);
void vb_timer_on(int nargs);
void vb_timer_off(int nargs);
void vb_timer_value(int nargs);
void vb_trace_abbav(int nargs);
void vb_trace_avbv(int nargs);
// Object counts and bytes (vb_sysmem.cpp).
void vb_sys_memory(int nargs);
// Contrast matrices over the levels of one factor (vb_contrastmat.cpp).
void vb_contrastmat(int nargs);
// Contrast and margins lists (vb_cmspec_parse.cpp).
void vb_contrast_parse(int nargs);
void vb_margins_parse(int nargs);
// The optimizer's linear predictors (vb_opt_xb.cpp), observation sums
// (vb_opt_sums.cpp), group sums (vb_opt_bysums.cpp) and the ordered and
// multinomial evaluators (vb_opt_ordered.cpp).
void vb_mopt_xb(int nargs);
void vb_mopt_xbmat(int nargs);
void vb_mopt_holdxbi(int nargs);
void vb_mopt_unholdxbi(int nargs);
void vb_mopt_xbdelta(int nargs);
void vb_mopt_vecsum(int nargs);
void vb_mopt_oldvecsum(int nargs);
void vb_mopt_matsum_xx(int nargs);
void vb_mopt_oldmatsum_xx(int nargs);
void vb_mopt_matsum_xy(int nargs);
void vb_mopt_oldmatsum_xy(int nargs);
void vb_mopt_matbysum_xx(int nargs);
void vb_mopt_matbysum_xy(int nargs);
void vb_mopt_ologit_d2(int nargs);
void vb_mopt_ologit_e2(int nargs);
void vb_mopt_oprobit_d2(int nargs);
void vb_mopt_oprobit_e2(int nargs);
void vb_mopt_mlogit_d2(int nargs);
void vb_mopt_mlogit_e2(int nargs);
// Time-series kernels: Durbin-Levinson filtering, the hypergeometric-type
// series table, fractional differencing and ARFIMA autocovariances
// (vb_timeseries.cpp).
void vb_toeplitzscale_u(int nargs);
void vb_hypergeometricseries_u(int nargs);
void vb_fracdiff(int nargs);
void vb_arfimaacf_u(int nargs);
// The square-root Kalman filter of the state-space estimators: a whole pass
// with the likelihood and its score, one step, and a batch of passes
// (vb_ss_filter.cpp).
void vb_ss_evalfilter_u(int nargs);
void vb_kf_update_u(int nargs);
// Filter passes with the analytic score for a batch of parameter sets.
void vb_ss_hessian_u(int nargs);
// The moment vector of a state-space model for nonlinear least squares, for
// one model and for a batch (vb_ss_moments.cpp).
void vb_ss_F_u(int nargs);
void vb_ss_nls_omp(int nargs);
// Survey totals, means and ratios with their linearized variance (vb_svy.cpp).
void vb_svy(int nargs);
// The multivariate GARCH variance recursion and correlation likelihoods (vb_mgarch.cpp).
void vb_mgarch_loop_u(int nargs);
void vb_mgarch_ll_ccc_u(int nargs);
void vb_mgarch_ll_dcc_u(int nargs);
void vb_mgarch_ll_vcc_u(int nargs);
// Third and fourth moments (vb_moments.cpp), products with an elementary
// matrix (vb_elemprod.cpp) and the tolerant triangular solve (vb_solvelower.cpp).
void vb_cov_ms(int nargs);
void vb_cov_ss(int nargs);
void vb_crmult(int nargs);
void vb_crmultI(int nargs);
void vb_crImult(int nargs);
void vb_solvelower_u(int nargs);
// The vech-space block kernels and panel helpers (vb_vech.cpp).
void vb_dvech_d2p(int nargs);
void vb_dvech_ipput(int nargs);
void vb_dvech_ipadd3(int nargs);
void vb_dvech_vcprod(int nargs);
void vb_dvech_ipsqf(int nargs);
void vb_dvech_vop(int nargs);
void vb_dvech_iphp(int nargs);
void vb_dvech_iphpk(int nargs);
void vb_dmd_pdmean_u(int nargs);
void vb_dmd_getvarsb_u(int nargs);
// Multivariate t log densities under the diagonal-vech recursion (vb_dvech_tdist.cpp).
void vb_dvech_nogaps_tdist_u(int nargs);
void vb_dvech_gapsfast_tdist_u(int nargs);
// The vech-space block products (vb_vech_blocks.cpp).
void vb_dvech_svop(int nargs);
void vb_dvech_qprod(int nargs);
void vb_dvech_vqprod(int nargs);
void vb_dvech_avecb(int nargs);
void vb_dvech_ipmult(int nargs);
void vb_dvech_ipkron(int nargs);
void vb_dvech_vbx(int nargs);
void vb_dvech_vidvbx(int nargs);
void vb_dvech_vabdvc(int nargs);
void vb_dvech_vaxbx(int nargs);
void vb_dvech_advbxcx(int nargs);
void vb_dvech_vaxbvcx(int nargs);
void vb_dvech_vaxbvcxp(int nargs);
// Halton points in one base (vb_halton.cpp) and the GHK multivariate normal
// simulator (vb_ghk.cpp).
void vb_ghalton(int nargs);
void vb_ghk(int nargs);
// The mixed-model estimator's 2 x 2 builder and quadrature odometer
// (vb_xtgm_grid.cpp).
void vb_2x2(int nargs);
void vb_xtgm_increment_index(int nargs);
// The dynamic-panel GMM kernels: panel information and the instrument
// matrix (vb_xtdpd_info.cpp), the cross-product accumulations
// (vb_xtdpd_accum.cpp).
void vb_xtdpd_getpinfoi(int nargs);
void vb_xtdpd_mkzlev_infoi(int nargs);
void vb_xtdpd_update_tinfoi(int nargs);
void vb_xtdpd_mkzi(int nargs);
void vb_xtdpd_mka3ji(int nargs);
void vb_xtdpd_mka3j_zl0i(int nargs);
void vb_xtdpd_mka3j_sysi(int nargs);
void vb_xtdpd_level_mka2i(int nargs);
void vb_xtdpd_inmult4i(int nargs);
void vb_xtdpd_inmult3i(int nargs);
void vb_xtdpd_glsaccum3i(int nargs);
// The mixed-model block copies, IRLS step, group log likelihood and
// random-effect kernels (vb_xtgm_kernels.cpp).
void vb_xtgm_cpyin(int nargs);
void vb_xtgm_finishZaug(int nargs);
void vb_xtgm_setZaugZb(int nargs);
void vb_xtgm_bbsetup(int nargs);
void vb_xtgm_get_mu_and_V(int nargs);
void vb_xtgm_get_G(int nargs);
void vb_xtgm_update_Zgamma(int nargs);
void vb_xtgm_get_gamma(int nargs);
// Haplotype pairs, EM frequencies and the haplotype-pair model (vb_haplo.cpp).
void vb_geno2haplo_u(int nargs);
void vb_em_haplotype_u(int nargs);
void vb_haplo_d2_work_u(int nargs);
