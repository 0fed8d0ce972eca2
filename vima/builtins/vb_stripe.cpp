// Matrix stripes from Vima: the row and column names of user, r() and e()
// matrices and of the current estimates (qv_matrixrowstripe(),
// qv_matrixcolstripe()), their display pieces (the _split and _abbrev
// forms), their sample information (the _fvinfo forms) and their term
// structure (the _term_index, _term_levels, _term_size and _term_omit forms).
// Every built-in exists for rows and for columns.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/fv/stripe_values.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"

namespace {

enum {
    SP_E_NONREAL = 3253,
    SP_E_NONSTRING = 3254,
    SP_LABEL_MAX = 503,      // characters of an equation and a name together
    SP_WIDTH_DEFAULT = 12,   // display width when none or one below 5 is given
    SP_WIDTH_MIN = 5
};

// The user matrix the estimation framework builds on demand from the
// current estimates, with its row and column names.
const char k_mat1[] = "<mat1>";

struct stripe_call {
    int side;                  // MAT_ROWS or MAT_COLS
    qv_name name;              // the parsed name
    matrix_access_record acc;  // the matrix reached
    int n;                     // elements of the side (0 when the matrix is absent or empty)
};

// Parses and resolves the name argument: 0, or the code in the error slot.
int resolve(int nargs, int side, stripe_call* c)
{
    const char* text = qv_string_arg(vb_arg(nargs, 0));
    if (!text) return 1;
    if (qv_name_parse(text, &c->name)) return vm_set_error(VM_E_RANGE);
    c->side = side;
    matrix_access_setup(&c->acc, c->name.name, qv_matrix_kind(&c->name));
    c->n = c->acc.rows == 0 || c->acc.cols == 0 ? 0 : side == MAT_ROWS ? c->acc.rows : c->acc.cols;
    return 0;
}

const char* side_prefix(int side) { return side == MAT_ROWS ? "r" : "c"; }

// The default names of a side written by the estimates: rows of e(b) "y",
// rows of e(Cns) "r"; null when the side has a stripe of its own.
const char* estimate_default_prefix(const stripe_call* c)
{
    if (c->side != MAT_ROWS) return nullptr;
    if (c->acc.mode == MA_COEF || c->acc.mode == MA_COEF_ROW) return "y";
    if (c->acc.mode == MA_CNS) return "r";
    return nullptr;
}

// The stored stripe object the display, fvinfo and term forms read, or null.
matrix_stripe* stored_stripe(const stripe_call* c)
{
    if (c->n == 0) return nullptr;
    if (c->acc.mode == MA_NAMED) {
        int kind = c->side == MAT_ROWS ? mat_row_kind(c->acc.kind_used) : mat_col_kind(c->acc.kind_used);
        return stripe_find(kind, c->acc.name);
    }
    if (c->acc.mode == MA_CNS || estimate_default_prefix(c)) return nullptr;
    return stripe_find(STRIPE_EST, "colnames");
}

// Replaces the arguments by a string matrix.
void return_strings(int nargs, int rows, int cols, const std::vector<std::string>& cells)
{
    value_object* v = vm_new_matrix(VM_STRING, rows, cols);
    if (!v) return;
    for (size_t k = 0; k < cells.size(); k++) {
        if (!cells[k].empty() && vm_string_set(v, (int64_t)k, cells[k].c_str(), (int)cells[k].size())) {
            vm_free_value(v);
            return;
        }
    }
    vb_return(nargs, v);
}

void return_reals(int nargs, int rows, int cols, const double* x)
{
    value_object* v = vm_new_matrix(VM_REAL, rows, cols);
    if (!v) return;
    if ((int64_t)rows * cols > 0) memcpy(vm_reals(v), x, sizeof(double) * (size_t)rows * cols);
    vb_return(nargs, v);
}

void stripe_get(int nargs, stripe_call* c)
{
    std::vector<std::string> cells((size_t)c->n * 2);
    const char* prefix = nullptr;
    const char* source = nullptr;
    int source_kind = 0;
    bool made = false;
    if (c->n > 0) {
        if (c->acc.mode == MA_NAMED) {
            source = c->acc.name;
            source_kind = c->acc.kind_used;
            if (mat_names_count(source, source_kind, c->side) != c->n) prefix = side_prefix(c->side);
        } else if ((prefix = estimate_default_prefix(c)) == nullptr) {
            // The estimates' names, as the framework builds them on demand.
            int rc = mat_materialise_est(c->acc.name);
            if (rc > 0) {
                vm_set_error(VM_E_NOMEM);
                return;
            }
            made = rc == 0;
            source = k_mat1;
            source_kind = NK_MATRIX;
            if (!made || mat_names_count(source, source_kind, c->side) != c->n) prefix = "x";
        }
    }
    char buf[MAT_LABEL_MAX + 1];
    for (int i = 0; i < c->n; i++) {
        if (prefix) {
            cells[(size_t)i * 2 + 1] = prefix + std::to_string(i + 1);
            continue;
        }
        mat_names_text(source, source_kind, c->side, i, 1, buf, sizeof buf);
        cells[(size_t)i * 2] = strcmp(buf, "_") == 0 ? "" : buf;
        mat_names_text(source, source_kind, c->side, i, 0, buf, sizeof buf);
        cells[(size_t)i * 2 + 1] = buf;
    }
    if (made) mat_drop(k_mat1);
    return_strings(nargs, c->n, 2, cells);
}

void stripe_put(int nargs, stripe_call* c)
{
    value_object* s = vb_arg(nargs, 1);
    if (vb_need_array(s)) return;
    if (s->eltype != VM_STRING) {
        vm_set_error(SP_E_NONSTRING);
        return;
    }
    if (s->cols != 2) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (qv_check_settable(&c->name, QV_SET_MATRIX)) return;
    if (c->name.kind != QV_PLAIN && c->name.kind != QV_R && c->name.kind != QV_E) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (c->acc.mode != MA_NAMED || c->n == 0) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (s->rows != 0 && s->rows != c->n) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    int rc;
    if (s->rows == 0) {
        rc = mat_names_default(c->acc.name, c->acc.kind_used, c->side, c->n, side_prefix(c->side));
    } else {
        std::vector<std::string> eq((size_t)c->n), nm((size_t)c->n);
        for (int i = 0; i < c->n; i++) {
            eq[(size_t)i] = vm_str_text(vm_strings(s)[(int64_t)i * 2]);
            nm[(size_t)i] = vm_str_text(vm_strings(s)[(int64_t)i * 2 + 1]);
            if (nm[(size_t)i].empty() || eq[(size_t)i].size() + nm[(size_t)i].size() > SP_LABEL_MAX) {
                vm_set_error(VM_E_RANGE);
                return;
            }
        }
        std::vector<const char*> eqs((size_t)c->n), terms((size_t)c->n);
        for (int i = 0; i < c->n; i++) {
            eqs[(size_t)i] = eq[(size_t)i].c_str();
            terms[(size_t)i] = nm[(size_t)i].c_str();
        }
        // The new names are built beside the old ones, which stay when any
        // element does not parse.
        rc = mat_names_set(c->acc.name, c->acc.kind_used, c->side, c->n, eqs.data(), terms.data());
    }
    if (rc) {
        vm_set_error(rc == RC_NO_MEMORY ? VM_E_NOMEM : VM_E_RANGE);
        return;
    }
    vb_return_void(nargs);
}

// A real scalar argument (width, flag): 0 with *x, or the code in the error slot.
int real_scalar_arg(value_object* v, double* x)
{
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_REAL) return vm_set_error(SP_E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    *x = vm_reals(v)[0];
    return 0;
}

// The _split (abbreviate 0) and _abbrev (abbreviate 1) forms.
void stripe_pieces(int nargs, int side, bool abbreviate)
{
    stripe_call c;
    if (resolve(nargs, side, &c)) return;
    double w, f = 1;
    if (real_scalar_arg(vb_arg(nargs, 1), &w)) return;
    if (nargs > 2 && real_scalar_arg(vb_arg(nargs, 2), &f)) return;
    int width = is_missing(w) || w < SP_WIDTH_MIN ? SP_WIDTH_DEFAULT : (int)w;
    int flag = f == 0 ? 0 : 1;

    matrix_stripe* s = stored_stripe(&c);
    const char* prefix = c.n > 0 ? estimate_default_prefix(&c) : nullptr;
    int temp_kind = side == MAT_ROWS ? STRIPE_USER_ROWS : STRIPE_USER_COLS;
    bool temp = false, made = false;
    if (c.n > 0 && c.acc.mode == MA_CNS && side == MAT_COLS) {
        // The constraint matrix's column names, as the framework builds them.
        int rc = mat_materialise_est(c.acc.name);
        if (rc > 0) {
            vm_set_error(VM_E_NOMEM);
            return;
        }
        made = rc == 0;
        s = made ? stripe_find(STRIPE_USER_COLS, k_mat1) : nullptr;
    }
    if (prefix) {
        // The default names the estimates' rows carry, as a stripe for the time of the call.
        stripe_delete(temp_kind, k_mat1);
        s = stripe_new(k_mat1, temp_kind, c.n);
        if (!s || stripe_fill_default(s, prefix)) {
            stripe_delete(temp_kind, k_mat1);
            vm_set_error(VM_E_NOMEM);
            return;
        }
        temp = true;
    }
    auto drop_temporaries = [&] {
        if (temp) stripe_delete(temp_kind, k_mat1);
        if (made) mat_drop(k_mat1);
    };
    if (!s || s->nel == 0) {
        drop_temporaries();
        return_strings(nargs, 0, 2, {});
        return;
    }
    int n = s->nel;
    strlist** lines = stripe_label_lines(s, width, abbreviate ? 1 : 0, abbreviate ? 1 : 0, flag);
    if (!lines) {
        drop_temporaries();
        vm_set_error(g_vm.error ? g_vm.error : VM_E_NOMEM);
        return;
    }
    int cols = 2;
    for (int i = 0; i < n; i++)
        if (lines[i] && lines[i]->count > cols) cols = lines[i]->count;
    std::vector<std::string> cells((size_t)n * cols);
    for (int i = 0; i < n; i++) {
        strlist* l = lines[i];
        if (!l || l->count == 0) continue;
        cells[(size_t)i * cols] = l->items[0];
        // The remaining pieces fill the last columns of the row.
        for (int k = 1; k < l->count; k++)
            cells[(size_t)i * cols + (size_t)(cols - l->count + k)] = l->items[k];
    }
    stripe_label_lines_free(lines, n);
    drop_temporaries();
    return_strings(nargs, n, cols, cells);
}

void stripe_fvinfo(int nargs, int side)
{
    stripe_call c;
    if (resolve(nargs, side, &c)) return;
    matrix_stripe* s = stored_stripe(&c);
    int n = s ? s->nel : 0;
    if (nargs == 1) {
        std::vector<double> out((size_t)(n + 1) * 2, 0.0);
        if (s) stripe_fvinfo_get(s, out.data());
        return_reals(nargs, n + 1, 2, out.data());
        return;
    }
    value_object* info = vb_arg(nargs, 1);
    if (vb_need_array(info)) return;
    if (info->eltype != VM_REAL) {
        vm_set_error(SP_E_NONREAL);
        return;
    }
    if (info->rows != n + 1 || info->cols != 2) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (s) stripe_fvinfo_set(s, n, vm_reals(info));
    vb_return_void(nargs);
}

enum { TERM_INDEX, TERM_LEVELS, TERM_SIZE, TERM_OMIT };

void stripe_terms(int nargs, int side, int which)
{
    stripe_call c;
    if (resolve(nargs, side, &c)) return;
    matrix_stripe* s = stored_stripe(&c);
    int n = s ? s->nel : 0;
    int out_cols = which == TERM_INDEX ? 2 : 1;
    if (n == 0) {
        return_reals(nargs, 0, out_cols, nullptr);
        return;
    }
    std::vector<double> out((size_t)n * 2, 0.0);
    int runs = 0;
    switch (which) {
    case TERM_INDEX: stripe_term_index(out.data(), s, n); break;
    case TERM_LEVELS: runs = stripe_term_levels(n, s, out.data()); break;
    case TERM_SIZE: runs = stripe_term_size(out.data(), s, n); break;
    default: runs = stripe_term_omit(out.data(), s, n); break;
    }
    if (which == TERM_INDEX) return_reals(nargs, n, 2, out.data());
    else return_reals(nargs, runs, 1, out.data());
}

}  // namespace

void vb_qv_matrixrowstripe(int nargs)
{
    vb_enter("qv_matrixrowstripe()");
    stripe_call c;
    if (resolve(nargs, MAT_ROWS, &c)) return;
    if (nargs == 1) stripe_get(nargs, &c);
    else stripe_put(nargs, &c);
}

void vb_qv_matrixcolstripe(int nargs)
{
    vb_enter("qv_matrixcolstripe()");
    stripe_call c;
    if (resolve(nargs, MAT_COLS, &c)) return;
    if (nargs == 1) stripe_get(nargs, &c);
    else stripe_put(nargs, &c);
}

void vb_qv_matrixrowstripe_split(int nargs)
{
    vb_enter("qv_matrixrowstripe_split()");
    stripe_pieces(nargs, MAT_ROWS, false);
}
void vb_qv_matrixcolstripe_split(int nargs)
{
    vb_enter("qv_matrixcolstripe_split()");
    stripe_pieces(nargs, MAT_COLS, false);
}
void vb_qv_matrixrowstripe_abbrev(int nargs)
{
    vb_enter("qv_matrixrowstripe_abbrev()");
    stripe_pieces(nargs, MAT_ROWS, true);
}
void vb_qv_matrixcolstripe_abbrev(int nargs)
{
    vb_enter("qv_matrixcolstripe_abbrev()");
    stripe_pieces(nargs, MAT_COLS, true);
}
void vb_qv_matrixrowstripe_fvinfo(int nargs)
{
    vb_enter("qv_matrixrowstripe_fvinfo()");
    stripe_fvinfo(nargs, MAT_ROWS);
}
void vb_qv_matrixcolstripe_fvinfo(int nargs)
{
    vb_enter("qv_matrixcolstripe_fvinfo()");
    stripe_fvinfo(nargs, MAT_COLS);
}
void vb_qv_matrixrowstripe_term_index(int nargs)
{
    vb_enter("qv_matrixrowstripe_term_index()");
    stripe_terms(nargs, MAT_ROWS, TERM_INDEX);
}
void vb_qv_matrixcolstripe_term_index(int nargs)
{
    vb_enter("qv_matrixcolstripe_term_index()");
    stripe_terms(nargs, MAT_COLS, TERM_INDEX);
}
void vb_qv_matrixrowstripe_term_levels(int nargs)
{
    vb_enter("qv_matrixrowstripe_term_levels()");
    stripe_terms(nargs, MAT_ROWS, TERM_LEVELS);
}
void vb_qv_matrixcolstripe_term_levels(int nargs)
{
    vb_enter("qv_matrixcolstripe_term_levels()");
    stripe_terms(nargs, MAT_COLS, TERM_LEVELS);
}
void vb_qv_matrixrowstripe_term_size(int nargs)
{
    vb_enter("qv_matrixrowstripe_term_size()");
    stripe_terms(nargs, MAT_ROWS, TERM_SIZE);
}
void vb_qv_matrixcolstripe_term_size(int nargs)
{
    vb_enter("qv_matrixcolstripe_term_size()");
    stripe_terms(nargs, MAT_COLS, TERM_SIZE);
}
void vb_qv_matrixrowstripe_term_omit(int nargs)
{
    vb_enter("qv_matrixrowstripe_term_omit()");
    stripe_terms(nargs, MAT_ROWS, TERM_OMIT);
}
void vb_qv_matrixcolstripe_term_omit(int nargs)
{
    vb_enter("qv_matrixcolstripe_term_omit()");
    stripe_terms(nargs, MAT_COLS, TERM_OMIT);
}
