// External objects of Vima reached by name at run time: crexternal(),
// findexternal(), nameexternal(), rmexternal(), direxternal() and
// valofexternal().
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/expr/expr.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"

namespace {

enum { E_NONSTRING = 3254, E_NONPOINTER = 3257, FN_NAME_LIMIT = 35 };

// A valid external name: 1 to 32 letters, digits and underscores, not
// starting with a digit.
bool valid_name(const std::string& s)
{
    if (s.empty() || s.size() > VM_NAME_MAX) return false;
    if (!(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum((unsigned char)c) || c == '_')) return false;
    return true;
}

// The name argument (a string 1 x 1; a view's one string read from the
// dataset); false with the code in the error slot.
bool name_arg(value_object* v, std::string* out, bool refuse_view)
{
    if (vb_need_value(v)) return false;
    if (refuse_view && vm_is_view(v)) return vm_set_error(VM_E_VIEW), false;
    if (v->eltype != VM_STRING) return vm_set_error(E_NONSTRING), false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    if (vm_is_view(v)) {
        char buf[VM_CELL_BUF];
        *out = vm_view_sget(v, 0, 0, buf);
    } else {
        *out = vm_str_text(vm_strings(v)[0]);
    }
    return true;
}

// Replaces the argument by a pointer scalar to obj (null for none).
void return_pointer(int nargs, value_object* obj)
{
    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    if (!p) return;
    if (obj) vm_set_pointer_slot(p, 0, obj);
    vb_return(nargs, p);
}

}  // namespace

void vb_crexternal(int nargs)
{
    vb_enter("crexternal()");
    std::string name;
    if (!name_arg(vb_arg(nargs, 0), &name, false)) return;
    if (!valid_name(name)) return (void)vm_set_error(VM_E_RANGE);
    if (vm_find_external(name.c_str())) return return_pointer(nargs, nullptr);
    value_object* v = vm_new_named_matrix(0, name.c_str(), VM_REAL, 0);
    if (!v) return;
    v->links = 1;  // the name's own link keeps it past the call
    return_pointer(nargs, v);
}

void vb_findexternal(int nargs)
{
    vb_enter("findexternal()");
    std::string name;
    if (!name_arg(vb_arg(nargs, 0), &name, false)) return;
    bool fn = name.size() < FN_NAME_LIMIT && name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0;
    if (fn) name.resize(name.size() - 2);
    if (!valid_name(name)) return (void)vm_set_error(VM_E_RANGE);
    value_object* obj = fn ? vm_find_or_autoload_fn(vm_running_context(), "", name.c_str())
                           : vm_find_external(name.c_str());
    return_pointer(nargs, obj);
}

void vb_nameexternal(int nargs)
{
    vb_enter("nameexternal()");
    value_object* p = vb_arg(nargs, 0);
    if (vb_need_value(p)) return;
    if (p->eltype != VM_POINTER) return (void)vm_set_error(E_NONPOINTER);
    if (p->rows != 1 || p->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    value_object* obj = vm_slots(p)[0];
    std::string name;
    if (obj && obj->name_block) {
        name = obj->name_block->name;
        if (!name.empty() && vm_is_function(obj)) name += "()";
    }
    value_object* s = vm_new_matrix(VM_STRING, 1, 1);
    if (s && vm_string_set(s, 0, name.c_str(), (int)name.size()) != 0) {
        vm_free_value(s);
        return;
    }
    vb_return(nargs, s);
}

void vb_rmexternal(int nargs)
{
    vb_enter("rmexternal()");
    std::string name;
    if (!name_arg(vb_arg(nargs, 0), &name, false)) return;
    if (!valid_name(name)) return (void)vm_set_error(VM_E_RANGE);
    if (value_object* v = vm_find_external(name.c_str())) {
        // A value that something else still points to loses its name and
        // its registration's link and lives on for that reference; a second
        // rmexternal() then finds nothing instead of taking a link that is
        // not the name's.
        if (v->links > 1) {
            v->links -= 1;
            mem_free(v->name_block);
            v->name_block = nullptr;
        } else {
            vm_release(v);
        }
    }
    vb_return_void(nargs);
}

void vb_direxternal(int nargs)
{
    vb_enter("direxternal()");
    std::string pattern;
    if (!name_arg(vb_arg(nargs, 0), &pattern, true)) return;
    std::vector<std::string> names;
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) {
        if (v->level >= 0 || !v->name_block || !v->name_block->name[0]) continue;
        const char* n = v->name_block->name;
        if (expr_wildcard_match(n, (int)strlen(n), pattern.c_str(), (int)pattern.size())) names.emplace_back(n);
    }
    value_object* m = vm_new_matrix(VM_STRING, (int)names.size(), 1);
    if (!m) return;
    for (size_t i = 0; i < names.size(); ++i)
        if (vm_string_set(m, (int64_t)i, names[i].c_str(), (int)names[i].size()) != 0) {
            vm_free_value(m);
            return;
        }
    vb_return(nargs, m);
}

void vb_valofexternal(int nargs)
{
    vb_enter("valofexternal()");
    std::string name;
    if (!name_arg(vb_arg(nargs, 0), &name, false)) return;
    if (!valid_name(name)) return (void)vm_set_error(VM_E_RANGE);
    value_object* obj = vm_find_external(name.c_str());
    if (!obj) return vb_return_void(nargs);
    vb_return(nargs, vm_copy_value(obj));
}
