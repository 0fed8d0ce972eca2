// Dataset changes from Vima: observations and variables added, variables
// and observations dropped or kept, the counts, the dataset-changed counter,
// and temporary names and temporary file names.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/dataset.h"
#include "kernel/data/drop_keep.h"
#include "kernel/output/name_report.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { CHANGE_MAX = 32766, MARKER_TYPE = ST_BYTE };
const char* const MARKER_NAME = "_delete";

dataset* cur() { return ds_current; }
int64_t nobs() { return ds_current ? ds_current->n : 0; }

// floor(x + 0.5), saturating at 2147483647 (a missing count asks for the
// most); any negative count is -1.
int64_t count_arg(double x)
{
    if (is_missing(x)) return 2147483647;
    double r = std::floor(x + 0.5);
    if (r < 0) return -1;
    return r > 2147483647.0 ? 2147483647 : (int64_t)r;
}

// A real 1 x 1 argument (views read through), 0 or the code in the error slot.
int real_scalar(value_object* v, double* x)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return vm_set_error(3253);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    *x = vb_real_first(v);
    return g_vm.error ? 1 : 0;
}

// The array checks of a list argument of the drop/keep built-ins.
int real_array(value_object* v)
{
    if (vb_need_array(v)) return 1;
    return v->eltype != VM_REAL ? vm_set_error(3253) : 0;
}

void add_obs(int nargs, const char* tbname, int returns_code)
{
    vb_enter(tbname);
    double x, nofill = 0;
    if (real_scalar(vb_arg(nargs, 0), &x)) return;
    if (nargs >= 2 && real_scalar(vb_arg(nargs, 1), &nofill)) return;
    int64_t n = count_arg(x);
    if (n < 0) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    int rc = 0;
    if (n > 0) {
        int64_t n0 = nobs();
        rc = ds_add_obs(cur(), n, nofill == 0 ? 1 : 0);
        if (!rc) {
            // New observations are never in the estimation sample.
            if (int e = var_esample_index())
                for (int64_t obs = n0 + 1; obs <= nobs(); ++obs) ds_put_num(0, obs, cur(), e);
            ds_note_data_changed();
        }
    }
    if (returns_code) {
        vb_return_real(nargs, rc);
        return;
    }
    if (rc) {
        vm_set_error(rc);
        return;
    }
    vb_return_void(nargs);
}

// The storage code of a type element, 0 when it names none.
int type_code(value_object* type, int col)
{
    if (type->eltype == VM_STRING) return var_type_code(vm_str_text(vm_strings(type)[col]));
    double x = vm_reals(type)[col];
    if (is_missing(x)) return 0;
    double r = std::floor(x + 0.5);
    return r >= 1 && r <= ST_STR_MAX ? (int)r : 0;
}

void add_vars(int nargs, const char* tbname, int returns_code)
{
    vb_enter(tbname);
    value_object* type = vb_arg(nargs, 0);
    value_object* names = vb_arg(nargs, 1);
    double nofill = 0;
    if (vb_need_array(names)) return;
    if (names->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    if (names->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (vb_need_array(type)) return;
    if (type->eltype != VM_REAL && type->eltype != VM_STRING) {
        vm_set_error(3255);
        return;
    }
    if (type->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (type->cols != 1 && type->cols != names->cols) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (nargs >= 3 && real_scalar(vb_arg(nargs, 2), &nofill)) return;
    const int k0 = cur()->k;
    const int32_t changes = ds_change_counter;
    int failure = 0;  // a Vima error (positive) or minus a kernel code
    for (int l = 0; l < names->cols && !failure; ++l) {
        int code = type_code(type, type->cols == 1 ? 0 : l);
        const char* name = vm_str_text(vm_strings(names)[l]);
        if (!code) {
            failure = vm_set_error(VM_E_RANGE);
            break;
        }
        if (strchr(name, ' ') || name_check(name, 0)) {
            rc_invalid_name(name);
            failure = vm_set_error(VM_E_RANGE);
            break;
        }
        if (int rc = var_add(name, code)) {
            failure = -rc;
            break;
        }
        ds_note_var_changed(cur()->k);
    }
    if (failure) {
        // Nothing of a failed call stays.
        ds_drop_vars_from(cur(), k0, 1);
        ds_change_counter = changes;
        if (failure > 0) return;
        if (returns_code) {
            vb_return_real(nargs, failure);
        } else {
            vm_set_error(failure);
        }
        return;
    }
    const int k = cur()->k;
    if (nofill == 0)
        for (int v = k0 + 1; v <= k; ++v) {
            bool str = cur()->types[v - 1] <= ST_STR_MAX;
            for (int64_t obs = 1; obs <= nobs(); ++obs) {
                if (str) ds_put_str(cur(), obs, v, "");
                else ds_put_num(MISSING_DOT, obs, cur(), v);
            }
        }
    value_object* out = vm_new_matrix(VM_REAL, 1, k - k0);
    if (!out) return;
    for (int v = k0 + 1; v <= k; ++v) vm_reals(out)[v - k0 - 1] = v;
    vb_return(nargs, out);
}

void keep_drop_vars(int nargs, const char* tbname, int keep)
{
    vb_enter(tbname);
    value_object* list = vb_arg(nargs, 0);
    if (vb_need_array(list)) return;
    if (list->eltype != VM_REAL && list->eltype != VM_STRING) {
        vm_set_error(3255);
        return;
    }
    if (list->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (list->cols == 0) {
        if (keep) ds_clear(0);
        vb_return_void(nargs);
        return;
    }
    if (list->eltype == VM_REAL && list->cols == 1 && is_missing(vm_reals(list)[0])) {
        if (!keep) ds_clear(0);
        vb_return_void(nargs);
        return;
    }
    const int k = cur()->k, e = var_esample_index();
    std::vector<int> vars;
    for (int l = 0; l < list->cols; ++l) {
        int v;
        if (list->eltype == VM_REAL) {
            double x = vm_reals(list)[l];
            double r = is_missing(x) ? 0 : std::floor(x + 0.5);
            v = r >= 1 && r <= k ? (int)r : 0;
        } else {
            v = var_find_exact(vm_str_text(vm_strings(list)[l]));
        }
        if (!v || v == e) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        vars.push_back(v);
    }
    parse_ctx* ctx = &g_parse;
    if (ctx->list_cap < (int)vars.size()) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    for (size_t l = 0; l < vars.size(); ++l) ctx->vars[l] = vars[l];
    ctx->nvars = (int)vars.size();
    if (int rc = ds_keep_drop_vars(ctx, keep)) {
        vm_set_error(rc);
        return;
    }
    vb_return_void(nargs);
}

// Adds the byte marker variable "_delete" set to value everywhere; its
// number, or 0 with the kernel code in the error slot.
int marker_add(int value)
{
    uint8_t unchecked = var_unchecked;
    var_unchecked = 1;
    int rc = var_add(MARKER_NAME, MARKER_TYPE);
    var_unchecked = unchecked;
    if (rc) {
        vm_set_error(rc);
        return 0;
    }
    int v = cur()->k;
    for (int64_t obs = 1; obs <= nobs(); ++obs) ds_put_num(value, obs, cur(), v);
    return v;
}

void marker_drop(int v) { ds_drop_vars_from(cur(), v - 1, 1); }

// Removes the marked observations and the marker; 0 or the code in the error slot.
int marker_finish(int v)
{
    int rc = ds_drop_by_marker(v);
    marker_drop(v);
    return rc ? vm_set_error(rc) : 0;
}

void remove_all_obs()
{
    if (nobs() == 0) return;
    ds_drop_all_obs();
    ds_note_data_changed();
}

void keep_drop_obs_in(int nargs, const char* tbname, int keep)
{
    vb_enter(tbname);
    value_object* obs = vb_arg(nargs, 0);
    if (real_array(obs)) return;
    if (obs->cols != 1 && obs->cols != 2 && obs->rows > 0) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (obs->rows == 0 || (obs->rows == 1 && obs->cols == 1 && is_missing(vm_reals(obs)[0]))) {
        if (keep == (obs->rows == 0)) remove_all_obs();
        vb_return_void(nargs);
        return;
    }
    if (obs->cols != 1 && obs->cols != 2) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    int v = marker_add(keep ? 1 : 0);
    if (!v) return;
    const int64_t n = nobs();
    auto valid = [&](double x, int64_t* o) {
        if (is_missing(x)) return false;
        double r = std::floor(x + 0.5);
        if (r < 1 || r > (double)n) return false;
        *o = (int64_t)r;
        return true;
    };
    for (int r = 0; r < obs->rows; ++r) {
        const double* x = vm_reals(obs) + (int64_t)r * obs->cols;
        int64_t a, b;
        bool ok = valid(x[0], &a);
        if (ok && obs->cols == 2) ok = valid(x[1], &b) && b >= a;
        else b = a;
        if (!ok) {
            marker_drop(v);
            vm_set_error(VM_E_RANGE);
            return;
        }
        for (int64_t o = a; o <= b; ++o) ds_put_num(keep ? 0 : 1, o, cur(), v);
    }
    if (marker_finish(v)) return;
    vb_return_void(nargs);
}

void keep_drop_obs_if(int nargs, const char* tbname, int keep)
{
    vb_enter(tbname);
    value_object* sel = vb_arg(nargs, 0);
    if (real_array(sel)) return;
    if (sel->cols != 1) {
        vm_set_error(VM_E_COLVEC);
        return;
    }
    if (sel->rows != nobs()) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    int v = marker_add(0);
    if (!v) return;
    for (int64_t obs = 1; obs <= nobs(); ++obs) {
        bool nonzero = vm_reals(sel)[obs - 1] != 0;  // a missing selector counts as nonzero
        ds_put_num(keep ? !nonzero : nonzero, obs, cur(), v);
    }
    if (marker_finish(v)) return;
    vb_return_void(nargs);
}

// The count of a temporary-name built-in: default 1, 3300 below 0.
int name_count(int nargs, int64_t* n)
{
    *n = 1;
    double x;
    if (nargs >= 1) {
        if (real_scalar(vb_arg(nargs, 0), &x)) return 1;
        *n = count_arg(x);
    }
    return *n < 0 ? vm_set_error(VM_E_RANGE) : 0;
}

// Returns n names, each made into buf by next(buf, size): a 1 x n string
// rowvector, refused with 3900 when it cannot be made; Break ends the making.
void return_names(int nargs, int64_t n, size_t name_len, void (*next)(char*, size_t))
{
    if (!vm_room_for_strings(1, (int)n, (double)n * (double)name_len)) return;
    value_object* out = vm_new_matrix(VM_STRING, 1, (int)n);
    if (!out) return;
    char buf[4096];
    for (int64_t k = 0; k < n; ++k) {
        if (vb_poll()) {
            vm_free_value(out);
            return;
        }
        next(buf, sizeof buf);
        if (vm_string_set(out, k, buf, (int)strlen(buf))) {
            vm_free_value(out);
            return;
        }
    }
    vb_return(nargs, out);
}

void next_tempname(char* buf, size_t) { file_new_tempname(buf); }

}  // namespace

void vb_qv_addobs(int nargs) { add_obs(nargs, "qv_addobs()", 0); }
void vb_qv_addobs_rc(int nargs) { add_obs(nargs, "_qv_addobs()", 1); }
void vb_qv_addvar(int nargs) { add_vars(nargs, "qv_addvar()", 0); }
void vb_qv_addvar_rc(int nargs) { add_vars(nargs, "_qv_addvar()", 1); }
void vb_qv_dropvar(int nargs) { keep_drop_vars(nargs, "qv_dropvar()", 0); }
void vb_qv_keepvar(int nargs) { keep_drop_vars(nargs, "qv_keepvar()", 1); }
void vb_qv_dropobsin(int nargs) { keep_drop_obs_in(nargs, "qv_dropobsin()", 0); }
void vb_qv_keepobsin(int nargs) { keep_drop_obs_in(nargs, "qv_keepobsin()", 1); }
void vb_qv_dropobsif(int nargs) { keep_drop_obs_if(nargs, "qv_dropobsif()", 0); }
void vb_qv_keepobsif(int nargs) { keep_drop_obs_if(nargs, "qv_keepobsif()", 1); }

void vb_qv_nvar(int nargs)
{
    vb_enter("qv_nvar()");
    vb_return_real(nargs, vb_user_nvar());
}

void vb_qv_nobs(int nargs)
{
    vb_enter("qv_nobs()");
    vb_return_real(nargs, (double)nobs());
}

void vb_qv_updata(int nargs)
{
    vb_enter("qv_updata()");
    if (nargs == 0) {
        vb_return_real(nargs, ds_change_counter);
        return;
    }
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v)) return;
    if (v->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (v->rows != 1 || v->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if (vm_reals(v)[0] != 0) {
        ds_change_counter = ds_change_counter >= CHANGE_MAX ? 1 : ds_change_counter + 1;
    } else {
        ds_change_counter = 0;
    }
    vb_return_void(nargs);
}

void vb_qv_tempname(int nargs)
{
    vb_enter("qv_tempname()");
    int64_t n;
    if (name_count(nargs, &n)) return;
    return_names(nargs, n, TEMPNAME_LEN, next_tempname);
}

void vb_next_tempfilename(char* buf, size_t size)
{
    int32_t& counter = g_tempname.file_counter;
    counter = counter >= TEMPFILE_WRAP ? 1 : counter + 1;
    if (counter > g_tempname.file_peak) g_tempname.file_peak = counter;
    file_temp_name(buf, size, TEMPFILE_KIND, counter, 0);
    path_absolute(buf);
}

void vb_qv_tempfilename(int nargs)
{
    vb_enter("qv_tempfilename()");
    int64_t n;
    if (name_count(nargs, &n)) return;
    // The names share their folder: the first one's length stands for all.
    char first[4096];
    file_temp_name(first, sizeof first, TEMPFILE_KIND, 1, 0);
    path_absolute(first);
    return_names(nargs, n, strlen(first), vb_next_tempfilename);
}
