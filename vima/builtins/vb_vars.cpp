// Variables, names and formats from Vima: variable numbers from names and
// back, storage types, renaming, display formats, variable labels and the
// value-label names attached to variables, and the quiet name and format tests.
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/name_report.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { RC_NOT_NUMERIC_VAR = 181 };
// The characteristic that tsrevar_one() in vb_vars_list.cpp sets on each temporary it makes;
// qv_varname() reads it back to show the operated name.
const char* const TSREVAR_CHAR = "tsrevar";

dataset* cur() { return ds_current; }
// Gives 0 when no dataset is loaded, so range tests against it turn down every number before cur()
// is dereferenced.
int nvars() { return ds_current ? ds_current->k : 0; }
const char* text_of(value_object* v) { return vm_str_text(vm_strings(v)[0]); }

// The check of a 1 x 1 string argument: value, array, string, 1 x 1.
int string_scalar(value_object* v)
{
    // The order matters: the element type and shape are settled before a caller uses text_of(),
    // which reads element 0 without a check of its own.
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_STRING) return vm_set_error(3254);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    return 0;
}

// A single-variable argument: a real rounded into 1..K or an exact name.
// The variable, or 0 with the code in the error slot.
int single_var(value_object* v)
{
    if (vb_need_array(v)) return 0;
    if (v->rows != 1 || v->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return 0;
    }
    if (v->eltype == VM_REAL) {
        double x = vm_reals(v)[0];
        // Rounds to the nearest whole number, halves upwards: 2.4 gives 2, 2.5 gives 3 and 0.4
        // gives 0. Missing is mapped to 0 so that it falls into the range error below.
        double r = is_missing(x) ? 0 : std::floor(x + 0.5);
        if (r >= 1 && r <= nvars()) return (int)r;
        vm_set_error(VM_E_RANGE);
        return 0;
    }
    if (v->eltype != VM_STRING) {
        vm_set_error(3255);
        return 0;
    }
    int var = var_index_or_error(text_of(v), 1);
    if (var > 0) return var;
    // The code set here is what callers of single_var() report for a name that was not found.
    vm_set_error(VM_E_VARNAME);
    return 0;
}

// The name rule: no blank and the quiet name check.
bool name_ok(const char* s) { return !strchr(s, ' ') && name_check(s, 0) == 0; }

// Pushes text as a 1 x 1 string. Empty text skips vm_string_set() and leaves the element as
// vm_new_matrix() made it. When the set fails, the matrix is freed and nothing is pushed.
void return_text(int nargs, const char* text)
{
    value_object* out = vm_new_matrix(VM_STRING, 1, 1);
    int len = (int)strlen(text);
    if (out && len && vm_string_set(out, 0, text, len)) {
        vm_free_value(out);
        return;
    }
    vb_return(nargs, out);
}

// Looks up each name of a string row and returns the numbers in the same positions. With loud set,
// the first unknown name frees the result and raises an error; otherwise that position becomes
// missing and the loop goes on, so a known name at 4 followed by an unknown one gives (4, .).
void varindex(int nargs, const char* tbname, int loud)
{
    vb_enter(tbname);
    value_object* s = vb_arg(nargs, 0);
    int abbrev = 0;
    if (nargs >= 2) {
        value_object* a = vb_arg(nargs, 1);
        if (vb_need_value(a)) return;
        if (a->eltype != VM_REAL) {
            vm_set_error(3253);
            return;
        }
        if (a->rows != 1 || a->cols != 1) {
            vm_set_error(VM_E_SCALAR);
            return;
        }
        // This is permission only: the lookups below also need the varabbrev setting to be on
        // before they accept an abbreviation.
        abbrev = vb_real_first(a) != 0;
    }
    if (vb_need_array(s)) return;
    if (s->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    if (s->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    // Must come before the lookups. tsrevar() in vb_vars_list.cpp repeats its own lookups after
    // this call for the same reason: numbers found earlier may no longer hold.
    vb_user_nvar();
    value_object* out = vm_new_matrix(VM_REAL, 1, s->cols);
    if (!out) return;
    for (int l = 0; l < s->cols; ++l) {
        const char* name = vm_str_text(vm_strings(s)[l]);
        int v;
        if (!loud) v = vm_varindex(name, abbrev && g_set.varabbrev, 0);
        else if (abbrev) v = var_lookup_cur(g_set.varabbrev ? 0 : 1, name, 1);
        else v = var_index_or_error(name, 1);
        // A number above the count from nvars() is handled like a name that was not found.
        if (v <= 0 || v > nvars()) {
            if (loud) {
                vm_free_value(out);
                vm_set_error(VM_E_VARNAME);
                return;
            }
            vm_reals(out)[l] = MISSING_DOT;
            continue;
        }
        vm_reals(out)[l] = v;
    }
    vb_return(nargs, out);
}

// Only the verdict is wanted, so no place for the parsed format is passed; a return of 0 from
// fmt_parse() means the text is a format of the kind that mode asks for.
void is_format(int nargs, const char* tbname, int mode)
{
    vb_enter(tbname);
    value_object* s = vb_arg(nargs, 0);
    if (string_scalar(s)) return;
    vb_return_real(nargs, fmt_parse(text_of(s), mode, nullptr) == 0 ? 1.0 : 0.0);
}

}  // namespace

void vb_qv_varindex(int nargs) { varindex(nargs, "qv_varindex()", 1); }
void vb_qv_varindex_quiet(int nargs) { varindex(nargs, "_qv_varindex()", 0); }

// Turns a row of variable numbers into names. The numbers may come through a view, which is why j
// goes through vb_need_value() and a view check here, not through vb_need_array().
void vb_qv_varname(int nargs)
{
    vb_enter("qv_varname()");
    value_object* j = vb_arg(nargs, 0);
    int opnames = 0;
    if (vb_need_value(j)) return;
    if (j->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (j->rows != 1) {
        vm_set_error(VM_E_ROWVEC);
        return;
    }
    if (vm_check_opvar_view(j)) return;
    if (nargs >= 2) {
        value_object* o = vb_arg(nargs, 1);
        if (vb_need_value(o)) return;
        if (o->eltype != VM_REAL) {
            vm_set_error(3253);
            return;
        }
        if (o->rows != 1 || o->cols != 1) {
            vm_set_error(VM_E_SCALAR);
            return;
        }
        if (vm_check_opvar_view(o)) return;
        opnames = vb_real_first(o) != 0;
    }
    value_object* out = vm_new_matrix(VM_STRING, 1, j->cols);
    if (!out) return;
    for (int l = 0; l < j->cols; ++l) {
        double x = vm_is_view(j) ? vm_view_get(j, 0, l) : vm_reals(j)[l];
        // Written as a negated range test so that NaN fails it too. The number is then truncated,
        // not rounded as in single_var(): 2.9 names variable 2 here.
        if (!(x >= 1 && x <= nvars())) {
            vm_free_value(out);
            vm_set_error(VM_E_RANGE);
            return;
        }
        const char* name = cur()->names[(int)x - 1];
        std::string text = name;
        int len = 0;
        // The stored text is taken by its length, not up to a terminator. A variable without the
        // characteristic, or with an empty one, keeps its own name.
        const char* op = opnames ? char_find(name, TSREVAR_CHAR, &len) : nullptr;
        if (op && len > 0) text.assign(op, (size_t)len);
        vm_string_set(out, l, text.c_str(), (int)text.size());
    }
    vb_return(nargs, out);
}

void vb_qv_vartype(int nargs)
{
    vb_enter("qv_vartype()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    // The dataset holds types in the old coding, so the code is converted before its name is
    // looked up.
    return_text(nargs, type_name_text(ds_type_from_old(cur()->types[v - 1])));
}

void vb_qv_isnumvar(int nargs)
{
    vb_enter("qv_isnumvar()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    vb_return_real(nargs, cur()->types[v - 1] >= ST_OLD_BYTE ? 1.0 : 0.0);
}

void vb_qv_isstrvar(int nargs)
{
    vb_enter("qv_isstrvar()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    vb_return_real(nargs, cur()->types[v - 1] <= ST_STR_MAX ? 1.0 : 0.0);
}

void vb_qv_varrename(int nargs)
{
    vb_enter("qv_varrename()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    value_object* n = vb_arg(nargs, 1);
    if (string_scalar(n)) return;
    const char* name = text_of(n);
    if (!name_ok(name)) {
        vm_set_error(VM_E_VARNAME);
        return;
    }
    // The name has to be free as well as valid. The variable's own present name counts as taken,
    // so renaming it to itself ends in the range error.
    if (var_find_exact(name)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (int rc = var_rename(v, name)) {
        vm_set_error(rc);
        return;
    }
    vb_return_void(nargs);
}

void vb_qv_varformat(int nargs)
{
    vb_enter("qv_varformat()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    if (nargs == 1) {
        return_text(nargs, cur()->formats[v - 1]);
        return;
    }
    value_object* f = vb_arg(nargs, 1);
    if (string_scalar(f)) return;
    const char* text = text_of(f);
    int mode = cur()->types[v - 1] <= ST_STR_MAX ? FMT_MODE_STRING : FMT_MODE_NUMERIC;
    // The length test comes first so that the copy below cannot cut the format short: the longest
    // text accepted has DS_FMT_BYTES - 1 characters, plus the terminator. The mode follows the
    // storage type, so a string variable takes string formats and a numeric one numeric formats.
    if (strlen(text) >= DS_FMT_BYTES || fmt_parse(text, mode, nullptr) != 0) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    snprintf(cur()->formats[v - 1], DS_FMT_BYTES, "%s", text);
    // The format was written straight into the dataset, so the change has to be reported here.
    ds_note_var_changed(v);
    vb_return_void(nargs);
}

void vb_qv_varlabel(int nargs)
{
    vb_enter("qv_varlabel()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    if (nargs == 1) {
        char buf[VAR_LABEL_MAX + 1];
        return_text(nargs, var_label_get(v, buf));
        return;
    }
    value_object* l = vb_arg(nargs, 1);
    if (string_scalar(l)) return;
    std::string text(text_of(l));
    // A label that is too long is shortened to VAR_LABEL_MAX bytes, where a format that is too
    // long is refused.
    if (text.size() > VAR_LABEL_MAX) text.resize(VAR_LABEL_MAX);
    var_label_set(v, text.c_str());
    vb_return_void(nargs);
}

void vb_qv_varvaluelabel(int nargs)
{
    vb_enter("qv_varvaluelabel()");
    int v = single_var(vb_arg(nargs, 0));
    if (!v) return;
    if (nargs == 1) {
        return_text(nargs, cur()->vlnames[v - 1]);
        return;
    }
    value_object* l = vb_arg(nargs, 1);
    if (string_scalar(l)) return;
    // Only setting is refused for a string variable; the one-argument form above has already
    // returned whatever name is stored.
    if (cur()->types[v - 1] <= ST_STR_MAX) {
        vm_set_error(RC_NOT_NUMERIC_VAR);
        return;
    }
    const char* name = text_of(l);
    // Empty text skips the name check because it is the way to detach a value label: the copy
    // below then stores an empty name.
    if (*name && !name_ok(name)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    snprintf(cur()->vlnames[v - 1], DS_NAME_BYTES, "%s", name);
    ds_note_var_changed(v);
    vb_return_void(nargs);
}

void vb_qv_isname(int nargs)
{
    vb_enter("qv_isname()");
    value_object* s = vb_arg(nargs, 0);
    if (string_scalar(s)) return;
    vb_return_real(nargs, name_ok(text_of(s)) ? 1.0 : 0.0);
}

void vb_qv_isfmt(int nargs) { is_format(nargs, "qv_isfmt()", FMT_MODE_ANY); }
void vb_qv_isnumfmt(int nargs) { is_format(nargs, "qv_isnumfmt()", FMT_MODE_NUMERIC); }
void vb_qv_isstrfmt(int nargs) { is_format(nargs, "qv_isstrfmt()", FMT_MODE_STRING); }
