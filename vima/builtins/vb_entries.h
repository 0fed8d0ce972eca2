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
