// Run-time lookup of externals and functions: the handlers of find_ext,
// find_var, find_fn and find_cfn, the named lookup they share with the rest
// of the machine, and the member-or-plain function lookup with autoloading.
#include "vima/vm/vm_lookup.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"
#include "vima/vm/vm_hooks.h"


namespace {

enum {
    E_NOT_FOUND = 3499,       // a named object the code needs does not exist
    E_CLASS_STAMP = 3021,     // class compiled at different times
    TEXT_CHARS = 80,          // longest packed name read here (C::f included)
    CLASS_STAMP_WORD = 4      // word of a class definition holding its compile stamp
};

// Element bytes and organisation bytes of find_var's declared type word.
enum { DECL_REAL = 1, DECL_COMPLEX = 2, DECL_STRING = 3 };
enum { DECL_VECTOR = 2, DECL_ROWVECTOR = 3, DECL_COLVECTOR = 4, DECL_SCALAR = 5 };

// Reads the packed name whose word count is operand `at` of the running
// instruction into out and leaves the program counter on its last word.
void read_packed(int at, char* out)
{
    uint32_t n = g_vm.pc[at];
    const char* text = (const char*)(g_vm.pc + at + 1);
    size_t len = n ? strnlen(text, (size_t)n * 4) : 0;
    if (len > TEXT_CHARS - 1) len = TEXT_CHARS - 1;
    memcpy(out, text, len);
    out[len] = '\0';
    g_vm.pc += at + n;
}

void not_found(const char* fmt, const char* name)
{
    char text[TEXT_CHARS + 24];
    snprintf(text, sizeof text, fmt, name);
    vm_error_msg(E_NOT_FOUND, text);
}

// Pushes what a lookup found (a fresh value nobody holds is freed when the
// stack is full) and counts the instruction's step.
void push_found(value_object* obj)
{
    if (vm_push(obj) != 0) {
        if (obj->links <= 0 && !vm_is_function(obj)) vm_free_value(obj);
        return;
    }
    if (vm_step()) vm_set_error(VM_ERR_BREAK);
}

// A new named external (level -1) of the element code and dimensions, held
// by its name (link count 1) so that it outlives the call that made it;
// scalars get their initial value. Null after the failure is reported.
value_object* new_external(const char* name, int eltype, int rows, int cols)
{
    value_object* v = vm_new_named_matrix(rows, name, eltype, cols);
    if (!v) return nullptr;
    v->links = 1;
    if (rows == 1 && cols == 1) {
        if (eltype == VM_REAL) {
            vm_reals(v)[0] = MISSING_DOT;
        } else if (eltype == VM_COMPLEX) {
            vm_reals(v)[0] = MISSING_DOT;
            vm_imags(v)[0] = MISSING_DOT;
        }
    }
    return v;
}

// The function reference held in the cache words of the running
// instruction when they were filled under the current statement serial.
value_object* cached_function()
{
    const uint32_t* w = g_vm.pc;
    if (w[1] != (uint32_t)g_vima.serial) return nullptr;
    value_object* f = nullptr;
    memcpy(&f, w + 2, sizeof f);
    return f;
}

// Fills the cache words: the serial, then the reference over words 2 and 3.
void fill_cache(uint32_t* w, value_object* f)
{
    static_assert(sizeof(value_object*) == 2 * sizeof(uint32_t), "a reference fills two cache words");
    w[1] = (uint32_t)g_vima.serial;
    memcpy(w + 2, &f, sizeof f);
}

// The class definition named C in the running code's context (autoloaded
// when needed), or null when there is none.
value_object* find_class_definition(const char* cls)
{
    value_object* def = vm_find_or_autoload_fn(vm_running_context(), "", cls);
    return def && def->cols == VM_DEF_CLASS ? def : nullptr;
}

}  // namespace

const char* vm_running_context()
{
    if (!g_vm.func) return nullptr;
    const value_name_block* nb = g_vm.func->name_block;
    if (g_vmrun.private_ctx && nb && nb->private_flag) return nobj_head(g_vm.func)->name;
    // The interactive statement that a program of an ado-file runs looks in
    // that ado-file's context first, as the code it was compiled in did.
    if (nb && nb->name[0] == '<' && prog_cur_source[0]) return prog_cur_source;
    return nullptr;
}

value_object* vm_lookup_named(const char* name, int kind)
{
    if (kind == VM_KIND_VALUE) return g_vm.depth > 0 ? vm_find_external(name) : vm_find_global(name);
    value_object* f = vm_find_function(vm_running_context(), name, "");
    if (f) return f;
    return g_vm_hooks.autoload ? g_vm_hooks.autoload("", name) : nullptr;
}

value_object* vm_find_or_autoload_fn(const char* context, const char* f, const char* class_name)
{
    value_object* fn = vm_find_function(context, class_name, f);
    if (fn || !g_vm_hooks.autoload) return fn;
    return f[0] ? g_vm_hooks.autoload(class_name, f) : g_vm_hooks.autoload("", class_name);
}

void vm_op_find_ext()
{
    uint32_t kind = g_vm.pc[1];
    char name[TEXT_CHARS];
    read_packed(2, name);
    value_object* obj = vm_lookup_named(name, kind == 2 ? VM_KIND_FUNCTION : VM_KIND_VALUE);
    if (!obj) {
        if (g_break.pending) {
            vm_set_error(VM_ERR_BREAK);
            return;
        }
        if (kind != 1) {
            not_found(kind == 2 ? "%s() not found" : "%s not found", name);
            return;
        }
        obj = name[0] ? new_external(name, VM_REAL, 0, 0) : vm_new_matrix(VM_REAL, 0, 0);
        if (!obj) return;
    }
    push_found(obj);
}

void vm_op_find_var()
{
    uint32_t type = g_vm.pc[1];
    char name[TEXT_CHARS];
    read_packed(2, name);
    value_object* obj = vm_lookup_named(name, VM_KIND_VALUE);
    if (!obj) {
        if (g_break.pending) {
            vm_set_error(VM_ERR_BREAK);
            return;
        }
        int el = (int)(type >> 8), org = (int)(type & 0xff);
        int eltype = el == DECL_REAL      ? VM_REAL
                     : el == DECL_COMPLEX ? VM_COMPLEX
                     : el == DECL_STRING  ? VM_STRING
                                          : VM_POINTER;
        int rows = 0, cols = 0;
        if (org == DECL_VECTOR || org == DECL_ROWVECTOR) {
            rows = 1;
        } else if (org == DECL_COLVECTOR) {
            cols = 1;
        } else if (org == DECL_SCALAR) {
            rows = cols = 1;
        }
        obj = new_external(name, eltype, rows, cols);
        if (!obj) return;
    }
    push_found(obj);
}

void vm_op_find_fn()
{
    uint32_t* w = const_cast<uint32_t*>(g_vm.pc);
    value_object* f = cached_function();
    char name[TEXT_CHARS];
    read_packed(1 + VM_CACHE_WORDS, name);
    if (!f) {
        f = vm_lookup_named(name, VM_KIND_FUNCTION);
        if (!f) {
            if (g_break.pending) {
                vm_set_error(VM_ERR_BREAK);
            } else {
                not_found("%s() not found", name);
            }
            return;
        }
        fill_cache(w, f);
    }
    push_found(f);
}

void vm_op_find_cfn()
{
    uint32_t* w = const_cast<uint32_t*>(g_vm.pc);
    value_object* f = cached_function();
    char text[TEXT_CHARS];
    read_packed(1 + VM_CACHE_WORDS, text);
    uint32_t stamp = *++g_vm.pc;
    if (!f) {
        char* colon = strchr(text, ':');
        if (!colon) {
            vm_error_msg(E_NOT_FOUND, "syserr:  opfindf2 without colon");
            return;
        }
        char cls[TEXT_CHARS];
        memcpy(cls, text, (size_t)(colon - text));
        cls[colon - text] = '\0';
        // the member name follows the "::"; a lone ':' is not read past
        const char* member = colon[1] == ':' ? colon + 2 : colon + 1;
        f = vm_find_or_autoload_fn(vm_running_context(), member, cls);
        if (!f) {
            not_found("%s() not found", text);
            return;
        }
        if (g_break.pending) {
            vm_set_error(VM_ERR_BREAK);
            return;
        }
        value_object* def = find_class_definition(cls);
        if (!def) {
            not_found("%s() not found", cls);
            return;
        }
        if (vm_func_nwords(def) <= CLASS_STAMP_WORD || vm_func_words(def)[CLASS_STAMP_WORD] != stamp) {
            vm_set_error(E_CLASS_STAMP);
            return;
        }
        fill_cache(w, f);
    }
    push_found(f);
}
