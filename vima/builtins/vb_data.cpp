// Reading and storing dataset cells from Vima: qv_data(), qv_sdata(),
// qv_store(), qv_sstore() and their one-cell fast forms, with the variable,
// observation and selection arguments the views share.
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/builtins/vb_hooks.h"


namespace {

// Moves cells between the dataset in memory and script matrices, in whole-matrix and one-cell
// forms. full_read and full_write check the arguments, turn j into variable numbers and the
// selection into a code, and let count_kept count the observations, so that the matrix is sized or
// matched before a cell moves; then they walk the same ranges again. Varlist text with operated or
// factor columns goes to read_columns instead, which needs the parse state in g_parse until
// vb_varlist_done is called. The one-cell forms treat an index outside the data as a missing or
// empty result, or as a store that does nothing. Variables and observations are numbered from 1.
enum { NAME_ARG_MAX = 66, CELL_CHUNK = 4096, VARLIST_FAILED = 3598 };

// Without a dataset this is 0, as is nvars(), so no explicit observation or variable number lies
// in range.
int64_t nobs() { return ds_current ? ds_current->n : 0; }
int nvars() { return ds_current ? ds_current->k : 0; }

const char* str_elem(const value_object* v, int64_t k) { return vm_str_text(vm_strings(v)[k]); }

// A name argument of the stores and selections: leading blanks skipped, 66
// characters or more refused, trimmed, looked up with abbreviation as the
// varabbrev setting allows. The variable, or 0 with 3500 in the error slot.
int name_arg_var(const char* text)
{
    while (*text == ' ') ++text;
    size_t n = strlen(text);
    // The length is tested before the trailing blanks are cut, so they count: a 5-letter name
    // followed by 61 blanks is refused.
    if (n >= NAME_ARG_MAX) {
        vm_set_error(VM_E_VARNAME);
        return 0;
    }
    while (n > 0 && text[n - 1] == ' ') --n;
    std::string name(text, n);
    int v = var_lookup_cur(g_set.varabbrev ? 0 : 1, name.c_str(), 1);
    if (v <= 0) {
        vm_set_error(VM_E_VARNAME);
        return 0;
    }
    return v;
}

// The checks of a full form's j, i and selectvar, in their order.
int check_full_args(value_object* i, value_object* j, value_object* sel)
{
    // Only types and shapes are checked here. vb_obs_range, vb_real_vars and vb_select_arg check
    // the values later and index the arrays without testing their shape, so this has to run first.
    if (vb_need_array(j)) return 1;
    if (j->eltype != VM_REAL && j->eltype != VM_STRING) return vm_set_error(3255);
    if (j->rows != 1) return vm_set_error(VM_E_ROWVEC);
    if (vb_need_array(i)) return 1;
    if (i->eltype != VM_REAL) return vm_set_error(3253);
    // One column lists single observations; two columns hold the first and last observation of a
    // range in each row.
    if (i->cols != 1 && i->cols != 2) return vm_set_error(VM_E_COLVEC);
    if (sel) {
        if (vb_need_array(sel)) return 1;
        if (sel->eltype != VM_REAL && sel->eltype != VM_STRING) return vm_set_error(3255);
        if (sel->rows != 1 || sel->cols != 1) return vm_set_error(VM_E_SCALAR);
    }
    return 0;
}

// Kept observations over the rows of i; -1 with 3300 on a bad row.
int64_t count_kept(value_object* i, int sel, const std::vector<int>& vars, int strings)
{
    int64_t n = nobs(), count = 0;
    for (int r = 0; r < i->rows; ++r) {
        int64_t first, last;
        if (vb_obs_range(i, r, n, &first, &last)) return -1;
        if (sel == VB_SEL_NONE) {
            // An empty range has last equal to first - 1 and adds 0. Overlapping or repeated rows
            // of i count again, since each yields its own result rows.
            count += last - first + 1;
            continue;
        }
        for (int64_t obs = first; obs <= last; ++obs) count += vb_obs_kept(obs, sel, vars, strings);
    }
    return count;
}

// Fills the rows x vars.size() result from plain variables.
void fill_plain(value_object* out, value_object* i, int sel, const std::vector<int>& vars, int strings)
{
    dataset* ds = ds_current;
    const int c = (int)vars.size();
    int64_t n = nobs(), row = 0;
    if (!strings && sel == VB_SEL_NONE) {
        // Whole runs: each variable's cells converted a block at a time.
        double* x = vm_reals(out);
        std::vector<double> buf(CELL_CHUNK);
        for (int r = 0; r < i->rows; ++r) {
            int64_t first, last;
            // The return code is not needed: count_kept has already been through the same rows
            // with the same n and stopped on a bad one.
            vb_obs_range(i, r, n, &first, &last);
            // Blocks bound the size of the buffer: a run of 10000 observations is read as 4096,
            // 4096 and 1808.
            for (int64_t at = first; at <= last; at += CELL_CHUNK) {
                int64_t cnt = std::min<int64_t>(CELL_CHUNK, last - at + 1);
                for (int l = 0; l < c; ++l) {
                    ds_get_num_block(at, cnt, ds, vars[l], buf.data());
                    double* dst = x + row * c + l;
                    // The result is stored by rows, so the cells of one variable lie c apart. With
                    // c 3, row 2 and l 1 the block goes to indexes 7, 10, 13 and so on.
                    for (int64_t k = 0; k < cnt; ++k) dst[k * c] = buf[k];
                }
                row += cnt;
            }
        }
        return;
    }
    char cell[VM_CELL_BUF + 8];
    for (int r = 0; r < i->rows; ++r) {
        int64_t first, last;
        vb_obs_range(i, r, n, &first, &last);
        for (int64_t obs = first; obs <= last; ++obs) {
            // This must be the same test as in count_kept, because the matrix has exactly as many
            // rows as were counted there.
            if (sel != VB_SEL_NONE && !vb_obs_kept(obs, sel, vars, strings)) continue;
            for (int l = 0; l < c; ++l) {
                if (!strings) {
                    vm_reals(out)[row * c + l] = ds_get_num(obs, ds, vars[l]);
                    continue;
                }
                ds_get_str(obs, ds, cell, vars[l]);
                int len = (int)strlen(cell);
                // An empty cell stores nothing and leaves the element as the new matrix has it.
                if (len) vm_string_set(out, row * c + l, cell, len);
            }
            ++row;
        }
    }
}

// The read of varlist text whose columns are not all plain variables:
// operated and factor columns computed cell by cell.
void read_columns(int nargs, value_object* i, int sel, int strings)
{
    fv_varlist* list = g_parse.fv;
    const int c = list->ncols;
    std::vector<int> plain((size_t)c);
    // A 0 here marks an operated or factor column, which has no dataset variable to read directly.
    for (int l = 0; l < c; ++l) plain[(size_t)l] = vb_plain_column_var(l);
    int64_t n = nobs();
    // Makes the same choice as vb_obs_kept, except that completeness is judged on the computed
    // columns of the parsed list, not on variables.
    auto kept = [&](int64_t obs) {
        if (sel >= 1) return ds_get_num(obs, ds_current, sel) != 0;
        if (sel != VB_SEL_COMPLETE) return true;
        char cell[VM_CELL_BUF + 8];
        for (int l = 0; l < c; ++l) {
            if (strings) {
                // A column that is not plain has no text and counts as empty. As this function
                // runs only when there is such a column, a string read of complete rows keeps
                // none.
                if (!plain[(size_t)l] || !*ds_get_str(obs, ds_current, cell, plain[(size_t)l])) return false;
            } else if (is_missing(fv_column_value_ts(l, list, obs))) {
                return false;
            }
        }
        return true;
    };
    // The kept observations are collected first, so the selection is tested once for each and the
    // matrix gets its exact number of rows.
    std::vector<int64_t> rows;
    for (int r = 0; r < i->rows; ++r) {
        int64_t first, last;
        if (vb_obs_range(i, r, n, &first, &last)) return;
        for (int64_t obs = first; obs <= last; ++obs)
            if (kept(obs)) rows.push_back(obs);
    }
    value_object* out = vm_new_matrix(strings ? VM_STRING : VM_REAL, (int)rows.size(), c);
    if (!out) return;
    char cell[VM_CELL_BUF + 8];
    for (size_t k = 0; k < rows.size(); ++k) {
        // Break discards the partly filled matrix; closing the varlist is left to full_read.
        if (vb_poll()) {
            vm_free_value(out);
            return;
        }
        for (int l = 0; l < c; ++l) {
            if (!strings) {
                vm_reals(out)[(int64_t)k * c + l] = fv_column_value_ts(l, list, rows[k]);
            } else if (plain[(size_t)l]) {
                ds_get_str(rows[k], ds_current, cell, plain[(size_t)l]);
                if (int len = (int)strlen(cell)) vm_string_set(out, (int64_t)k * c + l, cell, len);
            }
        }
    }
    vb_return(nargs, out);
}

void full_read(int nargs, const char* tbname, int strings)
{
    vb_enter(tbname);
    value_object* i = vb_arg(nargs, 0);
    value_object* j = vb_arg(nargs, 1);
    value_object* s = nargs >= 3 ? vb_arg(nargs, 2) : nullptr;
    if (check_full_args(i, j, s)) return;
    std::vector<int> vars;
    int sel = VB_SEL_NONE;
    if (j->eltype == VM_STRING) {
        // No selection variable is passed, so factor levels come from every observation, even when
        // the third argument then restricts the rows.
        if (vb_parse_varlist_text(j, 1, 1, 1, 0)) return;
        const int c = g_parse.fv ? g_parse.fv->ncols : 0;
        bool all_plain = true;
        // The loop stops at the first column that is not plain, which leaves a 0 at the end of
        // vars. read_columns does not use vars but goes by the parsed list.
        for (int l = 0; l < c && all_plain; ++l) {
            int v = vb_plain_column_var(l);
            all_plain = v != 0;
            vars.push_back(v);
        }
        // Once the parse has succeeded, each way out of this branch has to pass through
        // vb_varlist_done.
        if (vb_select_arg(s, 1, &sel)) {
            vb_varlist_done();
            return;
        }
        if (!all_plain) {
            read_columns(nargs, i, sel, strings);
            vb_varlist_done();
            return;
        }
        // vars now holds plain variable numbers, so the parse state can be released before the
        // cells are read.
        vb_varlist_done();
    } else {
        if (vb_real_vars(j, &vars) || vb_select_arg(s, 1, &sel)) return;
    }
    int64_t count = count_kept(i, sel, vars, strings);
    if (count < 0) return;
    // Rows of a matrix are an int, while repeated ranges in i can add up to far more than the
    // number of observations.
    if (count > INT32_MAX) {
        vm_alloc_failed("", INT32_MAX, (int)vars.size(), strings ? VM_STRING : VM_REAL);
        return;
    }
    value_object* out = vm_new_matrix(strings ? VM_STRING : VM_REAL, (int)count, (int)vars.size());
    if (!out) return;
    fill_plain(out, i, sel, vars, strings);
    vb_return(nargs, out);
}

void full_write(int nargs, const char* tbname, int strings)
{
    vb_enter(tbname);
    value_object* i = vb_arg(nargs, 0);
    value_object* j = vb_arg(nargs, 1);
    // The values are the last argument in both forms, so there is a selection only when four
    // arguments are given.
    value_object* s = nargs >= 4 ? vb_arg(nargs, 2) : nullptr;
    value_object* x = vb_arg(nargs, nargs - 1);
    if (check_full_args(i, j, s)) return;
    if (vb_need_array(x)) return;
    if (!strings && x->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (strings && x->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    std::vector<int> vars;
    int sel = VB_SEL_NONE;
    // Each element of a string j names one variable here, whereas full_read parses the elements
    // together as a varlist.
    if (j->eltype == VM_STRING ? vb_named_vars(j, &vars) : vb_real_vars(j, &vars)) return;
    // The 0 turns off the complete-rows selection, so a selection of 0 is out of range for a
    // store.
    if (vb_select_arg(s, 0, &sel)) return;
    int64_t count = count_kept(i, sel, vars, strings);
    if (count < 0) return;
    const int c = (int)vars.size();
    // The whole shape is matched before the first cell is written, so a matrix of the wrong size
    // changes no data.
    if (x->rows != count || x->cols != c) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    dataset* ds = ds_current;
    int64_t n = nobs(), row = 0;
    for (int r = 0; r < i->rows; ++r) {
        int64_t first, last;
        vb_obs_range(i, r, n, &first, &last);
        for (int64_t obs = first; obs <= last; ++obs) {
            if (sel != VB_SEL_NONE && !vb_obs_kept(obs, sel, vars, strings)) continue;
            for (int l = 0; l < c; ++l) {
                int var = vars[(size_t)l];
                if (!strings) {
                    ds_put_num(vm_reals(x)[row * c + l], obs, ds, var);
                } else if (ds->types[var - 1] <= ST_STR_MAX) {
                    ds_put_str(ds, obs, var, str_elem(x, row * c + l));
                }
            }
            ++row;
        }
    }
    // Done once per entry of vars after the cells are written, even when no observation was kept.
    for (int var : vars) ds_note_var_changed(var);
    vb_return_void(nargs);
}

// The checks of a fast form's two index arguments; the cell (obs, var) or
// obs 0 when outside the data.
int fast_index(value_object* i, value_object* j, int64_t* obs, int* var)
{
    if (vb_need_array(i) || vb_need_array(j)) return 1;
    if (i->rows != 1 || i->cols != 1 || j->rows != 1 || j->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (i->eltype != VM_REAL || j->eltype != VM_REAL) return vm_set_error(3253);
    double a = vm_reals(i)[0], b = vm_reals(j)[0];
    *obs = 0;
    // Missing values compare above any count and fail this test. Fractions are cut, so 2.9 means
    // 2, but with 10 observations 10.5 is already outside. var is set only together with obs, so
    // callers must look at obs first.
    if (a >= 1 && a <= (double)nobs() && b >= 1 && b <= (double)nvars()) {
        *obs = (int64_t)a;
        *var = (int)b;
    }
    return 0;
}

}  // namespace

// ---- shared index arguments ----

int vb_check_index_args(value_object* i, value_object* j, value_object* sel)
{
    return check_full_args(i, j, sel);
}

int64_t vb_count_kept(value_object* i, int sel, const std::vector<int>& vars, int strings)
{
    return count_kept(i, sel, vars, strings);
}

// Counts the variables other than the estimation-sample marker and makes 1 up to that count their
// numbers, by moving the marker to the end. With 5 variables and the marker third, the fourth and
// fifth become third and fourth, and 4 is returned. Variable numbers obtained before the call can
// therefore be out of date after it.
int vb_user_nvar()
{
    int k = nvars();
    int e = var_esample_index();
    if (!e) return k;
    if (e != k) {
        var_move(e, k, nullptr, 0);
        vm_views_drop_var(e);
    }
    return k - 1;
}

// Turns row r of i into an inclusive range. An empty range is valid and comes back with last equal
// to first - 1, so loops over it do not run and its length is 0.
int vb_obs_range(value_object* i, int r, int64_t n, int64_t* first, int64_t* last)
{
    const double* x = vm_reals(i) + (int64_t)r * i->cols;
    if (i->cols == 1) {
        // A missing value in a one-column i selects all observations; with n 0 that is the empty
        // range 1 to 0.
        if (is_missing(x[0])) {
            *first = 1;
            *last = n;
            return 0;
        }
        // Written as a negation so that a NaN, which fails both comparisons, is refused too.
        if (!(x[0] >= 1 && x[0] <= (double)n)) return vm_set_error(VM_E_RANGE);
        *first = *last = (int64_t)x[0];
        return 0;
    }
    double a = x[0], b = x[1];
    // A missing first bound means observation n, not 1: with n 10, (8, .) gives 8 to 10 and (., .)
    // the tenth alone. The bound may reach n + 1, which makes (11, 10) an empty range.
    if (is_missing(a)) *first = n;
    else if (a >= 1 && a <= (double)n + 1) *first = (int64_t)a;
    else return vm_set_error(VM_E_RANGE);
    if (is_missing(b)) *last = n;
    else if (b >= 0 && b <= (double)n) *last = (int64_t)b;
    else return vm_set_error(VM_E_RANGE);
    // Accepts a last bound one below the first, as in (4, 3), which is empty, but refuses (5, 3).
    return *last >= *first - 1 ? 0 : vm_set_error(VM_E_RANGE);
}

int vb_real_vars(value_object* j, std::vector<int>* vars)
{
    vars->clear();
    const double* x = vm_reals(j);
    // A single missing value stands for all variables but the marker. This path can renumber
    // variables through vb_user_nvar.
    if (j->cols == 1 && is_missing(x[0])) {
        int k = vb_user_nvar();
        for (int v = 1; v <= k; ++v) vars->push_back(v);
        return 0;
    }
    double k = nvars();
    for (int l = 0; l < j->cols; ++l) {
        // The limit is the full count, so an explicit number can also reach the marker. Repeated
        // numbers are kept and give repeated columns.
        if (!(x[l] >= 1 && x[l] <= k)) return vm_set_error(VM_E_RANGE);
        vars->push_back((int)x[l]);
    }
    return 0;
}

int vb_named_vars(value_object* j, std::vector<int>* vars)
{
    vars->clear();
    for (int l = 0; l < j->cols; ++l) {
        int v = name_arg_var(str_elem(j, l));
        // After a failure vars holds just the names found so far and must not be used.
        if (!v) return 1;
        vars->push_back(v);
    }
    return 0;
}

// Reduces the selection argument to one code: VB_SEL_NONE, VB_SEL_COMPLETE or the number of a
// variable. s has to be null or 1 x 1, as check_full_args ensures for its callers here.
int vb_select_arg(value_object* s, int complete, int* sel)
{
    *sel = VB_SEL_NONE;
    if (!s) return 0;
    if (s->eltype == VM_STRING) {
        const char* t = str_elem(s, 0);
        while (*t == ' ') ++t;
        // A blank name selects nothing in particular, just like a missing number or an absent
        // argument.
        if (!*t) return 0;
        int v = name_arg_var(t);
        if (!v) return 1;
        *sel = v;
        return 0;
    }
    double x = vm_reals(s)[0];
    if (is_missing(x)) return 0;
    // Where complete is 0, a zero falls through to the range test and is refused there.
    if (x == 0 && complete) {
        *sel = VB_SEL_COMPLETE;
        return 0;
    }
    if (!(x >= 1 && x <= (double)nvars())) return vm_set_error(VM_E_RANGE);
    *sel = (int)x;
    return 0;
}

bool vb_obs_kept(int64_t obs, int sel, const std::vector<int>& vars, int strings)
{
    // Any nonzero value keeps the observation, and that includes a missing value in the selection
    // variable.
    if (sel >= 1) return ds_get_num(obs, ds_current, sel) != 0;
    if (sel != VB_SEL_COMPLETE) return true;
    char cell[VM_CELL_BUF + 8];
    for (int v : vars) {
        // Completeness means non-empty text for a string read and no missing value for a numeric
        // one, over all the listed variables.
        if (strings ? !*ds_get_str(obs, ds_current, cell, v) : is_missing(ds_get_num(obs, ds_current, v)))
            return false;
    }
    return true;
}

// Joins the elements of j with blanks and parses them as one varlist, leaving the result in
// g_parse.fv. After success the caller must finish with vb_varlist_done; after a failure that has
// already been done.
int vb_parse_varlist_text(value_object* j, int fv, int ts, int required, int selvar)
{
    // g_parse is shared, so the options are set again for each call and do not carry over from an
    // earlier parse.
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = fv ? 1 : 3;
    ctx->fv_opt1 = ctx->fv_opt2 = 0;
    ctx->ts_elem = ts ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->varlist_elem = required ? ELEM_REQUIRED : ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->if_given = ctx->in_given = ctx->exp_given = 0;
    ctx->weight_type = WGT_NONE;
    ctx->first_obs = 1;
    ctx->last_obs = (int32_t)nobs();
    std::string text;
    for (int l = 0; l < j->cols; ++l) {
        if (l) text += ' ';
        text += str_elem(j, l);
    }
    if (!required && text.find_first_not_of(' ') == std::string::npos) {
        // No names: every variable but the estimation-sample marker.
        text.clear();
        for (int v = 1, k = vb_user_nvar(); v <= k; ++v) {
            if (v > 1) text += ' ';
            text += ds_current->names[v - 1];
        }
    }
    int rc = 0;
    // The + 1 leaves room for the terminating zero byte.
    if ((int64_t)text.size() + 1 > mem_macro_limit_for(g_set.maxvar)) rc = 1000;
    else if (!g_vb_hooks.varlist_parse) rc = 199;
    else rc = g_vb_hooks.varlist_parse(ctx, text.c_str(), 1);
    if (!rc && ctx->fv) {
        // Levels over every observation, or over those the selection
        // variable keeps. A list of plain and operated variables has no
        // levels to find, so it costs nothing per observation.
        fv_varlist* list = ctx->fv;
        if (list->nfactor_terms == 0 && list->niterms == 0 && list->state >= FV_STATE_PARSED)
            list->state = FV_STATE_LEVELS;
        else
            rc = fv_levels_from_sample(selvar >= 1 ? selvar : -1, list, ctx, 0);
        // The terms are expanded only when the levels have been settled without error.
        if (!rc) rc = fv_terms_expand(ctx->fv);
    }
    if (!rc && !ctx->fv) rc = 198;
    if (rc) {
        vb_varlist_done();
        // Only code 1 stays distinct, as Break; 1000, 199, 198 and whatever else the parser
        // returns all become VARLIST_FAILED.
        return vm_set_error(rc == 1 ? (int)VM_ERR_BREAK : (int)VARLIST_FAILED);
    }
    return 0;
}

// Gives the variable behind a column of the parsed list if its cells can be read straight from the
// dataset, otherwise 0. A column number outside the list also gives 0.
int vb_plain_column_var(int col)
{
    const fv_varlist* list = g_parse.fv;
    if (!list || col < 0 || col >= list->ncols) return 0;
    const fv_term* t = list->cols[col]->term;
    // The kind has to be tested before the cast below, which reads rec as an fv_svar.
    if (t->kind != FV_TERM_CONT || t->o_flag) return 0;
    const fv_svar* s = (const fv_svar*)t->rec;
    return s->has_ops || s->var < 1 ? 0 : s->var;
}

void vb_varlist_done() { fv_clear_level_owner(&g_parse, 0); }

// ---- entry points ----

void vb_qv_data(int nargs) { full_read(nargs, "qv_data()", 0); }
void vb_qv_sdata(int nargs) { full_read(nargs, "qv_sdata()", 1); }
void vb_qv_store(int nargs) { full_write(nargs, "qv_store()", 0); }
void vb_qv_sstore(int nargs) { full_write(nargs, "qv_sstore()", 1); }

void vb_qv_data_fast(int nargs)
{
    vb_enter("_qv_data()");
    int64_t obs;
    int var;
    if (fast_index(vb_arg(nargs, 0), vb_arg(nargs, 1), &obs, &var)) return;
    // var has no value when obs is 0, so the dataset is read only for a cell inside the data.
    vb_return_real(nargs, obs ? ds_get_num(obs, ds_current, var) : MISSING_DOT);
}

void vb_qv_sdata_fast(int nargs)
{
    vb_enter("_qv_sdata()");
    int64_t obs;
    int var;
    if (fast_index(vb_arg(nargs, 0), vb_arg(nargs, 1), &obs, &var)) return;
    // Starts out empty, so a cell outside the data gives an empty string.
    char cell[VM_CELL_BUF + 8] = "";
    if (obs) ds_get_str(obs, ds_current, cell, var);
    value_object* out = vm_new_matrix(VM_STRING, 1, 1);
    int len = (int)strlen(cell);
    // If the text cannot be stored, the matrix still belongs to this function and is freed here.
    if (out && len && vm_string_set(out, 0, cell, len)) {
        vm_free_value(out);
        return;
    }
    vb_return(nargs, out);
}

// The arguments of the fast stores: the cell (obs 0 when the observation
// lies outside the data, which stores nothing) and a scalar of the wanted
// element type (wrong type: type_error). False after setting the error.
bool fast_store_args(int nargs, int eltype, int type_error, int64_t* obs, int* var, value_object** x)
{
    *x = vb_arg(nargs, 2);
    // The indexes are checked before the value, so an error in them is the one reported when both
    // are bad.
    if (fast_index(vb_arg(nargs, 0), vb_arg(nargs, 1), obs, var)) return false;
    if (vb_need_array(*x)) return false;
    if ((*x)->eltype != eltype) {
        vm_set_error(type_error);
        return false;
    }
    if ((*x)->rows != 1 || (*x)->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return false;
    }
    return true;
}

void vb_qv_store_fast(int nargs)
{
    vb_enter("_qv_store()");
    int64_t obs;
    int var;
    value_object* x;
    if (!fast_store_args(nargs, VM_REAL, 3253, &obs, &var, &x)) return;
    // An index outside the data is no error: nothing is stored and the call returns normally.
    if (obs) ds_put_num(vm_reals(x)[0], obs, ds_current, var);
    vb_return_void(nargs);
}

void vb_qv_sstore_fast(int nargs)
{
    vb_enter("_qv_sstore()");
    int64_t obs;
    int var;
    value_object* x;
    if (!fast_store_args(nargs, VM_STRING, 3254, &obs, &var, &x)) return;
    // obs is tested first because var is unset when it is 0. As in full_write, a variable of a
    // type above ST_STR_MAX is left alone without an error.
    if (obs && ds_current->types[var - 1] <= ST_STR_MAX) ds_put_str(ds_current, obs, var, str_elem(x, 0));
    vb_return_void(nargs);
}
