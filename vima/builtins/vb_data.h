// The built-ins through which Vima code reads and changes the dataset:
// cells (vb_data.cpp), views (vb_view.cpp), observations and variables
// added or dropped (vb_data_change.cpp), variable properties (vb_vars.cpp),
// varlists and time-series temporaries (vb_vars_list.cpp) and value labels
// (vb_vlab.cpp); with the index arguments the cell and view built-ins share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct parse_ctx;
struct value_object;

// ---- index arguments shared by the cell and view built-ins ----
// Selection of a read or a view: none, a variable, or complete cases.
enum { VB_SEL_NONE = 0, VB_SEL_COMPLETE = -1 };

// Moves the estimation-sample marker "(e)" to the last position (live views
// renumbered) and returns the count of user variables.
int vb_user_nvar();
// The range of row r of an observation argument (one or two columns) over
// 1..n: 0 with *first, *last set (last may be first - 1), or 3300.
int vb_obs_range(value_object* i, int r, int64_t n, int64_t* first, int64_t* last);
// Real variable argument: a missing 1 x 1 means every user variable, else
// each element a variable number 1..K (truncated). 0 or 3300 in the error slot.
int vb_real_vars(value_object* j, std::vector<int>* vars);
// String variable argument of the stores: one name each. 0 or 3500 in the
// error slot after the lookup's message.
int vb_named_vars(value_object* j, std::vector<int>* vars);
// selectvar: VB_SEL_NONE, VB_SEL_COMPLETE (allowed only when complete is
// set) or a variable number into *sel. 0 or the code in the error slot.
int vb_select_arg(value_object* s, int complete, int* sel);
// The checks of a full form's i, j and selectvar (null: none), in their
// order. 0, or the code in the error slot.
int vb_check_index_args(value_object* i, value_object* j, value_object* sel);
// Kept observations over the rows of i; -1 with 3300 on a bad row.
int64_t vb_count_kept(value_object* i, int sel, const std::vector<int>& vars, int strings);
// Whether observation obs is kept by sel over the variables vars (strings:
// complete cases ask for non-empty cells).
bool vb_obs_kept(int64_t obs, int sel, const std::vector<int>& vars, int strings);

// Varlist text of a read or view: the elements of j joined by blanks and
// parsed into g_parse with factor variables allowed when fv is set and
// time-series operators when ts is set; the levels are computed over 1..N
// (or the selection variable's observations when selvar is 1 or more) and
// the terms expanded. 0, or 3598 (or 1 for Break) in the error slot.
int vb_parse_varlist_text(value_object* j, int fv, int ts, int required, int selvar);
// The variable of column col of g_parse's list when it is a plain variable
// without operators, else 0.
int vb_plain_column_var(int col);
// Frees the factor-variable records of level 0 and detaches them from g_parse.
void vb_varlist_done();

// ---- entry points ----
// Cells (vb_data.cpp).
void vb_qv_data(int nargs);
void vb_qv_sdata(int nargs);
void vb_qv_data_fast(int nargs);     // _qv_data()
void vb_qv_sdata_fast(int nargs);    // _qv_sdata()
void vb_qv_store(int nargs);
void vb_qv_sstore(int nargs);
void vb_qv_store_fast(int nargs);    // _qv_store()
void vb_qv_sstore_fast(int nargs);   // _qv_sstore()

// Views (vb_view.cpp).
void vb_qv_view(int nargs);
void vb_qv_sview(int nargs);
void vb_qv_subview(int nargs);
void vb_qv_viewvars(int nargs);
void vb_qv_viewobs(int nargs);
void vb_isview(int nargs);
void vb_vima_representation(int nargs);

// Observations and variables added and dropped (vb_data_change.cpp).
void vb_qv_addobs(int nargs);
void vb_qv_addobs_rc(int nargs);     // _qv_addobs()
void vb_qv_addvar(int nargs);
void vb_qv_addvar_rc(int nargs);     // _qv_addvar()
void vb_qv_dropvar(int nargs);
void vb_qv_keepvar(int nargs);
void vb_qv_dropobsin(int nargs);
void vb_qv_keepobsin(int nargs);
void vb_qv_dropobsif(int nargs);
void vb_qv_keepobsif(int nargs);
void vb_qv_nvar(int nargs);
void vb_qv_nobs(int nargs);
void vb_qv_updata(int nargs);
void vb_qv_tempname(int nargs);
void vb_qv_tempfilename(int nargs);
// The next temporary file name (the counter shared with tmpfilename()),
// absolute, into buf (4096 bytes suffice).
void vb_next_tempfilename(char* buf, size_t size);

// Variable properties (vb_vars.cpp).
void vb_qv_varindex(int nargs);
void vb_qv_varindex_quiet(int nargs);  // _qv_varindex()
void vb_qv_varname(int nargs);
void vb_qv_vartype(int nargs);
void vb_qv_isnumvar(int nargs);
void vb_qv_isstrvar(int nargs);
void vb_qv_varrename(int nargs);
void vb_qv_varformat(int nargs);
void vb_qv_varlabel(int nargs);
void vb_qv_varvaluelabel(int nargs);
void vb_qv_isname(int nargs);
void vb_qv_isfmt(int nargs);
void vb_qv_isnumfmt(int nargs);
void vb_qv_isstrfmt(int nargs);

// Varlists and time-series temporaries (vb_vars_list.cpp).
void vb_qv_varlist_rc(int nargs);    // _qv_varlist()
void vb_qv_ivarlist(int nargs);      // _qv_ivarlist()
void vb_qv_unab(int nargs);          // _qv_unab()
void vb_qv_tsrevar(int nargs);
void vb_qv_tsrevar_quiet(int nargs); // _qv_tsrevar()

// Value labels (vb_vlab.cpp).
void vb_qv_vlexists(int nargs);
void vb_qv_vldrop(int nargs);
void vb_qv_vlmap(int nargs);
void vb_qv_vlsearch(int nargs);
void vb_qv_vlload(int nargs);
void vb_qv_vlmodify(int nargs);
