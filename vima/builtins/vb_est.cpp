// Estimation state records and e() matrices from Vima: qv_sys_getusb(),
// qv_sys_putusb() and their stripe, value-label and e() matrix forms, and
// qv_sys_lastest(). The records themselves go through usb_get and usb_put
// (vb_est_records.cpp).
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/system/results.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_est.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"

namespace {

// Codes for an argument of the wrong element type; wrong shapes are reported with VM_E_ codes
// instead.
enum { EST_E_NONREAL = 3253, EST_E_NONSTRING = 3254 };

// The name argument: a 1 x 1 string value. False with the code in the error slot.
bool name_arg(value_object* v, std::string* out)
{
    if (vb_need_value(v)) return false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    if (v->eltype != VM_STRING) return vm_set_error(EST_E_NONSTRING), false;
    if (vm_is_view(v)) {
        // The view text is fetched through this local buffer, so it is copied into *out before the
        // block ends.
        char cell[VM_CELL_BUF];
        *out = vm_view_sget(v, 0, 0, cell);
    } else {
        *out = vm_str_text(vm_strings(v)[0]);
    }
    return true;
}

// The inner name of an "e(name)" text, or "" when the text is not of that form.
std::string e_inner(const char* text)
{
    size_t n = strlen(text);
    // The shortest text accepted is like "e(b)": n is 4, and n - 3 = 1 character from position 2
    // gives "b". "e()" has three characters and gives "".
    if (n < 4 || strncmp(text, "e(", 2) != 0 || text[n - 1] != ')') return "";
    return std::string(text + 2, n - 3);
}

// A bad argument leaves through the error slot with no return value, while trouble with the record
// itself comes back as the returned number. The name is copied into given before the outputs are
// reshaped, so nothing after that reads the name argument again.
void get_form(int nargs, const char* tbname, usb_target t, bool e_form)
{
    vb_enter(tbname);
    value_object* nv = vb_arg(nargs, 0);
    value_object* num = vb_arg(nargs, 1);
    value_object* txt = vb_arg(nargs, 2);
    std::string given;
    if (!name_arg(nv, &given)) return;
    const char* text = given.c_str();
    if (vb_need_value(num) || vb_need_value(txt)) return;
    // Both outputs are emptied before the lookup, so a nonzero return code leaves 1 x 0 vectors
    // rather than their old contents.
    if (vm_reshape(num, VM_REAL, 0, 1, 0) || vm_reshape(txt, VM_STRING, 0, 1, 0)) return;

    std::string name = e_form ? e_inner(text) : std::string(text);
    std::vector<double> n;
    std::vector<std::string> s;
    int rc = name.empty() ? RC_NOT_FOUND : usb_get(name.c_str(), t, &n, &s);
    if (rc == 0) {
        if (vm_reshape(num, VM_REAL, 0, 1, (int)n.size())) return;
        if (!n.empty()) memcpy(vm_reals(num), n.data(), sizeof(double) * n.size());
        if (vm_reshape(txt, VM_STRING, 0, 1, (int)s.size())) return;
        for (size_t k = 0; k < s.size(); k++)
            if (!s[k].empty() && vm_string_set(txt, (int64_t)k, s[k].data(), (int)s[k].size())) return;
    }
    vb_return_real(nargs, rc);
}

// The arguments are checked in order and the first fault ends the call. The vectors are then
// copied cell by cell into plain C++ ones, so usb_put gets the same input from a view as from a
// matrix.
void put_form(int nargs, const char* tbname, usb_target t, bool e_form)
{
    vb_enter(tbname);
    value_object* nv = vb_arg(nargs, 0);
    value_object* num = vb_arg(nargs, 1);
    value_object* txt = vb_arg(nargs, 2);
    std::string given;
    if (!name_arg(nv, &given)) return;
    const char* text = given.c_str();
    if (vb_need_value(num)) return;
    if (num->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (num->eltype != VM_REAL) {
        vm_set_error(EST_E_NONREAL);
        return;
    }
    if (vb_need_value(txt)) return;
    if (txt->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (txt->eltype != VM_STRING) {
        vm_set_error(EST_E_NONSTRING);
        return;
    }
    std::vector<double> n((size_t)num->cols);
    for (int k = 0; k < num->cols; k++)
        n[(size_t)k] = vm_is_view(num) ? vm_view_get(num, 0, k) : vm_reals(num)[k];
    std::vector<std::string> s((size_t)txt->cols);
    for (int k = 0; k < txt->cols; k++) {
        if (vm_is_view(txt)) {
            char cell[VM_CELL_BUF];
            s[(size_t)k] = vm_view_sget(txt, 0, k, cell);
        } else {
            // Copied by length, not up to a NUL, because usb_put compares the byte count of a
            // type-10 text with the size in the header.
            const vm_string_block* b = vm_strings(txt)[k];
            s[(size_t)k].assign(vm_str_text(b), (size_t)vm_str_len(b));
        }
    }
    int rc;
    // Fewer than four numbers cannot hold the header. This is tested before the e() form of the
    // name, so a short vector with a malformed name gives 459, not 110.
    if (n.size() <= 3) {
        rc = RC_DATA_NOT_TRUE;
    } else if (e_form) {
        std::string name = e_inner(text);
        rc = name.empty() ? RC_ALREADY_DEFINED : usb_put(name.c_str(), t, n, s);
    } else {
        rc = usb_put(text, t, n, s);
    }
    vb_return_real(nargs, rc);
}

}  // namespace

// Type 0 puts no limit on the record type; the wrappers below pin one type each, and an object of
// another type then gives 459.
void vb_qv_sys_getusb(int nargs) { get_form(nargs, "qv_sys_getusb()", {NK_EST_RESULT, 0}, false); }
void vb_qv_sys_putusb(int nargs) { put_form(nargs, "qv_sys_putusb()", {NK_EST_RESULT, 0}, false); }
void vb_qv_sys_getusbstripe(int nargs)
{
    get_form(nargs, "qv_sys_getusbstripe()", {NK_EST_STRIPES, USB_STRIPE}, false);
}
void vb_qv_sys_putusbstripe(int nargs)
{
    put_form(nargs, "qv_sys_putusbstripe()", {NK_EST_STRIPES, USB_STRIPE}, false);
}
void vb_qv_sys_getusbvlab(int nargs)
{
    get_form(nargs, "qv_sys_getusbvlab()", {NK_EST_VALUE_LABEL, USB_VALUE_LABEL}, false);
}
void vb_qv_sys_putusbvlab(int nargs)
{
    put_form(nargs, "qv_sys_putusbvlab()", {NK_EST_VALUE_LABEL, USB_VALUE_LABEL}, false);
}
// The caller writes "e(V)", but the object is looked up as "V".
void vb_qv_sys_getematrix(int nargs)
{
    get_form(nargs, "qv_sys_getematrix()", {NK_E_MATRIX, USB_MATRIX}, true);
}
void vb_qv_sys_putematrix(int nargs)
{
    put_form(nargs, "qv_sys_putematrix()", {NK_E_MATRIX, USB_MATRIX}, true);
}

// With no argument this returns the state as a 1 x 2 string vector, name then flag, both empty
// when no estimation is recorded. With two arguments it checks such a pair and, on request, stores
// it.
void vb_qv_sys_lastest(int nargs)
{
    vb_enter("qv_sys_lastest()");
    if (nargs == 0) {
        const char* name = est_kind_code ? usb_lastest_name(est_kind_code) : "";
        const char* flag = est_kind_code ? (est_flag ? "t" : "f") : "";
        value_object* v = vm_new_matrix(VM_STRING, 1, 2);
        if (!v) return;
        // The matrix has not been handed over to the caller yet, so a failure must free it here.
        if (vm_string_set(v, 0, name, (int)strlen(name)) || vm_string_set(v, 1, flag, (int)strlen(flag))) {
            vm_free_value(v);
            return;
        }
        vb_return(nargs, v);
        return;
    }
    if (nargs == 1) {
        vm_set_error(VM_E_ARGS);
        return;
    }
    value_object* pair = vb_arg(nargs, 0);
    value_object* set = vb_arg(nargs, 1);
    if (vb_need_value(pair)) return;
    if (pair->eltype != VM_STRING) {
        vm_set_error(EST_E_NONSTRING);
        return;
    }
    if (pair->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (vb_need_value(set)) return;
    if (set->eltype != VM_REAL) {
        vm_set_error(EST_E_NONREAL);
        return;
    }
    if (set->rows != 1 || set->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    bool parsed = false;
    int code = 0, flag = 0;
    // A pair that cannot be read is not an error: parsed stays false, the state is untouched and
    // the call returns 0.
    if (pair->cols == 2 && !vm_is_view(pair)) {
        const char* name = vm_str_text(vm_strings(pair)[0]);
        const char* f = vm_str_text(vm_strings(pair)[1]);
        code = usb_lastest_code(name);
        // Just the first letter of the flag is compared, so "true" counts as "t". An unknown name
        // has code 0 and fails here.
        if (code && (f[0] == 't' || f[0] == 'f')) {
            parsed = true;
            flag = f[0] == 't';
        }
    }
    double s = vm_is_view(set) ? vm_view_get(set, 0, 0) : vm_reals(set)[0];
    // A zero second argument makes the call a mere test. ("logit", "t") with 1 stores code 4 and
    // flag 1; with 0 it also returns 1 but stores nothing.
    if (parsed && s != 0) {
        est_kind_code = code;
        est_flag = (uint8_t)flag;
    }
    vb_return_real(nargs, parsed ? 1 : 0);
}
