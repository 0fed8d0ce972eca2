// Listing and clearing named objects from Vima: qv_dir(), qv_char_dir(),
// qv_char_rm(), qv_rclear(), qv_eclear(), qv_sclear() and qv_estversion().
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/output/name_report.h"
#include "kernel/system/results.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"

namespace {

// Lists the names of stored objects as a string column and clears whole groups of them. The
// listing built-ins gather names in a std::vector from the object store, the result classes or the
// characteristics, and return_names turns that vector into the value that replaces the arguments.
// Names are tested against the wildcard pattern before any adornment is added. A failing step sets
// an error and leaves without returning a value, while an accepted request that finds nothing
// returns an empty column. The clearing built-ins change shared state, the object store and the
// dataset, and return void.
enum {
    DIR_E_NONREAL = 3253,
    DIR_ESTVERSION = 3,      // the version of the estimation state records
    DIR_SCALAR_ANY = -1,     // a scalar of either type
    DIR_SCALAR_NUMBER = 0,   // value word of a numeric scalar
    DIR_SCALAR_STRING = 1    // string scalars: a positive value word
};

// Replaces the arguments by a string column vector of the names.
void return_names(int nargs, const std::vector<std::string>& names)
{
    // An empty list gives a 0 x 1 matrix, so callers need no case of their own for it.
    value_object* v = vm_new_matrix(VM_STRING, (int)names.size(), 1);
    if (!v) return;
    for (size_t i = 0; i < names.size(); i++) {
        // The matrix still belongs to this function until vb_return, so a string that cannot be
        // stored means freeing the partly filled result here.
        if (vm_string_set(v, (int64_t)i, names[i].c_str(), (int)names[i].size())) {
            vm_free_value(v);
            return;
        }
    }
    vb_return(nargs, v);
}

bool matches(const std::string& name, const char* pattern)
{
    return expr_wildcard_match(name.c_str(), (int)name.size(), pattern, (int)strlen(pattern));
}

// The objects of a kind, in the store's kind-list order; scalars filtered
// by type. Locals lose their leading underscore.
void list_kind(int kind, int scalar_type, bool local, const char* pattern,
               std::vector<std::string>* out)
{
    for (nobj_header* h = nobj_kind_first(kind); h; h = h->knext) {
        // The chain is followed only as far as the first object of another kind.
        if (h->kind != kind) break;
        // The value word tells scalar types apart: 0 is numeric and positive is a string. A
        // negative word passes the numeric test's opposite and so appears in neither list, while
        // DIR_SCALAR_ANY skips both filters.
        if (scalar_type == DIR_SCALAR_NUMBER && h->value != 0) continue;
        if (scalar_type == DIR_SCALAR_STRING && h->value <= 0) continue;
        std::string name = h->name;
        // Stripping comes before the match, so the pattern is compared with the name without its
        // prefix. One underscore goes: "_x" becomes "x" and "__x" becomes "_x".
        if (local && !name.empty() && name[0] == '_') name.erase(0, 1);
        if (matches(name, pattern)) out->push_back(name);
    }
}

// Names of one type of a result class (res_list_names), adorned as "r(name)".
int list_results(int item_type, int result_class, const char* letter, bool adorn,
                 const char* pattern, std::vector<std::string>* out)
{
    // res_list_names is given no length, so the buffer has room for text of the full macro limit
    // plus the terminator.
    std::vector<char> buf((size_t)mem_macro_limit() + 1);
    int rc = res_list_names(item_type, result_class, buf.data());
    if (rc) return vm_set_error(rc);
    const char* p = buf.data();
    while (*p) {
        while (*p == ' ') ++p;
        const char* s = p;
        while (*p && *p != ' ') ++p;
        // Blanks after the last name bring p to the terminator with nothing collected; without
        // this test an empty name would be added.
        if (p == s) break;
        std::string name(s, (size_t)(p - s));
        if (!matches(name, pattern)) continue;
        // With letter "r" and name "mean" the entry is "r(mean)" when adorned and "mean"
        // otherwise.
        out->push_back(adorn ? std::string(letter) + "(" + name + ")" : name);
    }
    return 0;
}

// Maps a type word to the item number res_list_names takes. 0 means that result classes have no
// such items, which the caller turns into an empty list, not an error.
int result_item_type(const std::string& type)
{
    if (type == "numscalar") return 1;
    if (type == "macro") return 2;
    if (type == "matrix") return 3;
    return 0;
}

}  // namespace

void vb_qv_dir(int nargs)
{
    vb_enter("qv_dir()");
    const char* cat = qv_string_arg(vb_arg(nargs, 0));
    if (!cat) return;
    const char* type_text = qv_string_arg(vb_arg(nargs, 1));
    if (!type_text) return;
    const char* pattern = qv_string_arg(vb_arg(nargs, 2));
    if (!pattern) return;
    bool adorn = false;
    // The fourth argument is optional; without it names come back bare. It may be a view, so its
    // value is read through vm_view_get in that case and from the array otherwise.
    if (nargs > 3) {
        value_object* a = vb_arg(nargs, 3);
        if (vb_need_value(a)) return;
        if (a->eltype != VM_REAL) {
            vm_set_error(DIR_E_NONREAL);
            return;
        }
        if (a->rows != 1 || a->cols != 1) {
            vm_set_error(VM_E_SCALAR);
            return;
        }
        if (vm_check_opvar_view(a)) return;
        adorn = (vm_is_view(a) ? vm_view_get(a, 0, 0) : vm_reals(a)[0]) != 0;
    }
    const std::string category = cat, type = type_text;
    static const char* const k_types[] = {"macro",   "numscalar",     "strscalar",  "matrix",
                                          "typeusb", "typeusbstripe", "typeusbvlab"};
    bool known_type = false;
    for (const char* t : k_types) known_type = known_type || type == t;

    std::vector<std::string> names;
    if (category == "char") {
        // For "char" the second argument is the owner whose characteristics are listed, not a type
        // word, so it must be one valid name and known_type plays no part.
        if (strchr(type_text, ' ') || name_check(type_text, 0)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        char owner[QV_NAME_BYTES + 1], name[QV_NAME_BYTES + 1];
        // The previous cursor is passed back in to get the next entry, starting from null, and
        // each call refills name.
        for (void* c = char_get_next(nullptr, owner, type_text, name, nullptr); c;
             c = char_get_next(c, owner, type_text, name, nullptr)) {
            // Owner "price" and name "note1" give "price[note1]" when adorned.
            if (matches(name, pattern)) names.push_back(adorn ? type + "[" + name + "]" : name);
        }
    } else if (category == "local" || category == "global" || category == "r()" ||
               category == "e()" || category == "s()") {
        // A word outside k_types is a range error, whereas a known type that the category does not
        // hold, such as "matrix" with "local", passes and yields an empty list.
        if (!known_type) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        if (category == "local") {
            if (type == "macro") list_kind(res_level_kind(), DIR_SCALAR_ANY, true, pattern, &names);
        } else if (category == "global") {
            if (type == "macro") list_kind(NK_GLOBAL, DIR_SCALAR_ANY, false, pattern, &names);
            else if (type == "numscalar")
                list_kind(NK_SCALAR, DIR_SCALAR_NUMBER, false, pattern, &names);
            else if (type == "strscalar")
                list_kind(NK_SCALAR, DIR_SCALAR_STRING, false, pattern, &names);
            else if (type == "matrix") list_kind(NK_MATRIX, DIR_SCALAR_ANY, false, pattern, &names);
            else if (type == "typeusb")
                list_kind(NK_EST_RESULT, DIR_SCALAR_ANY, false, pattern, &names);
            else if (type == "typeusbstripe")
                list_kind(NK_EST_STRIPES, DIR_SCALAR_ANY, false, pattern, &names);
            else list_kind(NK_EST_VALUE_LABEL, DIR_SCALAR_ANY, false, pattern, &names);
        } else {
            int item = result_item_type(type);
            int cls = category == "r()" ? RES_TYPE_R : category == "e()" ? RES_TYPE_E : RES_TYPE_S;
            const char* letter = category == "r()" ? "r" : category == "e()" ? "e" : "s";
            // s() holds macros only.
            if (cls == RES_TYPE_S && item != 2) item = 0;
            // A nonzero result means list_results has already set the error, so nothing is
            // returned.
            if (item && list_results(item, cls, letter, adorn, pattern, &names)) return;
        }
    } else {
        vm_set_error(VM_E_RANGE);
        return;
    }
    return_names(nargs, names);
}

void vb_qv_char_dir(int nargs)
{
    vb_enter("qv_char_dir()");
    std::vector<std::string> names;
    for (nobj_header* h = nobj_kind_first(NK_CHAR); h && h->kind == NK_CHAR; h = h->knext) {
        // The data starts with the characteristic's 33-byte name.
        const char* data = (const char*)nobj_data(h);
        // strnlen stops at 33 bytes, so a name filling its whole field is not read past the end.
        // An entry is the object's name followed by the characteristic's name in brackets.
        names.push_back(std::string(h->name) + "[" + std::string(data, strnlen(data, 33)) + "]");
    }
    return_names(nargs, names);
}

void vb_qv_char_rm(int nargs)
{
    vb_enter("qv_char_rm()");
    nobj_free_kind(NK_CHAR);
    vb_return_void(nargs);
}

void vb_qv_rclear(int nargs)
{
    vb_enter("qv_rclear()");
    res_clear_r();
    vb_return_void(nargs);
}

void vb_qv_sclear(int nargs)
{
    vb_enter("qv_sclear()");
    // The s() class holds only macros, so freeing that one kind empties it.
    nobj_free_kind(NK_S_MACRO);
    vb_return_void(nargs);
}

void vb_qv_eclear(int nargs)
{
    vb_enter("qv_eclear()");
    res_clear_e();
    // The estimation-sample marker goes too: moved to the kept-variable mark
    // and dropped with everything after it.
    int p = ds_current ? var_esample_index() : 0;
    int k = ds_kept_vars;
    // p is 0 when there is no current dataset, which skips the block. Positions count from 1, so p
    // == k means the marker is already last and needs no move.
    if (p > 0 && p <= k) {
        if (p != k) var_move(p, k, nullptr, 0);
        // The mark is lowered past the marker before the drop. With k = 10 and p = 4, the marker
        // moves to position 10, the mark becomes 9 and the drop starts from 9.
        ds_kept_vars = k - 1;
        ds_drop_vars_from(ds_current, k - 1, 0);
    }
    vb_return_void(nargs);
}

void vb_qv_estversion(int nargs)
{
    vb_enter("qv_estversion()");
    vb_return_real(nargs, DIR_ESTVERSION);
}
