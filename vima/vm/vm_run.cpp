// The interpreter loop of the Vima virtual machine, the execution driver,
// the statement runner and the value stack.
#include "vima/vm/vm_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/builtin_table.h"
#include "vima/builtins/vb_fhandle.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run_int.h"

vm_run_state g_vmrun = {nullptr, 0, VERSION_DEFAULT, VERSION_DEFAULT, nullptr, 1, 0, 0, gui_poll, VERSION_DEFAULT};

namespace {

// Formats a message and reports it through vm_error_msg.
void error_msgf(int code, const char* fmt, int a, int b, int c)
{
    char text[128];
    snprintf(text, sizeof text, fmt, a, b, c);
    vm_error_msg(code, text);
}

// The jump of opcodes 1, 10 and 28: the next instruction read is word target.
inline void jump_to(uint32_t target) { g_vm.pc = g_vmrun.code + target - 1; }

// Opcode 5 and 6: assigns the top to the frame variable; for 5 the top entry
// then refers to the variable.
void store(bool keep)
{
    value_object* var = vm_frame_var(g_vm.pc[1]);
    ++g_vm.pc;
    value_object* top = vm_top();
    if (!var) return;
    if (!top) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    if (vm_assign(var, top, var != top) != 0) return;
    --g_vm.stack_top;
    vm_release(top);
    if (keep) {
        vm_link(var);
        *g_vm.stack_top++ = var;
    }
}

// ---- fast paths of the interpreter loop ----
// Real scalars dominate scalar loops. These paths give the same results as
// the operator handlers, which still take every other case, but skip the
// generic operand checks and the temporary that a comparison or a sum
// followed by its jump or store would otherwise create and free.

// A plain real 1 x 1 array that is not a function object.
inline bool plain_real_scalar(const value_object* v)
{
    return v->rows == 1 && v->cols == 1 && v->eltype == VM_REAL && v->rep == VM_REP_ARRAY &&
           !vm_is_function(v);
}

// The variable in frame slot `slot` when it lies below the two operands on
// top of the stack and holds a plain real scalar; null otherwise.
inline value_object* scalar_store_target(uint32_t slot)
{
    value_object** p = g_vmrun.frame + slot;
    if (slot >= VM_STACK_SLOTS || p >= g_vm.stack_top - 2 || p <= g_vm.stack_base) return nullptr;
    value_object* var = *p;
    return var && plain_real_scalar(var) ? var : nullptr;
}

// "+" and "-" of two real scalars. A following store_pop into a variable
// that holds a real scalar writes the sum into it and is consumed. False
// when the operands are not two real scalars.
bool fast_addsub(bool sub)
{
    if (g_vm.stack_top - g_vm.stack_base < 3) return false;
    value_object* r = g_vm.stack_top[-1];
    value_object* l = g_vm.stack_top[-2];
    if (!plain_real_scalar(l) || !plain_real_scalar(r)) return false;
    double a = ((const double*)l->data)[0];
    double b = ((const double*)r->data)[0];
    double x = is_missing(a) || is_missing(b) ? MISSING_DOT : vm_fin(sub ? a - b : a + b);
    if (g_vm.pc[1] == OP_STORE_POP) {
        if (value_object* var = scalar_store_target(g_vm.pc[2])) {
            vm_pop();
            vm_pop();
            ((double*)var->data)[0] = x;
            g_vm.pc += 2;
            return true;
        }
    }
    value_object* res = l->links == 1 ? l : r->links == 1 ? r : vm_new_real_scalar();
    if (!res) return true;  // the failure is in the error slot
    vm_reals(res)[0] = x;
    vm_pop2_push_reuse(res);
    return true;
}

// "<", "<=", ">" and ">=" of two real scalars directly followed by
// jump_ifnot: the truth goes to the condition register and decides the jump
// without a result value. False in every other case.
bool fast_order_jump(uint32_t op)
{
    if (g_vm.pc[1] != OP_JUMP_IFNOT || g_vm.stack_top - g_vm.stack_base < 3) return false;
    value_object* r = g_vm.stack_top[-1];
    value_object* l = g_vm.stack_top[-2];
    if (!plain_real_scalar(l) || !plain_real_scalar(r)) return false;
    double a = ((const double*)l->data)[0];
    double b = ((const double*)r->data)[0];
    bool t = op == OP_LT ? a < b : op == OP_LE ? a <= b : op == OP_GT ? a > b : a >= b;
    vm_pop();
    vm_pop();
    g_vm.cond = t;
    uint32_t target = g_vm.pc[2];
    g_vm.pc += 2;
    if (!t) jump_to(target);
    return true;
}

// ---- the register loop of scalar code ----
// Loops over real scalars spend their time in a handful of instructions:
// pushing variables, comparing and jumping, adding into a variable, counting
// and looping back. run_scalar_code runs those with the program counter and
// the stack top held in locals, and returns at the first instruction, or the
// first case, it does not take (a missing variable, a value that is not a
// plain real scalar, a full stack, the poll), leaving g_vm.pc on it for the
// general loop. It never sets the error slot; every result equals the
// general handler's.

// Drops the link of an entry taken off the stack.
inline void drop_entry(value_object* v, value_object** top)
{
    if (v->links > 1) {
        --v->links;
        return;
    }
    g_vm.stack_top = top;
    vm_release(v);
}

// The sum or difference of two real scalars as the "+" and "-" handlers give it.
[[gnu::always_inline]] inline double scalar_addsub(double a, double b, bool sub)
{
    if (__builtin_expect(is_missing(a) || is_missing(b), 0)) return MISSING_DOT;
    return vm_fin(__builtin_expect(sub, 0) ? a - b : a + b);
}

inline bool scalar_order(uint32_t op, double a, double b)
{
    return op == OP_LT ? a < b : op == OP_LE ? a <= b : op == OP_GT ? a > b : a >= b;
}

// scalar_order with "<=", the test of a for loop counting up, tried first
// so that it runs straight on.
[[gnu::always_inline]] inline bool scalar_order_le_first(uint32_t op, double a, double b)
{
    if (__builtin_expect(op == OP_LE, 1)) return a <= b;
    return scalar_order(op, a, b);
}

inline bool is_order_op(uint32_t op) { return op >= OP_GE && op <= OP_LT; }

// The frame, the count of its slots below the stack top and the code of the
// register loop, for the helpers below that read its instruction forms.
struct scalar_regs {
    value_object** frame;
    ptrdiff_t depth;
    const uint32_t* code;
};

// Whether v, not null, is a plain real scalar: plain_real_scalar's tests
// one by one, each failure marked unlikely so that the register loop's
// common path runs straight on.
[[gnu::always_inline]] inline bool plain_real_scalar_likely(const value_object* v)
{
    if (__builtin_expect(v->rows != 1 || v->cols != 1, 0)) return false;
    if (__builtin_expect(v->eltype != VM_REAL || v->rep != VM_REP_ARRAY, 0)) return false;
    if (__builtin_expect(vm_is_function(v), 0)) return false;
    return true;
}

// The value in frame slot `slot` when the slot is one of the `below` slots
// of the frame (it may be null); null otherwise.
[[gnu::always_inline]] inline value_object* frame_value(const scalar_regs& r, uint32_t slot, ptrdiff_t below)
{
    if (__builtin_expect((ptrdiff_t)slot >= below, 0)) return nullptr;
    return r.frame[slot];
}

// Frame slot of a variable holding a plain real scalar among the `below`
// slots of the frame; null otherwise.
[[gnu::always_inline]] inline value_object* scalar_var(const scalar_regs& r, uint32_t slot, ptrdiff_t below)
{
    value_object* v = frame_value(r, slot, below);
    if (__builtin_expect(!v, 0)) return nullptr;
    return plain_real_scalar_likely(v) ? v : nullptr;
}

// The real scalar that the push instruction at `at` would push (a literal,
// or a variable holding a plain real scalar); false otherwise. The variable
// it reads goes to *var (null for a literal).
[[gnu::always_inline]] inline bool scalar_operand(const scalar_regs& r, const uint32_t* at, double* x,
                                                  value_object** var)
{
    if (at[0] == OP_PUSH_REAL) {
        memcpy(x, r.code + at[1], sizeof *x);
        *var = nullptr;
        return true;
    }
    if (at[0] != OP_PUSH_VAR && at[0] != OP_PUSH_VAR2) return false;
    value_object* v = scalar_var(r, at[1], r.depth);
    if (!v) return false;
    *x = ((const double*)v->data)[0];
    *var = v;
    return true;
}

// The real scalar that the five words at `at` would leave on the stack, in
// *x; false when they are not one of these forms:
//   push_var v; call_builtin QUERY 1     rows(v), cols(v) or length(v) of
//                                        any value v but a function
//   push_var v; push_var i; sub1         v[i] of a plain real vector v and
//                                        a plain real scalar i from 1 to
//                                        length(v) (truncated)
// Any other case (a missing or out-of-range subscript, a view, another type,
// a call that would poll) is left to the general loop, which gives the
// result or the error. *steps counts the poll steps owed by the shape
// queries read: the general loop counts one for each call of a built-in.
// shape_query_of and element_of read them once the push's variable v (not
// null) is read and the form is known by its third word: call_builtin for
// shape_query_of, a push of a variable for element_of.
[[gnu::always_inline]] inline bool shape_query_of(const uint32_t* at, value_object* v, double* x, int* steps)
{
    const uint32_t which = at[3];
    if (__builtin_expect(at[4] != 1, 0)) return false;
    if (__builtin_expect(vm_is_function(v), 0)) return false;
    // rows(), the bound of a loop over a column, tried first.
    int64_t n;
    if (__builtin_expect(which == VB_INDEX_ROWS, 1))
        n = v->rows;
    else if (which == VB_INDEX_COLS)
        n = v->cols;
    else if (which == VB_INDEX_LENGTH)
        n = (int64_t)v->rows * v->cols;
    else
        return false;
    if (__builtin_expect(g_poll.step + *steps + 1 >= g_set.pollrate || g_break.pending != 0, 0)) return false;
    ++*steps;
    *x = (double)n;
    return true;
}

[[gnu::always_inline]] inline bool element_of(const scalar_regs& r, const uint32_t* at, value_object* v, double* x)
{
    if (__builtin_expect(at[4] != OP_SUB1, 0)) return false;
    if (__builtin_expect(v->eltype != VM_REAL || v->rep != VM_REP_ARRAY || (v->cols != 1 && v->rows != 1), 0))
        return false;
    if (__builtin_expect(vm_is_function(v), 0)) return false;
    value_object* i = scalar_var(r, at[3], r.depth);
    if (__builtin_expect(!i, 0)) return false;
    const double p = ((const double*)i->data)[0];
    if (__builtin_expect(!(p >= 1.0 && p <= (double)((int64_t)v->rows * v->cols)), 0)) return false;
    *x = ((const double*)v->data)[(int64_t)std::trunc(p) - 1];
    return true;
}

[[gnu::always_inline]] inline bool long_operand(const scalar_regs& r, const uint32_t* at, double* x,
                                                int* steps)
{
    if (at[0] != OP_PUSH_VAR && at[0] != OP_PUSH_VAR2) return false;
    value_object* v = frame_value(r, at[1], r.depth);
    if (!v) return false;
    if (at[2] == OP_CALL_BUILTIN) return shape_query_of(at, v, x, steps);
    if (at[2] == OP_PUSH_VAR || at[2] == OP_PUSH_VAR2) return element_of(r, at, v, x);
    return false;
}

// The comparison and its jump, or the sum and its store, at `at` of the
// operands a and b read in place from the instructions at `pc`: the program
// counter after them, or null when the instructions at `at` are neither. A
// sum stored into the variable its first operand read (va) needs no second
// look at it. `steps` poll steps of shape queries are counted.
[[gnu::always_inline]] inline const uint32_t* fuse(const scalar_regs& r, const uint32_t* pc,
                                                   const uint32_t* at, double a, double b,
                                                   value_object* va, int steps)
{
    const uint32_t next = at[0];
    const uint32_t* to;
    if (is_order_op(next) && at[1] == OP_JUMP_IFNOT) {
        // The test of a loop, true but at its end, runs straight on.
        const bool t = scalar_order_le_first(next, a, b);
        g_vm.cond = t;
        to = __builtin_expect(t, 1) ? at + 3 : r.code + at[2];
    } else if ((next == OP_ADD || next == OP_MINUS) && at[1] == OP_STORE_POP) {
        value_object* var = __builtin_expect(va && at[2] == pc[1], 1) ? va : scalar_var(r, at[2], r.depth);
        if (!var) return nullptr;
        ((double*)var->data)[0] = scalar_addsub(a, b, next == OP_MINUS);
        to = at + 3;
    } else {
        return nullptr;
    }
    if (steps) {
        // The calls of the built-ins ended as theirs do: steps counted, no
        // traceback name left.
        g_poll.step += steps;
        g_vm.tbname[0] = '\0';
    }
    return to;
}

// A comparison with its jump, or a sum stored into a variable, of two
// operands of which at least one is an element or a shape query (five
// words): the program counter after them, or null. The register loop
// reaches these through labels of their own, after its other cases, so that
// its code for two scalar operands stays as short and straight as it is
// without them. The first operand is the scalar a read from the variable va
// (null for a literal), the second pushes the variable w (not null) ...
[[gnu::always_inline]] inline const uint32_t* run_scalar_long(value_object** frame, ptrdiff_t depth,
                                                              const uint32_t* code, const uint32_t* pc,
                                                              double a, value_object* va, value_object* w)
{
    const scalar_regs r = {frame, depth, code};
    double b;
    int steps = 0;
    if (pc[4] == OP_CALL_BUILTIN) {
        if (!shape_query_of(pc + 2, w, &b, &steps)) return nullptr;
        return fuse(r, pc, pc + 7, a, b, va, steps);
    }
    if (!(pc[4] == OP_PUSH_VAR2 || pc[4] == OP_PUSH_VAR) || !element_of(r, pc + 2, w, &b)) return nullptr;
    return fuse(r, pc, pc + 7, a, b, va, 0);
}

// ... or the element or shape query at pc itself, whose push reads the
// variable v (not null).
[[gnu::always_inline]] inline const uint32_t* run_long_first(value_object** frame, ptrdiff_t depth,
                                                             const uint32_t* code, const uint32_t* pc,
                                                             value_object* v)
{
    const scalar_regs r = {frame, depth, code};
    double a, b;
    value_object* vb;
    int steps = 0;
    if (pc[2] == OP_CALL_BUILTIN) {
        if (!shape_query_of(pc, v, &a, &steps)) return nullptr;
    } else if (!(pc[2] == OP_PUSH_VAR || pc[2] == OP_PUSH_VAR2) || !element_of(r, pc, v, &a)) {
        return nullptr;
    }
    if (scalar_operand(r, pc + 5, &b, &vb)) return fuse(r, pc, pc + 7, a, b, nullptr, steps);
    if (long_operand(r, pc + 5, &b, &steps)) return fuse(r, pc, pc + 10, a, b, nullptr, steps);
    return nullptr;
}

void run_scalar_code(value_object** frame)
{
    const uint32_t* pc = g_vm.pc;
    const uint32_t* const code = g_vmrun.code;
    value_object** top = g_vm.stack_top;
    value_object** const base = g_vm.stack_base;
    if (frame <= base) return;  // the general loop reports it
    // The frame's slots below the stack top, kept with every change of top,
    // bound the slots that the instructions read.
    ptrdiff_t depth = top - frame;
    double a;             // the first operand of the forms below
    value_object* va;     // and the variable it was read from (null for a literal)
    value_object* w;      // the variable the second operand's push reads
    uint32_t op;
    for (;;) {
        op = *pc;
        switch (op) {
        // Two scalar operands followed by a comparison and its jump, or by a
        // sum stored into a variable: nothing is pushed at all. The first
        // operand is read by its own case, the second after `second`. With
        // an operand of five words the general loop would hold up to three
        // entries at once.
        case OP_PUSH_REAL:
            memcpy(&a, code + pc[1], sizeof a);
            va = nullptr;
            goto second;
        case OP_PUSH_VAR:
        case OP_PUSH_VAR2:
        push_var:
            va = frame_value({frame, depth, code}, pc[1], depth);
            if (__builtin_expect(!va, 0)) goto push;
            if (__builtin_expect(!plain_real_scalar_likely(va), 0)) {
                if (top + 3 <= base + VM_STACK_SLOTS) goto long_first;
                goto push;
            }
            a = ((const double*)va->data)[0];
        second: {
            const uint32_t op2 = pc[2];
            double b;
            // OP_PUSH_VAR, the most frequent, tested last runs straight on.
            if (__builtin_expect(op2 == OP_PUSH_VAR2 || op2 == OP_PUSH_VAR, 1)) {
                w = frame_value({frame, depth, code}, pc[3], depth);
                if (__builtin_expect(!w, 0)) goto push;
                if (__builtin_expect(!plain_real_scalar_likely(w), 0)) {
                    if (top + 3 <= base + VM_STACK_SLOTS) goto long_second;
                    goto push;
                }
                b = ((const double*)w->data)[0];
            } else if (op2 == OP_PUSH_REAL) {
                memcpy(&b, code + pc[3], sizeof b);
            } else {
                goto push;
            }
            if (const uint32_t* to = fuse({frame, depth, code}, pc, pc + 4, a, b, va, 0)) {
                pc = to;
                goto next;
            }
        }
        push: {
            if (op == OP_PUSH_REAL) goto literal;
            const uint32_t slot = pc[1];
            value_object** p = frame + slot;
            if (slot >= VM_STACK_SLOTS || p >= top || p <= base) goto out;
            if (top >= base + VM_STACK_SLOTS) goto out;
            value_object* v = *p;
            if (!v) goto out;
            ++v->links;
            *top++ = v;
            ++depth;
            pc += 2;
            continue;
        }
        case OP_INC_VAR:
        case OP_DEC_VAR: {
            value_object* v = scalar_var({frame, depth, code}, pc[1], depth);
            if (!v) goto out;
            ((double*)v->data)[0] += __builtin_expect(op == OP_INC_VAR, 1) ? 1.0 : -1.0;
            pc += 2;
            // The count of a for loop is followed by its jump back.
            if (__builtin_expect(*pc == OP_LOOP && g_poll.step + 1 < g_set.pollrate && g_break.pending == 0, 1)) {
                ++g_poll.step;
                pc = code + pc[1];
                goto next;
            }
            continue;
        }
        case OP_LOOP:
            if (g_poll.step + 1 >= g_set.pollrate || g_break.pending != 0) goto out;
            ++g_poll.step;
            pc = code + pc[1];
            continue;
        case OP_LT:
        case OP_LE:
        case OP_GT:
        case OP_GE: {
            if (pc[1] != OP_JUMP_IFNOT || top - base < 3) goto out;
            value_object* r = top[-1];
            value_object* l = top[-2];
            if (!plain_real_scalar(l) || !plain_real_scalar(r)) goto out;
            const bool t = scalar_order(op, ((const double*)l->data)[0], ((const double*)r->data)[0]);
            *--top = nullptr;
            drop_entry(r, top);
            *--top = nullptr;
            drop_entry(l, top);
            depth -= 2;
            g_vm.cond = t;
            pc = t ? pc + 3 : code + pc[2];
            continue;
        }
        case OP_ADD:
        case OP_MINUS: {
            if (pc[1] != OP_STORE_POP || top - base < 3) goto out;
            value_object* r = top[-1];
            value_object* l = top[-2];
            if (!plain_real_scalar(l) || !plain_real_scalar(r)) goto out;
            value_object* var = scalar_var({frame, depth, code}, pc[2], depth - 2);
            if (!var) goto out;
            const double x = scalar_addsub(((const double*)l->data)[0],
                                           ((const double*)r->data)[0], op == OP_MINUS);
            *--top = nullptr;
            drop_entry(r, top);
            *--top = nullptr;
            drop_entry(l, top);
            depth -= 2;
            ((double*)var->data)[0] = x;
            pc += 3;
            continue;
        }
        literal: {
            // A literal right operand of a comparison with its jump, or of a
            // sum stored into a variable, is used without making a value.
            const uint32_t next = pc[2];
            if (top - base < 2) goto out;
            value_object* l = top[-1];
            if (!plain_real_scalar(l)) goto out;
            double b;
            memcpy(&b, code + pc[1], sizeof b);
            const double a = ((const double*)l->data)[0];
            if (is_order_op(next) && pc[3] == OP_JUMP_IFNOT) {
                const bool t = scalar_order(next, a, b);
                *--top = nullptr;
                drop_entry(l, top);
                --depth;
                g_vm.cond = t;
                pc = t ? pc + 5 : code + pc[4];
                continue;
            }
            if ((next == OP_ADD || next == OP_MINUS) && pc[3] == OP_STORE_POP) {
                value_object* var = scalar_var({frame, depth, code}, pc[4], depth - 1);
                if (!var) goto out;
                const double x = scalar_addsub(a, b, next == OP_MINUS);
                *--top = nullptr;
                drop_entry(l, top);
                --depth;
                ((double*)var->data)[0] = x;
                pc += 5;
                continue;
            }
            goto out;
        }
        long_second: {
            const uint32_t* to = run_scalar_long(frame, depth, code, pc, a, va, w);
            if (!to) goto push;
            pc = to;
            goto next;
        }
        long_first: {
            const uint32_t* to = run_long_first(frame, depth, code, pc, va);
            if (!to) goto push;
            pc = to;
            goto next;
        }
        default:
            goto out;
        }
        continue;
    next:
        // After a form read in place, or a loop's jump back, the push of a
        // variable that most often follows runs without the switch.
        op = *pc;
        if (op == OP_PUSH_VAR) goto push_var;
    }
out:
    g_vm.pc = pc;
    g_vm.stack_top = top;
}

}  // namespace

// ---- registers ----

void vm_save_regs(vm_regblock* r)
{
    r->pc = g_vm.pc;
    r->func = g_vm.func;
    r->frame = g_vmrun.frame;
    r->nargs = g_vmrun.nargs;
    r->depth = g_vm.depth;
    r->line = g_vm.line;
    r->version = g_vmrun.version;
    r->caller_version = g_vmrun.caller_version;
    r->private_ctx = g_vmrun.private_ctx;
    r->more_requested = g_vmrun.more_requested;
    r->more_value = g_vmrun.more_value;
    r->code = g_vmrun.code;
}

void vm_restore_regs(const vm_regblock* r)
{
    g_vm.pc = r->pc;
    g_vm.func = r->func;
    g_vmrun.frame = r->frame;
    g_vmrun.nargs = r->nargs;
    g_vm.depth = r->depth;
    g_vm.line = r->line;
    g_vmrun.version = r->version;
    g_vmrun.caller_version = r->caller_version;
    g_vmrun.private_ctx = r->private_ctx;
    g_vmrun.more_requested = r->more_requested;
    g_vmrun.more_value = r->more_value;
    g_vmrun.code = r->code;
}

// ---- the value stack ----

int vm_stack_init()
{
    if (g_vm.stack_base) return 0;
    // Every slot starts empty; memory that is fresh is not written, so the
    // stack's pages are touched only as it grows.
    auto** base = (value_object**)mem_alloc_zeroed(sizeof(value_object*) * VM_STACK_SLOTS);
    if (!base) return VM_E_NOMEM;
    g_vm.stack_base = base;
    g_vm.stack_top = base + 1;
    return 0;
}

int vm_push(value_object* obj)
{
    if (g_vm.stack_top >= g_vm.stack_base + VM_STACK_SLOTS) return vm_set_error(3998);
    vm_link(obj);
    *g_vm.stack_top++ = obj;
    return 0;
}

namespace {

// Pushes a value just created (null: its failure is already in the error
// slot); a value that does not fit is freed.
int push_new(value_object* v)
{
    if (!v) return g_vm.error ? g_vm.error : vm_set_error(VM_E_NOMEM);
    if (g_vm.stack_top >= g_vm.stack_base + VM_STACK_SLOTS) {
        vm_free_value(v);
        return vm_set_error(3998);
    }
    return vm_push(v);
}

}  // namespace

int vm_push_void() { return push_new(vm_new_matrix(VM_REAL, 0, 0)); }

int vm_push_real(double x) { return push_new(vm_new_real_scalar_val(x)); }

int vm_push_string(const char* bytes, int len)
{
    value_object* v = vm_new_matrix(VM_STRING, 1, 1);
    if (v && vm_string_set(v, 0, bytes, len) != 0) {
        vm_free_value(v);
        return g_vm.error;
    }
    return push_new(v);
}

int vm_push_null() { return push_new(vm_new_matrix(VM_POINTER, 1, 1)); }

void vm_pop()
{
    if (g_vm.stack_top <= g_vm.stack_base + 1) return;
    value_object* v = *--g_vm.stack_top;
    *g_vm.stack_top = nullptr;
    vm_release(v);
}

void vm_pop_to(value_object** entry)
{
    if (entry < g_vm.stack_base) entry = g_vm.stack_base;
    while (g_vm.stack_top > entry + 1) {
        value_object* v = *--g_vm.stack_top;
        *g_vm.stack_top = nullptr;
        if (v) vm_release(v);
    }
}

// ---- Break ----

bool vm_step()
{
    if (++g_poll.step >= g_set.pollrate) {
        g_poll.step = 0;
        if (g_vmrun.poll) g_vmrun.poll();
    }
    return g_break.pending != 0;
}

int vc_break_check()
{
    if (g_vima.phase != VIMA_PHASE_COMPILE || g_break.pending == 0) return 0;
    uint8_t saved = out_msg_class;
    out_print_error("--Break--\n");
    out_msg_class = saved;
    return 1;
}

// ---- the interpreter loop ----

value_object* vm_frame_var(uint32_t slot)
{
    value_object** p = g_vmrun.frame + slot;
    if (slot >= VM_STACK_SLOTS || p >= g_vm.stack_top || p <= g_vm.stack_base) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    return *p;
}

void vm_interpret(value_object* f, int nargs)
{
    if (f->name_block) f->name_block->stamp = g_vima.serial;
    value_object** frame = g_vm.stack_top - nargs;
    g_vmrun.frame = frame;
    g_vm.func = f;
    g_vmrun.nargs = nargs;
    g_vm.depth += 1;
    g_vmrun.caller_version = g_vmrun.version;
    const uint32_t* code = (const uint32_t*)f->data;
    g_vmrun.version = (int32_t)code[1];
    g_vmrun.code = code;
    g_vm.pc = code + VM_CODE_FIRST;

    while (g_vm.error == 0) {
        run_scalar_code(frame);
        uint32_t op = *g_vm.pc;
        switch (op) {
        case OP_LOOP:
            if (vm_step()) {
                ++g_vm.pc;
                vm_set_error(VM_ERR_BREAK);
            } else {
                jump_to(g_vm.pc[1]);
            }
            break;
        case OP_POP:
            if (g_vm.stack_top <= frame) vm_set_error(VM_E_ASSERT);
            else vm_pop();
            break;
        case OP_RET:
            g_vm.error = VM_ERR_RETURN;
            break;
        case OP_ARGC: {
            int n = (int)*++g_vm.pc;
            if (g_vmrun.nargs != n)
                error_msgf(VM_E_ARGS, "expected %d arguments but received %d", n, g_vmrun.nargs, 0);
            break;
        }
        case OP_STORE: store(true); break;
        case OP_STORE_POP: store(false); break;
        case OP_PUSH_VAR:
        case OP_PUSH_VAR2: {
            value_object* v = vm_frame_var(*++g_vm.pc);
            if (v) vm_push(v);
            break;
        }
        case OP_INC_VAR:
        case OP_DEC_VAR: {
            value_object* v = vm_frame_var(*++g_vm.pc);
            if (v) vm_bump_real(v, op == OP_INC_VAR ? 1.0 : -1.0);
            break;
        }
        case OP_JUMP_IFNOT: {
            uint32_t target = *++g_vm.pc;
            if (g_vm.stack_top <= frame) {
                vm_set_error(VM_E_ASSERT);
                break;
            }
            vm_pop();
            if (g_vm.cond == 0) jump_to(target);
            break;
        }
        case OP_CHK_VALUE:
        case OP_CHK_SCALAR: vm_check_top(op); break;
        case OP_ADD:
        case OP_MINUS:
            if (!fast_addsub(op == OP_MINUS)) vm_handler_table[op]();
            break;
        case OP_LT:
        case OP_LE:
        case OP_GT:
        case OP_GE:
            if (!fast_order_jump(op)) vm_handler_table[op]();
            break;
        default:
            if (op < VM_HANDLER_SLOTS)
                vm_handler_table[op]();
            else
                vm_op_unimplemented();
            break;
        }
        if (g_vm.error != 0) break;
        ++g_vm.pc;
    }

    if (g_vm.error == VM_ERR_RETURN) {
        // The result keeps the link of its stack entry and takes the frame's place.
        value_object* result = nullptr;
        if (g_vm.stack_top > g_vm.stack_base + 1) {
            result = *--g_vm.stack_top;
            *g_vm.stack_top = nullptr;
        }
        g_vm.error = 0;
        vm_pop_to(frame - 1);
        if (!result) {
            vm_set_error(VM_E_ASSERT);
        } else {
            *g_vm.stack_top++ = result;
            if (result->level == g_vm.depth && g_vm.depth > 0) {
                // A temporary of this call now belongs to the caller.
                if (result->name_block) {
                    mem_free(result->name_block);
                    result->name_block = nullptr;
                }
                result->level -= 1;
            }
        }
        if (g_vm.error == 0) return;
    }
    if (g_vm.first_error == 0) g_vm.first_error = g_vm.error;
    vm_report_error();
    vm_pop_to(frame - 1);
}

// ---- execution ----

// The report of a statement stopped by an allocation failure thrown from
// within (3900).
static void vm_statement_out_of_memory()
{
    vm_error_msg(VM_E_NOMEM, "unable to allocate working space");
    if (g_vm.first_error == 0) g_vm.first_error = VM_E_NOMEM;
}

int vm_execute(value_object* f)
{
    out_msg_class = OUT_RESULT;
    g_vm.first_error = 0;
    g_vm.tbname[0] = '\0';
    g_vm.depth = -1;
    g_vm.error = 0;
    g_vm.line = 0;
    g_vmrun.private_ctx = 1;
    int v = kern_version < VM_VERSION_FLOOR ? VM_VERSION_FLOOR : kern_version;
    g_vmrun.version = g_vmrun.caller_version = g_vmrun.run_version = v;
    g_vmrun.more_requested = 0;
    if (g_set.vimadebug) out_print_text("execution begins..\n");

    kern_clear_break();
    g_vima.phase = VIMA_PHASE_RUN;
    try {
        vm_interpret(f, 0);
    } catch (const std::bad_alloc&) {
        // A standard container inside a built-in could not grow (or be made
        // that large): the statement ends as any allocation failure does, and
        // the program goes on. The caller pops what the unwound frames left on
        // the stack.
        vm_statement_out_of_memory();
    } catch (const std::length_error&) {
        vm_statement_out_of_memory();
    }
    g_vima.phase = VIMA_PHASE_IDLE;

    if (g_vmrun.more_requested && g_vmrun.more_value != g_set.more)
        set_more_flag(g_vmrun.more_value);
    out_msg_class = OUT_RESULT;
    if (g_vm.error != 0 && g_vm.first_error != 0 && g_vm.first_error != VM_ERR_EXIT) {
        vm_collect_garbage();
        int code = g_vm.first_error;
        return code < 0 ? -code : code;
    }
    return 0;
}

int vm_run_statement()
{
    if (!g_vm.stack_base) {
        uint8_t saved = out_msg_class;
        out_print_error("insufficient memory for vima system stack\n");
        out_msg_class = saved;
        return 9801;
    }
    char name[32];
    snprintf(name, sizeof name, "<istmt%d>", (int)g_vima.nesting);
    value_object* f = vm_find_function(nullptr, name, "");
    if (!f) return 0;

    // Statements nest (Vima runs interpreter commands that run Vima), so the
    // whole machine state is kept and put back.
    vm_regs saved_vm = g_vm;
    vm_regblock saved_regs;
    vm_save_regs(&saved_regs);
    vm_run_state saved_run = g_vmrun;
    int saved_break = g_break.allowed;

    vm_link(f);
    int rc = vm_execute(f);
    if (rc == 0 && g_break.pending) rc = g_break.pending;

    vb_fh_autoclose_level();
    vm_pop_to(saved_vm.stack_top - 1);
    // The statement object goes with its statement; a reference kept elsewhere
    // keeps it alive, but no longer under the name of a statement.
    f->links -= 1;
    if (f->links > 1) vm_rename_function(f, "<istmt>");
    vm_release(f);
    vm_unprepare_all();
    kern_set_break_enabled(saved_break);

    value_object** top = g_vm.stack_top;
    g_vm = saved_vm;
    g_vm.stack_top = top;
    g_vmrun = saved_run;
    vm_restore_regs(&saved_regs);
    return rc;
}
