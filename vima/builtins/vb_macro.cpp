// Macros, scalars, stored results and c() from Vima: qv_local(), qv_global(),
// _qv_global(), qv_numscalar(), qv_strscalar(), the *_hcat() category forms
// and c(). They share the grammar of the name argument and the table of what
// may be written, which the matrix built-ins use too.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/version.h"
#include "kernel/data/chars.h"
#include "kernel/data/vartab.h"
#include "kernel/output/name_report.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"
#include "vima/builtins/vb_hooks.h"


namespace {

enum {
    QV_E_NONREAL = 3253,     // nonreal found where real required
    QV_E_NONSTRING = 3254,   // nonstring found where string required
    QV_STRSCALAR_MAX = 244,  // characters a string scalar keeps from Vima
    QV_CHAR_CUT = 67784      // characters of a characteristic's contents passed on
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Copies n characters into a name field; false when there are none or more than 32.
bool take_name(char* dst, const char* src, size_t n)
{
    if (n == 0 || n >= QV_NAME_BYTES) return false;
    memcpy(dst, src, n);
    dst[n] = '\0';
    return true;
}

int parse_characteristic(const char* text, qv_name* out)
{
    const char* p = text;
    while (is_blank(*p)) ++p;
    const char* o = p;
    while (*p && *p != '[' && !is_blank(*p)) ++p;
    bool ok = take_name(out->name, o, (size_t)(p - o));
    while (is_blank(*p)) ++p;
    ok = ok && *p == '[';
    if (ok) ++p;
    while (is_blank(*p)) ++p;
    const char* c = p;
    while (*p && *p != ']' && !is_blank(*p)) ++p;
    ok = ok && take_name(out->name2, c, (size_t)(p - c));
    while (is_blank(*p)) ++p;
    ok = ok && *p == ']';
    if (ok) ++p;
    while (is_blank(*p)) ++p;
    if (!ok || *p) return rc_invalid_name(text);
    int rc = name_check(out->name, 1);
    if (!rc) rc = name_check(out->name2, 1);
    if (rc) return rc;
    if (strcmp(out->name, "_dta") != 0 && var_index_or_error(out->name, 0) <= 0)
        return RC_SYNTAX;
    out->kind = QV_CHAR;
    return 0;
}

}  // namespace

int qv_name_parse(const char* text, qv_name* out)
{
    out->kind = 0;
    out->name[0] = out->name2[0] = '\0';
    if (strchr(text, '[')) return parse_characteristic(text, out);

    const char* p = text;
    while (is_blank(*p)) ++p;
    if (!*p) return rc_invalid_name("");
    std::string s(p);
    while (!s.empty() && is_blank(s.back())) s.pop_back();

    int kind = QV_PLAIN;
    size_t inner = 0;
    if (s.size() > 7 && s.compare(0, 7, "return(") == 0) {
        kind = QV_RETURN;
        inner = 7;
    } else if (s.size() > 1 && s[1] == '(') {
        switch (s[0]) {
        case 'r': kind = QV_R; break;
        case 'e': kind = QV_E; break;
        case 's': kind = QV_S; break;
        case 'c': kind = QV_C; break;
        default: return rc_invalid_name(text);
        }
        inner = 2;
    }
    std::string name = s;
    if (kind != QV_PLAIN) {
        if (s.back() != ')') return rc_invalid_name(text);
        name = s.substr(inner, s.size() - 1 - inner);
        while (!name.empty() && is_blank(name.back())) name.pop_back();
    }
    if (name.empty() || name.size() >= QV_NAME_BYTES) return rc_invalid_name(text);
    int rc = name_check(name.c_str(), 1);
    if (rc) return rc;
    // The estimation-sample marker is not reachable from here.
    if (kind == QV_E && name == "sample") return RC_SYNTAX;
    out->kind = kind;
    memcpy(out->name, name.c_str(), name.size() + 1);
    return 0;
}

int qv_check_settable(const qv_name* n, int what)
{
    bool refused = false;
    if (n->kind == QV_C) refused = true;
    else if (n->kind == QV_E)
        refused = strcmp(n->name, "b") == 0 || strcmp(n->name, "V") == 0 ||
                  strcmp(n->name, "sample") == 0 ||
                  (strcmp(n->name, "Cns") == 0 && kern_version >= 1100);
    else if (n->kind == QV_S) refused = what != QV_SET_MACRO;
    return refused ? vm_set_error(VM_E_RANGE) : 0;
}

int qv_hcat_parse(const char* text, int* out)
{
    if (strcmp(text, "visible") == 0) *out = RES_VISIBLE;
    else if (strcmp(text, "hidden") == 0) *out = RES_HIDDEN;
    else if (strcmp(text, "historical") == 0) *out = RES_HISTORICAL;
    else {
        const char* p = text;
        int whole = 0, digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) whole = whole * 10 + (*p++ - '0'), ++digits;
        if (digits == 0 || whole < 1 || whole > 12) return VM_E_RANGE;
        int minor = 0;
        if (*p == '.') {
            ++p;
            if (!(*p >= '0' && *p <= '9')) return VM_E_RANGE;
            minor = (*p++ - '0') * 10;  // one digit means tenths
            if (*p >= '0' && *p <= '9') minor += *p++ - '0';
        }
        if (*p) return VM_E_RANGE;
        *out = whole * 100 + minor;
    }
    return 0;
}

const char* qv_string_arg(value_object* v)
{
    if (vb_need_array(v)) return nullptr;
    if (v->eltype != VM_STRING) return vm_set_error(QV_E_NONSTRING), nullptr;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), nullptr;
    return vm_str_text(vm_strings(v)[0]);
}

void qv_return_string(int nargs, const char* text)
{
    value_object* v = vm_new_matrix(VM_STRING, 1, 1);
    if (v && vm_string_set(v, 0, text, (int)strlen(text)) != 0) {
        vm_free_value(v);
        return;
    }
    vb_return(nargs, v);
}

namespace {

// A numeric value argument: a real array, 1 x 1 or 0 x 0. 0, or the code in the error slot.
int numeric_value_arg(value_object* v)
{
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_REAL) return vm_set_error(QV_E_NONREAL);
    return vm_check_scalar_or_void(v);
}

// A string value argument, 1 x 1 or 0 x 0.
int string_value_arg(value_object* v)
{
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_STRING) return vm_set_error(QV_E_NONSTRING);
    return vm_check_scalar_or_void(v);
}

// The optional category argument i of a call: 0 with *cat, or the code in the error slot.
int category_arg(int nargs, int i, int* cat)
{
    *cat = RES_VISIBLE;
    if (nargs <= i) return 0;
    const char* t = qv_string_arg(vb_arg(nargs, i));
    if (!t) return 1;
    return qv_hcat_parse(t, cat) ? vm_set_error(VM_E_RANGE) : 0;
}

// A store of the kernel that ran out of memory fails the built-in with 3900.
int store_result(int rc)
{
    if (rc == RC_NO_MEMORY) return vm_set_error(VM_E_NOMEM);
    return rc ? vm_set_error(rc) : 0;
}

const char* macro_find(const char* stored)
{
    return g_vb_hooks.macro_find ? g_vb_hooks.macro_find(stored) : nullptr;
}

int macro_set(const char* stored, const char* text)
{
    return g_vb_hooks.macro_set ? g_vb_hooks.macro_set(stored, text) : RC_NO_MEMORY;
}

// The result of kind 2, 3 or 4 looked up into the found slot; RES_FOUND_*.
int lookup_result(const qv_name* n)
{
    switch (n->kind) {
    case QV_R: return res_lookup_r(n->name);
    case QV_RETURN: return res_lookup_level(n->name);
    case QV_E: return res_lookup_e(n->name);
    default: return RES_FOUND_NONE;
    }
}

// The text a name denotes for qv_global(), "" when there is none.
std::string global_text(const qv_name* n)
{
    const char* t = nullptr;
    switch (n->kind) {
    case QV_PLAIN:
        // A stored name with a leading underscore is a local, never a global.
        if (n->name[0] != '_') t = macro_find(n->name);
        break;
    case QV_R:
    case QV_RETURN:
    case QV_E:
        if (lookup_result(n) == RES_FOUND_MACRO) t = (const char*)res_found.obj;
        break;
    case QV_S:
        if (res_lookup_s(n->name) == RES_FOUND_MACRO) t = (const char*)res_found.obj;
        break;
    case QV_C: {
        double x = 0;
        if (cret_lookup(n->name, &x, &t) != CVALUE_TEXT) t = nullptr;
        break;
    }
    case QV_CHAR: {
        int len = 0;
        t = char_find(n->name, n->name2, &len);
        break;
    }
    }
    return t ? t : "";
}

// Contents cut to at most n characters.
std::string cut(const char* text, size_t n)
{
    size_t len = strlen(text);
    return std::string(text, len < n ? len : n);
}

// Stores contents under a parsed name for qv_global() and _qv_global(): 0,
// or the code in the error slot.
int global_store(const qv_name* n, const char* contents, int cat)
{
    if (qv_check_settable(n, QV_SET_MACRO)) return 1;
    size_t limit = (size_t)mem_macro_limit() - 1;
    std::string text = cut(contents, n->kind == QV_CHAR ? (size_t)QV_CHAR_CUT : limit);
    switch (n->kind) {
    case QV_PLAIN:
        if (n->name[0] == '_') {
            rc_invalid_name(n->name);
            return vm_set_error(VM_E_RANGE);
        }
        return store_result(macro_set(n->name, text.c_str()));
    case QV_R:
        res_drop_r_scalar(n->name);
        return store_result(res_set_r_macro(n->name, text.c_str(), cat));
    case QV_RETURN: return store_result(res_set_level_macro(n->name, text.c_str(), cat));
    case QV_E:
        res_drop_e_scalar(n->name);
        return store_result(res_set_e_macro(n->name, text.c_str(), cat));
    case QV_S: return store_result(res_set_s_macro(n->name, text.c_str()));
    case QV_CHAR: return store_result(char_set(n->name, n->name2, text.c_str()));
    default: return vm_set_error(VM_E_RANGE);
    }
}

// The checks shared by the two-and-three argument forms of qv_global() and
// _qv_global(): the name and contents arguments.
int global_args(int nargs, const char** name, const char** contents, int* cat)
{
    *name = qv_string_arg(vb_arg(nargs, 0));
    if (!*name) return 1;
    *contents = qv_string_arg(vb_arg(nargs, 1));
    if (!*contents) return 1;
    return category_arg(nargs, 2, cat);
}

std::string category_text(int cat)
{
    char buf[16];
    return res_category_text(cat, buf);
}

}  // namespace

void vb_qv_local(int nargs)
{
    vb_enter("qv_local()");
    const char* name = qv_string_arg(vb_arg(nargs, 0));
    if (!name) return;
    if (nargs == 1) {
        size_t len = strlen(name);
        const char* v = nullptr;
        if (len >= 1 && len <= 31) v = macro_find(("_" + std::string(name)).c_str());
        qv_return_string(nargs, v ? v : "");
        return;
    }
    const char* contents = qv_string_arg(vb_arg(nargs, 1));
    if (!contents) return;
    char stored[QV_NAME_BYTES + 2];
    if (local_macro_name(stored, name)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    std::string text = cut(contents, (size_t)mem_macro_limit() - 1);
    if (store_result(macro_set(stored, text.c_str()))) return;
    vb_return_void(nargs);
}

void vb_qv_global(int nargs)
{
    vb_enter("qv_global()");
    if (nargs == 1) {
        const char* name = qv_string_arg(vb_arg(nargs, 0));
        if (!name) return;
        qv_name n;
        if (qv_name_parse(name, &n)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        qv_return_string(nargs, global_text(&n).c_str());
        return;
    }
    const char *name, *contents;
    int cat;
    if (global_args(nargs, &name, &contents, &cat)) return;
    qv_name n;
    if (qv_name_parse(name, &n)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (global_store(&n, contents, cat)) return;
    vb_return_void(nargs);
}

void vb_qv_global_rc(int nargs)
{
    vb_enter("_qv_global()");
    const char *name, *contents;
    int cat;
    if (global_args(nargs, &name, &contents, &cat)) return;
    qv_name n;
    if (qv_name_parse(name, &n)) {
        vb_return_real(nargs, VM_E_RANGE);
        return;
    }
    if (global_store(&n, contents, cat)) return;
    vb_return_real(nargs, 0);
}

void vb_qv_numscalar(int nargs)
{
    vb_enter("qv_numscalar()");
    const char* name = qv_string_arg(vb_arg(nargs, 0));
    if (!name) return;
    if (nargs == 1) {
        qv_name n;
        if (qv_name_parse(name, &n) || n.kind == QV_CHAR) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        bool found = false;
        double x = 0;
        switch (n.kind) {
        case QV_PLAIN: {
            int word = 0;
            void* obj = nobj_find(n.name, NK_SCALAR, &word);
            if (obj && word == 0) found = true, memcpy(&x, obj, sizeof x);
            break;
        }
        case QV_R:
        case QV_RETURN:
        case QV_E:
            if (lookup_result(&n) == RES_FOUND_SCALAR) found = true, x = res_found_as_number();
            break;
        case QV_C: {
            const char* t;
            found = cret_lookup(n.name, &x, &t) == CVALUE_NUMBER;
            break;
        }
        default: break;
        }
        if (found) vb_return_real(nargs, x);
        else vb_return_void(nargs);
        return;
    }
    value_object* xv = vb_arg(nargs, 1);
    if (numeric_value_arg(xv)) return;
    int cat;
    if (category_arg(nargs, 2, &cat)) return;
    qv_name n;
    if (qv_name_parse(name, &n)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (qv_check_settable(&n, QV_SET_SCALAR)) return;
    bool drop = xv->rows == 0;
    double x = drop ? 0 : vm_reals(xv)[0];
    int rc = 0;
    switch (n.kind) {
    case QV_PLAIN:
        if (drop) {
            if (void* obj = nobj_find_quiet(n.name, NK_SCALAR)) nobj_free(obj);
        } else {
            rc = store_result(res_scalar_set(n.name, x));
        }
        break;
    case QV_R:
        res_drop_r_scalar(n.name);
        if (!drop) rc = store_result(res_set_r_scalar(x, n.name, cat));
        break;
    case QV_RETURN:
        res_drop_level(n.name);
        if (!drop) rc = store_result(res_set_level_scalar(n.name, cat, x));
        break;
    case QV_E:
        res_drop_e_scalar(n.name);
        if (!drop) rc = store_result(res_set_e_scalar(n.name, x, cat));
        break;
    default: rc = vm_set_error(VM_E_RANGE); break;
    }
    if (rc) return;
    vb_return_void(nargs);
}

void vb_qv_strscalar(int nargs)
{
    vb_enter("qv_strscalar()");
    const char* name = qv_string_arg(vb_arg(nargs, 0));
    if (!name) return;
    if (nargs == 1) {
        qv_name n;
        if (qv_name_parse(name, &n)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        const char* t = nullptr;
        if (n.kind == QV_PLAIN) {
            int word = 0;
            void* obj = nobj_find(n.name, NK_SCALAR, &word);
            if (obj && word > 0) t = (const char*)obj;
        } else if (n.kind == QV_C) {
            double x;
            if (cret_lookup(n.name, &x, &t) != CVALUE_TEXT) t = nullptr;
        }
        if (t) qv_return_string(nargs, t);
        else vb_return(nargs, vm_new_matrix(VM_STRING, 0, 0));
        return;
    }
    value_object* sv = vb_arg(nargs, 1);
    if (string_value_arg(sv)) return;
    qv_name n;
    if (qv_name_parse(name, &n)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (qv_check_settable(&n, QV_SET_SCALAR)) return;
    if (n.kind != QV_PLAIN) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    if (sv->rows == 0) {
        if (void* obj = nobj_find_quiet(n.name, NK_SCALAR)) nobj_free(obj);
    } else {
        std::string text = cut(vm_str_text(vm_strings(sv)[0]), QV_STRSCALAR_MAX);
        if (store_result(res_scalar_set_string(n.name, text.c_str()))) return;
    }
    vb_return_void(nargs);
}

namespace {

// qv_global_hcat() (macro) and qv_numscalar_hcat() (scalar).
void hcat_query(int nargs, const char* tbname, int wanted)
{
    vb_enter(tbname);
    const char* name = qv_string_arg(vb_arg(nargs, 0));
    if (!name) return;
    qv_name n;
    if (qv_name_parse(name, &n)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    std::string text;
    if (n.kind == QV_R || n.kind == QV_RETURN || n.kind == QV_E) {
        if (lookup_result(&n) == wanted) text = category_text(res_found_category());
    } else if (n.kind >= QV_PLAIN && n.kind <= QV_CHAR) {
        text = "visible";
    } else {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    qv_return_string(nargs, text.c_str());
}

}  // namespace

void vb_qv_global_hcat(int nargs) { hcat_query(nargs, "qv_global_hcat()", RES_FOUND_MACRO); }
void vb_qv_numscalar_hcat(int nargs)
{
    hcat_query(nargs, "qv_numscalar_hcat()", RES_FOUND_SCALAR);
}

void vb_c(int nargs)
{
    vb_enter("c()");
    const char* name = qv_string_arg(vb_arg(nargs, 0));
    if (!name) return;
    double x = 0;
    const char* t = nullptr;
    int what = cret_lookup(name, &x, &t);
    if (what == CVALUE_NUMBER) vb_return_real(nargs, x);
    else qv_return_string(nargs, what == CVALUE_TEXT && t ? t : "");
}
