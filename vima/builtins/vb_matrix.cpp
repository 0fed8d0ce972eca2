// Matrices from Vima: qv_matrix(), qv_replacematrix() and qv_matrix_hcat(),
// and the named-matrix access setup through which they (and the stripe
// built-ins) reach a user, r() or e() matrix or the current estimates
// standing for e(b), e(V) and e(Cns).
#include <cstring>
#include <string>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/estimation/est_results.h"
#include "kernel/system/results.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_symmetric.h"
#include "vima/vm/rterror.h"

namespace {

enum { QM_E_NONREAL = 3253 };

// The name a new matrix is built under before it takes the place of the old
// one; no user name can have this form.
const char k_staging_name[] = "<qvmat>";

void copy_name(char* dst, const char* src)
{
    snprintf(dst, 36, "%s", src);
}

// Looks name up in kind into r's handle and shape.
void lookup_into(matrix_access_record* r, const char* name, int kind)
{
    int saved = mat_cur_kind;
    mat_cur_kind = kind;
    mat_lookup(name, &r->handle);
    mat_cur_kind = saved;
    r->rows = r->handle.block ? r->handle.rows : 0;
    r->cols = r->handle.block ? r->handle.cols : 0;
}

}  // namespace

void matrix_access_setup(matrix_access_record* r, const char* name, int requested_kind)
{
    r->mode = MA_NAMED;
    r->requested_kind = requested_kind;
    r->kind_used = requested_kind;
    r->scale = 1.0;
    copy_name(r->name, name);
    // A form that names no kernel matrix finds nothing.
    if (requested_kind == MA_KIND_NONE) {
        r->handle = matrix_handle{nullptr, nullptr, MAT_FULL, 0, 0, 0};
        r->rows = r->cols = 0;
        return;
    }
    lookup_into(r, name, requested_kind);
    if (requested_kind != NK_E_MATRIX || r->handle.block || est_kind_code == 0) return;

    matrix_access_record est = *r;
    est.kind_used = NK_EST_RESULT;
    if (strcmp(name, "V") == 0) {
        lookup_into(&est, "VCE", NK_EST_RESULT);
        if (!est.handle.block) return;
        int cls = est_kind();
        if (cls == EST_CLASS_REGRESS || cls == EST_CLASS_ANOVA10 || cls == EST_CLASS_ANOVA_REG) {
            const regress_record* reg =
                (const regress_record*)nobj_find_quiet("regress", NK_EST_RESULT);
            if (!reg) {
                r->rows = r->cols = 0;
                return;
            }
            est.mode = MA_VCE_SCALED;
            est.scale = reg->mse;
        } else {
            est.mode = MA_VCE;
        }
        copy_name(est.name, "VCE");
    } else if (strcmp(name, "b") == 0) {
        lookup_into(&est, "_b", NK_EST_RESULT);
        if (!est.handle.block) return;
        if (est_kind() == EST_CLASS_MLOGIT) {
            est.mode = MA_COEF_ROW;
            est.cols = est.rows * est.cols;
            est.rows = 1;
        } else {
            est.mode = MA_COEF;
        }
        copy_name(est.name, "_b");
    } else if (strcmp(name, "Cns") == 0 && kern_version >= 1100) {
        lookup_into(&est, "Cns", NK_EST_RESULT);
        if (!est.handle.block) return;
        est.mode = MA_CNS;
        copy_name(est.name, "Cns");
    } else {
        return;
    }
    *r = est;
}

int qv_matrix_kind(const qv_name* n)
{
    switch (n->kind) {
    case QV_PLAIN: return NK_MATRIX;
    case QV_R: return NK_R_MATRIX;
    case QV_E: return NK_E_MATRIX;
    default: return MA_KIND_NONE;
    }
}

namespace {

// The name argument parsed (3300 in the error slot when it does not parse).
int name_arg(int nargs, qv_name* n)
{
    const char* text = qv_string_arg(vb_arg(nargs, 0));
    if (!text) return 1;
    return qv_name_parse(text, n) ? vm_set_error(VM_E_RANGE) : 0;
}

// A real array argument.
int real_array_arg(value_object* x)
{
    if (vb_need_array(x)) return 1;
    return x->eltype != VM_REAL ? vm_set_error(QM_E_NONREAL) : 0;
}

// Builds X under the staging name of the kind: values (packed when X is
// symmetric) and, with names, the default row and column names. 0, or a
// nonzero code with nothing left under the staging name.
int stage_matrix(value_object* x, int kind, bool names)
{
    if (x->rows > MAT_DIM_MAX || x->cols > MAT_DIM_MAX) return RC_NO_MEMORY;
    int storage = x->rows == x->cols && vb_issymmetriconly_test(x) ? MAT_PACKED : MAT_FULL;
    int saved = mat_cur_kind;
    mat_cur_kind = kind;
    matrix_block* b = mat_store(k_staging_name, storage, vm_reals(x), x->cols, 0, 0, x->rows - 1,
                                x->cols - 1);
    int rc = b ? 0 : RC_NO_MEMORY;
    if (!rc && names) {
        rc = mat_names_default(k_staging_name, kind, MAT_ROWS, x->rows, "r");
        if (!rc) rc = mat_names_default(k_staging_name, kind, MAT_COLS, x->cols, "c");
    }
    if (rc) mat_drop_kind(kind, k_staging_name);
    mat_cur_kind = saved;
    return rc;
}

// Puts the staged matrix in the place of name: with names, the old matrix
// goes with its names and same-named scalar; without, only its values. The
// category is set for r() and e() matrices.
void commit_matrix(const char* name, int kind, bool names, int category)
{
    int saved = mat_cur_kind;
    mat_cur_kind = kind;
    if (names) {
        mat_drop_kind(kind, name);
        mat_names_move(k_staging_name, kind, name, kind);
    } else {
        nobj_free(nobj_find_quiet(name, kind));
    }
    mat_rename(k_staging_name, name);
    if (kind == NK_R_MATRIX || kind == NK_E_MATRIX) {
        if (void* obj = nobj_find_quiet(name, kind)) nobj_head(obj)->tag2 = (int16_t)category;
        if (kind == NK_R_MATRIX) r_state_flags |= RES_R_OBJECTS;
    }
    mat_cur_kind = saved;
}

// The category of the matrix a name holds now, visible when there is none.
int current_category(const char* name, int kind)
{
    void* obj = nobj_find_quiet(name, kind);
    return obj && kind != NK_MATRIX ? nobj_head(obj)->tag2 : RES_VISIBLE;
}

// Drops the r() or e() scalar of the name. The results store's drop takes
// every result of the name, so it runs only when a scalar is all the name
// holds: a matrix of the name stays until a new one takes its place.
void drop_result_scalar(const qv_name* n, int kind)
{
    if (n->kind != QV_R && n->kind != QV_E) return;
    int found = n->kind == QV_R ? res_lookup_r(n->name) : res_lookup_e(n->name);
    if (found != RES_FOUND_SCALAR || nobj_find_quiet(n->name, kind)) return;
    if (n->kind == QV_R) res_drop_r_scalar(n->name);
    else res_drop_e_scalar(n->name);
}

void matrix_get(int nargs)
{
    qv_name n;
    if (name_arg(nargs, &n)) return;
    matrix_access_record r;
    matrix_access_setup(&r, n.name, qv_matrix_kind(&n));
    value_object* v = vm_new_matrix(VM_REAL, r.rows, r.cols);
    if (!v) return;
    double* out = vm_reals(v);
    const matrix_handle& h = r.handle;
    if (r.rows && r.cols) {
        if (h.storage == MAT_FULL) {
            memcpy(out, h.values, sizeof(double) * (size_t)h.rows * (size_t)h.cols);
        } else {
            int64_t k = 0;
            for (int i = 0; i < h.rows; i++)
                for (int j = 0; j < h.cols; j++) out[k++] = mat_get(&h, i, j);
        }
        if (r.scale != 1.0) {
            int64_t count = (int64_t)r.rows * r.cols;
            for (int64_t k = 0; k < count; k++) out[k] *= r.scale;
        }
    }
    vb_return(nargs, v);
}

void matrix_put(int nargs)
{
    value_object* x = vb_arg(nargs, 1);
    qv_name n;
    const char* text = qv_string_arg(vb_arg(nargs, 0));
    if (!text) return;
    if (real_array_arg(x)) return;
    int cat = RES_VISIBLE;
    if (nargs > 2) {
        const char* ct = qv_string_arg(vb_arg(nargs, 2));
        if (!ct) return;
        if (qv_hcat_parse(ct, &cat)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
    }
    if (qv_name_parse(text, &n)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (n.kind != QV_PLAIN && n.kind != QV_R && n.kind != QV_E) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (qv_check_settable(&n, QV_SET_MATRIX)) return;
    int kind = qv_matrix_kind(&n);

    drop_result_scalar(&n, kind);
    if (x->rows == 0) {
        // Nothing is stored: a user matrix is thus deleted, an r() or e() matrix stays.
        if (kind == NK_MATRIX) mat_drop_kind(NK_MATRIX, n.name);
        vb_return_void(nargs);
        return;
    }
    // The new matrix is built beside the old one, which stays with its names
    // when the new one cannot be stored.
    if (stage_matrix(x, kind, true)) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    commit_matrix(n.name, kind, true, cat);
    vb_return_void(nargs);
}

}  // namespace

void vb_qv_matrix(int nargs)
{
    vb_enter("qv_matrix()");
    if (nargs == 1) matrix_get(nargs);
    else matrix_put(nargs);
}

void vb_qv_replacematrix(int nargs)
{
    vb_enter("qv_replacematrix()");
    value_object* x = vb_arg(nargs, 1);
    const char* text = qv_string_arg(vb_arg(nargs, 0));
    if (!text) return;
    if (real_array_arg(x)) return;
    qv_name n;
    if (qv_name_parse(text, &n) ||
        (n.kind != QV_PLAIN && n.kind != QV_R && n.kind != QV_E)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (qv_check_settable(&n, QV_SET_MATRIX)) return;
    int kind = qv_matrix_kind(&n);
    matrix_access_record r;
    matrix_access_setup(&r, n.name, kind);
    if (x->rows != r.rows || x->cols != r.cols) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (r.rows && r.cols) {
        if (r.handle.storage == MAT_FULL) {
            // Same shape, full storage: the values are overwritten where they are.
            memcpy(r.handle.values, vm_reals(x), sizeof(double) * (size_t)r.rows * (size_t)r.cols);
        } else {
            int cat = current_category(n.name, kind);
            if (stage_matrix(x, kind, false)) {
                vm_set_error(VM_E_NOMEM);
                return;
            }
            commit_matrix(n.name, kind, false, cat);
        }
    }
    vb_return_void(nargs);
}

void vb_qv_matrix_hcat(int nargs)
{
    vb_enter("qv_matrix_hcat()");
    qv_name n;
    if (name_arg(nargs, &n)) return;
    std::string text = "visible";
    if (n.kind == QV_R || n.kind == QV_E) {
        void* obj = nobj_find_quiet(n.name, qv_matrix_kind(&n));
        if (obj) {
            char buf[16];
            text = res_category_text(nobj_head(obj)->tag2, buf);
        }
    } else if (n.kind != QV_PLAIN) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    qv_return_string(nargs, text.c_str());
}
