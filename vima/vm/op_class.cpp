// Class members at run time: the instructions that reach a static member
// kept in a class definition, call a member function (directly, through
// `super`, or virtually by name) and convert a class object to an ancestor
// class, and the `new` and `destroy` chains. Positions looked up by the
// compiler are checked against the definitions actually loaded (their
// stamps), resolved once and kept in the instruction's cache words for the
// running statement.
#include <cstdio>
#include <cstring>

#include "vima/vm/classdef.h"
#include "vima/vm/instances.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_run.h"

namespace {

constexpr int E_NOT_FOUND = 3499;
constexpr int NAME_CHARS = 32;
constexpr int MAX_LEVELS = 500;   // class levels walked by a chain

value_object* get_ref(const uint32_t* w)
{
    value_object* p;
    memcpy(&p, w, sizeof p);
    return p;
}

void put_ref(uint32_t* w, value_object* p) { memcpy(w, &p, sizeof p); }

uint32_t* mwords(value_object* def) { return (uint32_t*)def->data; }

const char* text_of(const value_object* def, uint32_t at)
{
    return vm_classdef_text(vm_func_words(def), vm_func_nwords(def), (int32_t)at);
}

void report(const char* fmt, const char* a, const char* b)
{
    char text[160];
    snprintf(text, sizeof text, fmt, a, b);
    vm_error_msg(E_NOT_FOUND, text);
}

// The one instance of a class object: checks of a class value, 1 x 1, with
// its instance present; null after 3260, 3204 or 3999.
value_object* single_instance(value_object* obj)
{
    if (!obj || vm_is_function(obj) || obj->eltype != VM_CLASS || vm_is_view(obj)) {
        vm_set_error(3260);
        return nullptr;
    }
    if (obj->rows != 1 || obj->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return nullptr;
    }
    value_object* inst = vm_slots(obj)[0];
    if (!inst) vm_set_error(VM_E_ASSERT);
    return inst;
}

// The object argument of a call with a arguments (the object first).
value_object* call_object(uint32_t a)
{
    if (a < 1 || (int64_t)a > vm_stack_count()) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    return g_vm.stack_top[-(int64_t)a];
}

// The definition in slot s of the object's instance (stamp t), prepared,
// then `up` levels up the parent chain (up <= 0).
value_object* resolve_level(value_object* inst, int s, uint32_t t, int32_t up)
{
    value_object* def = vm_instance_classdef(inst, s, t);
    if (!def || vm_class_prepare(def) != 0) return nullptr;
    for (int32_t k = 0; k < -up; ++k) {
        def = vm_class_parent(def);
        if (!def) {
            vm_set_error(VM_E_ASSERT);
            return nullptr;
        }
    }
    return def;
}

// The function of method entry e of a prepared definition, found on first
// use under the class's name and kept in the entry with a link; null after
// "member %s::%s() not found" (3499).
value_object* entry_function(value_object* def, uint32_t e)
{
    uint32_t* w = mwords(def);
    if (w[e + CD_FN_RESOLVED]) {
        value_object* f = get_ref(w + e + CD_FN_SLOT);
        if (f) return f;
    }
    char cls[NAME_CHARS + 1], fname[NAME_CHARS + 1];
    snprintf(cls, sizeof cls, "%s", vm_classdef_name(def));
    snprintf(fname, sizeof fname, "%s", text_of(def, w[e + CD_FN_NAME]));
    value_object* f = vm_find_or_autoload_fn(vm_running_context(), fname, cls);
    if (!f) {
        report("member %s::%s() not found", cls, fname);
        return nullptr;
    }
    w = mwords(def);
    vm_link(f);
    if (value_object* old = get_ref(w + e + CD_FN_SLOT)) vm_release(old);
    put_ref(w + e + CD_FN_SLOT, f);
    w[e + CD_FN_RESOLVED] = 1;
    return f;
}

// Entry e lies on a function or virtual item of the definition.
bool method_entry(const value_object* def, uint32_t e, bool is_virtual)
{
    const uint32_t* w = vm_func_words(def);
    uint32_t first = w[is_virtual ? CD_FIRST_VIRTUAL : CD_FIRST_FUNC];
    uint32_t count = w[is_virtual ? CD_NVIRTUALS : CD_NFUNCS];
    return e >= first && (e - first) % CD_FUNC_WORDS == 0 && (e - first) / CD_FUNC_WORDS < count;
}

// The cached reference of an instruction whose cache words follow the
// opcode, when filled under the current statement serial.
value_object* cached(const uint32_t* pc)
{
    return pc[1] == (uint32_t)g_vima.serial ? get_ref(pc + 2) : nullptr;
}

void fill_cache(const uint32_t* pc, value_object* obj)
{
    uint32_t* w = const_cast<uint32_t*>(pc);
    w[1] = (uint32_t)g_vima.serial;
    put_ref(w + 2, obj);
}

// The chain of definitions of an instance's class, most derived first.
int class_chain(value_object* inst, value_object** chain)
{
    value_object* def = vm_instance_own_classdef(inst);
    if (!def) {
        vm_set_error(VM_E_TYPE);
        return -1;
    }
    if (vm_class_prepare(def) != 0) return -1;
    int n = 0;
    for (; def && n < MAX_LEVELS; def = vm_class_parent(def)) chain[n++] = def;
    return n;
}

// Runs the `new` (word 13) or `destroy` (word 14) functions over every
// element of v: base first for `new`, most derived first for `destroy`.
void run_chain(value_object* v, int word, bool base_first)
{
    if (vm_is_function(v) || v->eltype != VM_CLASS) {
        vm_set_error(3260);
        return;
    }
    int64_t count = (int64_t)v->rows * v->cols;
    if (count == 0 || !vm_slots(v)[0]) return;
    value_object* chain[MAX_LEVELS];
    int levels = class_chain(vm_slots(v)[0], chain);
    if (levels < 0) return;
    value_object* fns[MAX_LEVELS];
    int nfn = 0;
    for (int i = 0; i < levels; ++i) {
        value_object* def = chain[base_first ? levels - 1 - i : i];
        uint32_t item = vm_func_words(def)[word];
        if (item == 0) continue;
        value_object* f = entry_function(def, item);
        if (!f) return;
        fns[nfn++] = f;
    }
    if (nfn == 0) return;
    for (int64_t k = 0; k < count; ++k) {
        value_object* inst = vm_slots(v)[k];
        if (!inst) continue;
        for (int i = 0; i < nfn; ++i) {
            // the instance as a 1 x 1 class value that runs no destructors of its own
            value_object* one = vm_new_matrix(VM_CLASS, 1, 1);
            if (!one) return;
            one->state = VM_STATE_SHARED;
            vm_set_pointer_slot(one, 0, inst);
            if (vm_push(one) != 0) {
                vm_free_value(one);
                return;
            }
            vm_call_method(fns[i], 1);
            if (g_vm.error != 0) return;
            vm_pop();
        }
    }
}

}  // namespace

value_object* vm_find_virtual(value_object* def, const char* name)
{
    for (int depth = 0; def && depth < MAX_LEVELS; ++depth) {
        uint32_t* w = mwords(def);
        uint32_t first = w[CD_FIRST_VIRTUAL], count = w[CD_NVIRTUALS];
        uint32_t e = 0;
        for (uint32_t k = 0; k < count && !e; ++k) {
            uint32_t at = first + k * CD_FUNC_WORDS;
            if (strcmp(text_of(def, w[at + CD_FN_NAME]), name) == 0) e = at;
        }
        if (!e) return nullptr;
        if (w[e + CD_FN_RESOLVED]) return get_ref(w + e + CD_FN_SLOT);
        w[e + CD_FN_RESOLVED] = 1;
        if (value_object* old = get_ref(w + e + CD_FN_SLOT)) vm_release(old);
        put_ref(w + e + CD_FN_SLOT, nullptr);
        value_object* f;
        if ((int32_t)w[e + CD_FN_LEVEL] != 0) {
            // inherited unchanged: the parent's entry decides
            value_object* parent = vm_class_parent(def);
            f = parent ? vm_find_virtual(parent, name) : nullptr;
        } else {
            f = vm_find_or_autoload_fn(vm_running_context(), name, vm_classdef_name(def));
        }
        w = mwords(def);
        if (f) vm_link(f);
        put_ref(w + e + CD_FN_SLOT, f);
        return f;
    }
    return nullptr;
}

void vm_call_method(value_object* f, int count)
{
    if (vm_step()) {
        vm_set_error(VM_ERR_BREAK);
        return;
    }
    // Each call runs the interpreter loop one level deeper on the machine's
    // own stack, so runaway recursion ends as a stack overflow of the VM
    // before it can exhaust the process's stack.
    if (g_vm.depth >= VM_CALL_DEPTH_MAX) {
        vm_set_error(VM_E_STACK);
        return;
    }
    vm_regblock saved;
    vm_save_regs(&saved);
    g_vm.line = 0;
    g_vmrun.private_ctx = f->name_block ? f->name_block->private_flag : 0;
    vm_interpret(f, count);
    // A pager request made by setmoreonexit() belongs to the whole run, not
    // to the call that made it: it survives the return.
    const uint8_t more_requested = g_vmrun.more_requested;
    const int32_t more_value = g_vmrun.more_value;
    vm_restore_regs(&saved);
    g_vmrun.more_requested = more_requested;
    g_vmrun.more_value = more_value;
    g_vm.tbname[0] = '\0';
    if (vm_step() && g_vm.error == 0) vm_set_error(VM_ERR_BREAK);
}

void vm_run_constructors(value_object* v) { run_chain(v, CD_NEW, true); }

void vm_run_destructors(value_object* v)
{
    if (!g_vm.stack_base) return;
    int pending = g_vm.error;
    if (pending != 0 && pending != VM_ERR_EXIT) return;
    int first = g_vm.first_error;
    g_vm.error = 0;
    value_object** top = g_vm.stack_top;
    run_chain(v, CD_DESTROY, false);
    // whatever a failed destructor left above the entries it found goes
    if (g_vm.stack_top > top) vm_pop_to(top - 1);
    if (pending != 0 && g_vm.error != VM_ERR_EXIT) {
        g_vm.error = pending;
        g_vm.first_error = first;
    }
}

void vm_op_cmember()
{
    const uint32_t* pc = g_vm.pc;
    int s = (int)pc[4];
    int32_t up = (int32_t)pc[5];
    uint32_t q = pc[6], t = pc[7];
    g_vm.pc += 7;
    value_object* obj = vm_stack_count() > 0 ? vm_top() : nullptr;
    value_object* inst = single_instance(obj);
    if (!inst) return;
    value_object* member = cached(pc);
    if (!member) {
        value_object* def = resolve_level(inst, s, t, up);
        if (!def) return;
        const uint32_t* w = vm_func_words(def);
        uint32_t first = w[CD_FIRST_STATIC];
        if (q < first || (q - first) % CD_STATIC_WORDS != 0 || (q - first) / CD_STATIC_WORDS >= w[CD_NSTATICS] ||
            !(member = get_ref(w + q + CD_STATIC_SLOT))) {
            vm_set_error(VM_E_ASSERT);
            return;
        }
        fill_cache(pc, member);
    }
    vm_link(member);
    g_vm.stack_top[-1] = member;
    vm_release(obj);
    if (vm_step()) vm_set_error(VM_ERR_BREAK);
}

void vm_op_cmember2()
{
    const uint32_t* pc = g_vm.pc;
    int s = (int)pc[4];
    int32_t up = (int32_t)pc[5];
    uint32_t e = pc[6], a = pc[7], t = pc[8];
    g_vm.pc += 8;
    value_object* f = cached(pc);
    if (!f) {
        value_object* inst = single_instance(call_object(a));
        if (!inst) return;
        value_object* def = resolve_level(inst, s, t, up);
        if (!def) return;
        if (!method_entry(def, e, false)) {
            vm_set_error(VM_E_ASSERT);
            return;
        }
        f = entry_function(def, e);
        if (!f) return;
        fill_cache(pc, f);
    }
    if (vm_func_is_definition(f)) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    vm_call_method(f, (int)a);
}

void vm_op_cmethod()
{
    int s = (int)g_vm.pc[1];
    uint32_t e = g_vm.pc[2], a = g_vm.pc[3], t = g_vm.pc[4];
    g_vm.pc += 4;
    value_object* inst = single_instance(call_object(a));
    if (!inst) return;
    value_object* def = resolve_level(inst, s, t, 0);
    if (!def) return;
    if (!method_entry(def, e, true)) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    uint32_t* w = mwords(def);
    value_object* f = w[e + CD_FN_RESOLVED] ? get_ref(w + e + CD_FN_SLOT) : nullptr;
    if (!f) {
        char fname[NAME_CHARS + 1];
        snprintf(fname, sizeof fname, "%s", text_of(def, w[e + CD_FN_NAME]));
        f = vm_find_virtual(def, fname);
        if (!f) {
            report("virtual %s::%s() not found", vm_classdef_name(def), fname);
            return;
        }
    }
    vm_call_method(f, (int)a);
}

void vm_op_vcall()
{
    uint32_t n = g_vm.pc[1];
    char name[NAME_CHARS + 1];
    const char* text = (const char*)(g_vm.pc + 2);
    size_t len = n ? strnlen(text, (size_t)n * 4) : 0;
    if (len > NAME_CHARS) len = NAME_CHARS;
    memcpy(name, text, len);
    name[len] = '\0';
    uint32_t a = g_vm.pc[2 + n];
    g_vm.pc += 2 + n;
    value_object* inst = single_instance(call_object(a));
    if (!inst) return;
    if ((int64_t)inst->rows * inst->cols < 1) {
        vm_set_error(3260);
        return;
    }
    value_object* def = vm_instance_own_classdef(inst);
    if (!def) {
        vm_set_error(VM_E_TYPE);
        return;
    }
    if (vm_class_prepare(def) != 0) {
        char cls[NAME_CHARS + 1];
        snprintf(cls, sizeof cls, "%s", vm_classdef_name(def));
        g_vm.error = 0;
        report("virtual %s not prepared", cls, "");
        return;
    }
    value_object* f = vm_find_virtual(def, name);
    if (!f) {
        report("virtual %s::%s() not found", vm_classdef_name(def), name);
        return;
    }
    vm_call_method(f, (int)a);
}

void vm_op_cmember3()
{
    int s = (int)g_vm.pc[1];
    uint32_t t = g_vm.pc[2];
    g_vm.pc += 2;
    value_object* v = vm_stack_count() > 0 ? vm_top() : nullptr;
    if (!v || vm_is_function(v) || v->eltype != VM_CLASS || vm_is_view(v)) {
        vm_set_error(3260);
        return;
    }
    int64_t count = (int64_t)v->rows * v->cols;
    value_object* res;
    if (count == 0) {
        res = vm_new_matrix(VM_CLASS, v->rows, v->cols);
        if (!res) return;
    } else {
        value_object* first = vm_slots(v)[0];
        if (!first) {
            vm_set_error(VM_E_ASSERT);
            return;
        }
        value_object* def = vm_instance_classdef(first, s, t);
        if (!def || vm_class_prepare(def) != 0) return;
        res = vm_new_class_matrix(v->rows, def, v->cols, 0);
        if (!res) return;
        // each new instance takes the ancestor's part of its source: members
        // copied by value, class definitions shared
        for (int64_t k = 0; k < count; ++k) {
            value_object* src = vm_slots(v)[k];
            value_object* dst = vm_slots(res)[k];
            if (!src || !dst) continue;
            int64_t m = (int64_t)s + 1;
            if ((int64_t)src->rows * src->cols < m || (int64_t)dst->rows * dst->cols < m) {
                vm_set_error(3260);
                vm_free_value(res);
                return;
            }
            for (int64_t j = 0; j < m; ++j) {
                value_object* e = vm_slots(src)[j];
                if (!e || vm_is_function(e)) {
                    vm_set_pointer_slot(dst, j, e);
                    continue;
                }
                value_object* c = vm_copy_value(e);
                if (!c) {
                    vm_free_value(res);
                    return;
                }
                vm_set_pointer_slot(dst, j, c);
            }
        }
    }
    if (res->eltype != VM_CLASS) {
        vm_set_error(3260);
        vm_free_value(res);
        return;
    }
    vm_link(res);
    g_vm.stack_top[-1] = res;
    vm_release(v);
}

void vm_class_wire()
{
    g_vmstore.run_destructors = vm_run_destructors;
    g_vmstore.drop_class_cache = vm_class_free_resources;
}
