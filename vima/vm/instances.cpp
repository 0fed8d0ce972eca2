// Struct and class instances made by the machine from the definition
// records: the member container of each instance with the declared initial
// values, struct members nested up to a fixed depth, and the preparation of
// class definitions for the running statement (the parent link checked
// against the stamp recorded at compile time, the static values), undone
// when the statement ends.
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "vima/vm/classdef.h"
#include "vima/vm/instances.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_run.h"

namespace {

constexpr int MAX_NESTING = 500;   // deepest nesting of instances in instances
constexpr int E_NOT_FOUND = 3499;

const uint32_t* words(const value_object* def) { return vm_func_words(def); }
uint32_t* mwords(value_object* def) { return (uint32_t*)def->data; }
int nwords(const value_object* def) { return vm_func_nwords(def); }

value_object* get_ref(const uint32_t* w)
{
    value_object* p;
    memcpy(&p, w, sizeof p);
    return p;
}

void put_ref(uint32_t* w, value_object* p)
{
    static_assert(sizeof(value_object*) == 2 * sizeof(uint32_t), "a reference fills two words");
    memcpy(w, &p, sizeof p);
}

// Releases the reference held in an 8-byte slot of a definition and clears it.
void drop_ref(uint32_t* w)
{
    value_object* p = get_ref(w);
    put_ref(w, nullptr);
    if (p) vm_release(p);
}

void not_found(const char* fmt, const char* a, const char* b = "")
{
    char text[160];
    snprintf(text, sizeof text, fmt, a, b);
    vm_error_msg(E_NOT_FOUND, text);
}

// The definition named `name` of the kind asked (struct or class).
value_object* find_definition(const char* name, int kind, const char* what)
{
    value_object* def = vm_find_or_autoload_fn(vm_running_context(), "", name);
    if (!def) {
        not_found(kind == VM_DEF_CLASS ? "class %s not found" : "struct %s not found", name);
        return nullptr;
    }
    if (def->cols != kind) {
        not_found("%s() not %s definition", name, what);
        return nullptr;
    }
    if (kind == VM_DEF_CLASS ? !vm_classdef_valid(words(def), nwords(def))
                             : !vm_structdef_valid(words(def), nwords(def))) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    return def;
}

// An empty value of the element code and declared organisation; scalars get
// their initial value.
value_object* plain_member(int eltype, int rows, int cols)
{
    value_object* v = vm_new_matrix(eltype, rows, cols);
    if (!v || rows != 1 || cols != 1) return v;
    if (eltype == VM_REAL) {
        vm_reals(v)[0] = MISSING_DOT;
    } else if (eltype == VM_COMPLEX) {
        vm_reals(v)[0] = MISSING_DOT;
        vm_imags(v)[0] = MISSING_DOT;
    }
    return v;
}

// The r x c class matrix whose elements are uninitialised; its instances
// are filled by the caller.
value_object* bare_class_matrix(int rows, int cols) { return vm_new_matrix(VM_CLASS, rows, cols); }

// Releases the run-time references of a definition other than its static
// values: the parent link and the resolved functions of both method tables.
void release_preparation(value_object* def)
{
    uint32_t* w = mwords(def);
    int n = nwords(def);
    if (!vm_classdef_valid(w, n)) return;
    w[CD_RT_SERIAL] = 0;
    drop_ref(w + CD_RT_PARENT);
    const uint32_t firsts[2] = {w[CD_FIRST_FUNC], w[CD_FIRST_VIRTUAL]};
    const uint32_t counts[2] = {w[CD_NFUNCS], w[CD_NVIRTUALS]};
    for (int t = 0; t < 2; ++t)
        for (uint32_t k = 0; k < counts[t]; ++k) {
            uint32_t at = firsts[t] + k * CD_FUNC_WORDS;
            w[at + CD_FN_RESOLVED] = 0;
            drop_ref(w + at + CD_FN_SLOT);
        }
}

int prepare(value_object* def, int depth);

// Links the parent definition of def, checked against the stamp def
// recorded for it; 0 or the code in the error slot.
int link_parent(value_object* def, int depth)
{
    uint32_t* w = mwords(def);
    int n = nwords(def);
    if (w[CD_PARENT_NAME] == 0) return 0;
    char pname[VM_NAME_MAX + 1];
    snprintf(pname, sizeof pname, "%s", vm_classdef_text(w, n, (int32_t)w[CD_PARENT_NAME]));
    value_object* parent = find_definition(pname, VM_DEF_CLASS, "class");
    if (!parent) return g_vm.error;
    if (words(parent)[CD_STAMP] != w[CD_PARENT_STAMP]) return vm_set_error(3020);
    int rc = prepare(parent, depth + 1);
    if (rc) return rc;
    vm_link(parent);
    drop_ref(w + CD_RT_PARENT);
    put_ref(w + CD_RT_PARENT, parent);
    return 0;
}

// Creates the static values not made yet, from their declared types.
int make_statics(value_object* def)
{
    uint32_t* w = mwords(def);
    int n = nwords(def);
    for (uint32_t k = 0; k < w[CD_NSTATICS]; ++k) {
        uint32_t at = w[CD_FIRST_STATIC] + k * CD_STATIC_WORDS;
        if (get_ref(w + at + CD_STATIC_SLOT)) continue;
        value_object* v = vm_classdef_member_value(def, w[at + CD_ITEM_TYPE], 0);
        if (!v) return g_vm.error ? g_vm.error : vm_set_error(VM_E_ASSERT);
        vm_link(v);
        put_ref(mwords(def) + at + CD_STATIC_SLOT, v);
        w = mwords(def);
        (void)n;
    }
    return 0;
}

int prepare(value_object* def, int depth)
{
    if (!vm_is_classdef(def) || nwords(def) < CD_HEADER_WORDS) return vm_set_error(VM_E_TYPE);
    uint32_t* w = mwords(def);
    // prepared by this statement already (the record was checked then)
    if (w[CD_RT_SERIAL] == (uint32_t)g_vima.serial && w[CD_RT_SERIAL] != 0) return 0;
    if (!vm_classdef_valid(words(def), nwords(def))) return vm_set_error(VM_E_TYPE);
    if (depth > MAX_NESTING) return vm_set_error(3305);
    // prepared under an earlier statement: its links may be stale
    release_preparation(def);
    w[CD_RT_SERIAL] = (uint32_t)g_vima.serial;
    int rc = link_parent(def, depth);
    if (!rc) rc = make_statics(def);
    if (rc) release_preparation(def);
    return rc;
}

// The class of an instance's own level: its last slot.
value_object* own_definition(value_object* inst)
{
    int64_t n = (int64_t)inst->rows * inst->cols;
    if (n < 1) return nullptr;
    value_object* d = vm_slots(inst)[n - 1];
    return d && vm_is_function(d) && vm_is_classdef(d) ? d : nullptr;
}

}  // namespace

bool vm_is_classdef(const value_object* f)
{
    return f && vm_is_function(f) && f->cols == VM_DEF_CLASS && vm_func_nwords(f) > 2 &&
           vm_func_words(f)[2] == VM_CD_MARKER;
}

value_object* vm_class_parent(const value_object* def)
{
    if (!vm_is_classdef(def) || vm_func_nwords(def) < CD_HEADER_WORDS) return nullptr;
    return get_ref(vm_func_words(def) + CD_RT_PARENT);
}

const char* vm_classdef_name(const value_object* def)
{
    if (!vm_is_classdef(def)) return "";
    const uint32_t* w = words(def);
    return vm_classdef_text(w, nwords(def), (int32_t)w[CD_NAME]);
}

value_object* vm_find_structdef(const char* name) { return find_definition(name, VM_DEF_STRUCT, "struct"); }

value_object* vm_find_classdef(const char* name) { return find_definition(name, VM_DEF_CLASS, "class"); }

value_object* vm_new_member_value(int eltype, int orgtype, const char* sname, int nesting)
{
    int rows = 0, cols = 0;
    switch (orgtype) {
    case VO_SCALAR: rows = cols = 1; break;
    case VO_COLVECTOR: cols = 1; break;
    case VO_VECTOR:
    case VO_ROWVECTOR: rows = 1; break;
    default: break;
    }
    switch (eltype) {
    case VT_STRING: return plain_member(VM_STRING, rows, cols);
    case VT_COMPLEX: return plain_member(VM_COMPLEX, rows, cols);
    case VT_POINTER: return plain_member(VM_POINTER, rows, cols);
    case VT_TRANSMORPHIC:
    case VT_REAL:
    case VT_NUMERIC: return plain_member(VM_REAL, rows, cols);
    case VT_STRUCT: {
        value_object* v = vm_new_matrix(VM_STRUCT, rows, cols);
        if (!v || rows != 1 || cols != 1) return v;
        value_object* inst = vm_new_struct_by_name(nesting + 1, sname);
        if (!inst) {
            vm_free_value(v);
            return nullptr;
        }
        vm_set_pointer_slot(v, 0, inst);
        return v;
    }
    case VT_CLASS: return vm_new_class_by_name(sname, rows, cols, nesting + 1);
    default: vm_set_error(VM_E_ASSERT); return nullptr;
    }
}

value_object* vm_classdef_member_value(value_object* def, uint32_t type_word, int nesting)
{
    const uint32_t* w = words(def);
    int n = nwords(def);
    if (type_word < CD_HEADER_WORDS || (int64_t)type_word + CD_TYPE_WORDS >= n || w[type_word] != CD_TAG_TYPE) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    const uint32_t* t = w + type_word;
    char sname[VM_NAME_MAX + 1];
    snprintf(sname, sizeof sname, "%s", vm_classdef_text(w, n, (int32_t)t[5]));
    return vm_new_member_value((int)t[1], (int)t[2], sname, nesting);
}

value_object* vm_new_struct_by_name(int nesting, const char* name)
{
    value_object* def = vm_find_structdef(name);
    return def ? vm_new_struct_instance(def, nesting) : nullptr;
}

value_object* vm_new_struct_instance(value_object* def, int nesting)
{
    if (++nesting > MAX_NESTING) {
        vm_set_error(3304);
        return nullptr;
    }
    const uint32_t* w = words(def);
    int n = nwords(def);
    if (!vm_structdef_valid(w, n)) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    uint32_t count = w[VM_SD_WORD_COUNT];
    value_object* c = vm_new_matrix(VM_POINTER, (int)count, 1);
    if (!c) return nullptr;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t* t = w + w[VM_SD_FIRST_MEMBER + k * VM_SD_MEMBER_WORDS + 1];
        char sname[VM_NAME_MAX + 1] = "";
        if ((int32_t)t[4] != -1) snprintf(sname, sizeof sname, "%s", vm_structdef_text(w, n, (int32_t)t[4]));
        value_object* m = vm_new_member_value((int)t[1], (int)t[2], sname, nesting);
        if (!m) {
            vm_free_value(c);
            return nullptr;
        }
        vm_set_pointer_slot(c, k, m);
    }
    return c;
}

value_object* vm_new_class_instance(value_object* def, int nesting)
{
    if (++nesting > MAX_NESTING) {
        vm_set_error(3305);
        return nullptr;
    }
    const uint32_t* w = words(def);
    uint32_t count = w[CD_NVARS];
    value_object* c = vm_new_matrix(VM_POINTER, (int)count, 1);
    if (!c) return nullptr;
    for (uint32_t k = 0; k < count; ++k) {
        w = words(def);
        uint32_t item = w[CD_FIRST_VAR] + k * CD_VAR_WORDS;
        uint32_t type = w[item + CD_ITEM_TYPE];
        // the hidden member of each class level holds that level's definition
        if (w[type + 1] == 254) continue;
        value_object* m = vm_classdef_member_value(def, type, nesting);
        if (!m) {
            vm_free_value(c);
            return nullptr;
        }
        vm_set_pointer_slot(c, k, m);
    }
    vm_set_pointer_slot(c, count - 1, def);
    for (value_object* p = vm_class_parent(def); p; p = vm_class_parent(p)) {
        uint32_t last = words(p)[CD_NVARS] - 1;
        if (last >= count) break;
        vm_set_pointer_slot(c, last, p);
    }
    return c;
}

value_object* vm_new_class_by_name(const char* name, int rows, int cols, int nesting)
{
    value_object* def = vm_find_classdef(name);
    if (!def || vm_class_prepare(def) != 0) return nullptr;
    return vm_new_class_matrix(rows, def, cols, nesting);
}

value_object* vm_new_class_matrix(int rows, value_object* def, int cols, int nesting)
{
    value_object* m = bare_class_matrix(rows, cols);
    if (!m) return nullptr;
    // Until every element is built and constructed the value is marked
    // shared, so that releasing it on failure runs no destructors.
    m->state = VM_STATE_SHARED;
    for (int64_t k = 0, n = (int64_t)rows * cols; k < n; ++k) {
        value_object* inst = vm_new_class_instance(def, nesting);
        if (!inst) {
            vm_free_value(m);
            return nullptr;
        }
        vm_set_pointer_slot(m, k, inst);
    }
    m->state = VM_STATE_LIVE;
    // held while it sits on the stack, so that popping it does not free it
    vm_link(m);
    if (vm_push(m) != 0) {
        m->links -= 1;
        m->state = VM_STATE_SHARED;
        vm_free_value(m);
        return nullptr;
    }
    vm_run_constructors(m);
    vm_pop();
    m->links -= 1;
    if (g_vm.error != 0 && g_vm.error != VM_ERR_EXIT) {
        m->state = VM_STATE_SHARED;
        vm_free_value(m);
        return nullptr;
    }
    return m;
}

int vm_class_prepare(value_object* def) { return prepare(def, 0); }

void vm_unprepare_all()
{
    // Every prepared definition: a statement nested in this one advanced the
    // serial, so what an enclosing statement prepared is prepared again when
    // it is next used.
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f))
        if (vm_is_classdef(f) && vm_func_nwords(f) > CD_RT_SERIAL && vm_func_words(f)[CD_RT_SERIAL] != 0)
            release_preparation(f);
}

void vm_class_reset_cache(value_object* def)
{
    if (!vm_is_classdef(def)) return;
    release_preparation(def);
}

void vm_class_free_resources(value_object* def)
{
    if (!vm_is_classdef(def)) return;
    vm_class_reset_cache(def);
    uint32_t* w = mwords(def);
    if (!vm_classdef_valid(w, nwords(def))) return;
    for (uint32_t k = 0; k < w[CD_NSTATICS]; ++k) drop_ref(w + w[CD_FIRST_STATIC] + k * CD_STATIC_WORDS + CD_STATIC_SLOT);
}

value_object* vm_instance_classdef(value_object* inst, int s, uint32_t stamp)
{
    if (!inst || inst->eltype != VM_POINTER || s < 0 || (int64_t)inst->rows * inst->cols <= s) {
        vm_set_error(3260);
        return nullptr;
    }
    value_object* d = vm_slots(inst)[s];
    if (!d || !vm_is_function(d) || !vm_is_classdef(d)) {
        vm_set_error(VM_E_TYPE);
        return nullptr;
    }
    if (words(d)[CD_STAMP] != stamp) {
        vm_set_error(3021);
        return nullptr;
    }
    return d;
}

value_object* vm_instance_own_classdef(value_object* inst) { return own_definition(inst); }
