// Opcode handlers of the virtual machine for the instructions it implements
// itself (beside the inline ones of the loop): type checks, conditional
// jumps, literals, declarations and optional arguments, pointers, stores
// into a target on the stack, members and increments; and the handler table,
// which also names the operator handlers of vm_ops.h.
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel/base/missing.h"
#include "vima/vm/instances.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_lookup.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run_int.h"

namespace {

// Buffers for read_name need NAME_CHARS + 1 bytes, the extra one for the terminator; a longer name
// in the code is cut to this length.
constexpr int NAME_CHARS = 32;   // longest packed name

// One requirement of the type-check family.
struct type_check {
    uint32_t op;            // the opcode
    const char* word;       // requirement word for values
    const char* fn_word;    // requirement word for functions
    int code;               // error code when the check fails
};

// vm_check_top searches these rows by opcode. A new row also needs a case in both value_passes and
// function_passes, because their default answer is false and the check would then reject
// everything. OP_CHK_VALUE and OP_CHK_FUNCTION have no row, as vm_check_top answers them before
// the search.
const type_check k_checks[] = {
    {OP_CHK_SCALAR, "scalar", "scalar", VM_E_SCALAR},
    {OP_CHK_ROWVECTOR, "rowvector", "rowvector", VM_E_ROWVEC},
    {OP_CHK_COLVECTOR, "colvector", "colvector", VM_E_COLVEC},
    {OP_CHK_VECTOR, "vector", "vector", VM_E_VECTOR},
    {OP_CHK_VOID, "void", "void", 3258},
    {OP_CHK_REAL, "real", "real", 3253},
    {OP_CHK_COMPLEX, "complex", "complex", 3252},
    {OP_CHK_STRING, "string", "string", 3254},
    {OP_CHK_NUMERIC, "real or complex", "numeric", VM_E_NONNUMERIC},
};

// Shape tests look at the dimensions alone, so a 1x0 value passes as a rowvector and a 1x1 value
// passes as scalar, rowvector, colvector and vector. Void means exactly 0x0: a 0x3 value fails.
// Type tests ignore the shape.
bool value_passes(uint32_t op, const value_object* v)
{
    switch (op) {
    case OP_CHK_SCALAR: return v->rows == 1 && v->cols == 1;
    case OP_CHK_ROWVECTOR: return v->rows == 1;
    case OP_CHK_COLVECTOR: return v->cols == 1;
    case OP_CHK_VECTOR: return v->rows == 1 || v->cols == 1;
    case OP_CHK_VOID: return v->rows == 0 && v->cols == 0;
    case OP_CHK_REAL: return v->eltype == VM_REAL;
    case OP_CHK_COMPLEX: return v->eltype == VM_COMPLEX;
    case OP_CHK_STRING: return v->eltype == VM_STRING;
    case OP_CHK_NUMERIC: return v->eltype == VM_REAL || v->eltype == VM_COMPLEX;
    default: return false;
    }
}

// A function object is judged by its declared result: `eltype` holds the
// organisation, `cols` the element type.
bool function_passes(uint32_t op, const value_object* f)
{
    // Organisations are compared as declared, not by shape: only the vector requirement accepts
    // more than one of them. A result declared numeric meets the numeric requirement but neither
    // the real nor the complex one, since it may turn out to be either.
    int org = f->eltype, el = f->cols;
    switch (op) {
    case OP_CHK_SCALAR: return org == VO_SCALAR;
    case OP_CHK_ROWVECTOR: return org == VO_ROWVECTOR;
    case OP_CHK_COLVECTOR: return org == VO_COLVECTOR;
    case OP_CHK_VECTOR: return org == VO_VECTOR || org == VO_ROWVECTOR || org == VO_COLVECTOR;
    case OP_CHK_VOID: return org == VO_VOID;
    case OP_CHK_REAL: return el == VT_REAL;
    case OP_CHK_COMPLEX: return el == VT_COMPLEX;
    case OP_CHK_STRING: return el == VT_STRING;
    case OP_CHK_NUMERIC: return el == VT_REAL || el == VT_COMPLEX || el == VT_NUMERIC;
    default: return false;
    }
}

// Messages need something to show for values without a name, hence the fixed label for an empty
// one.
const char* value_label(const value_object* v)
{
    const char* n = vm_name(v);
    return n[0] ? n : "<tmp>";
}

// The packed name of the operands at g_vm.pc + at (its count word); the
// program counter is left on the name's last word.
void read_name(int at, char* out)
{
    // With at = 1 and a count of 2, the text fills pc[2] and pc[3], and the program counter ends
    // on pc[3]. A count of 0 gives an empty name and ends on the count word itself.
    uint32_t n = g_vm.pc[at];
    const char* text = (const char*)(g_vm.pc + at + 1);
    // The text may fill its words completely and then has no terminating zero, so the search is
    // bounded by the word count, four bytes to a word.
    size_t len = n ? strnlen(text, (size_t)n * 4) : 0;
    if (len > NAME_CHARS) len = NAME_CHARS;
    memcpy(out, text, len);
    out[len] = '\0';
    // The step uses the count word, not the length kept: a name that was cut or padded must still
    // be skipped whole, or the next instruction would be read from the middle of the text.
    g_vm.pc += at + n;
}

// ---- declarations and optional arguments ----

// Element code and shape of a declaration or default value.
struct decl_shape {
    int eltype;   // element code
    int rows;     // rows
    int cols;     // columns
};

// A dimension left open by the declaration starts at 0: a matrix is 0x0, a rowvector 1x0, a
// colvector 0x1, and only a scalar has an element from the start. Declarations and optional
// arguments share the cases, so both create the same variable for the same type.
decl_shape shape_of(uint32_t op)
{
    switch (op) {
    case OP_DECL_REAL: case OP_OPT_REAL: return {VM_REAL, 0, 0};
    case OP_DECL_COMPLEX: case OP_OPT_COMPLEX: return {VM_COMPLEX, 0, 0};
    case OP_DECL_STRING: case OP_OPT_STRING: return {VM_STRING, 0, 0};
    case OP_DECL_POINTER: case OP_OPT_POINTER: return {VM_POINTER, 0, 0};
    case OP_DECL_STRUCT: case OP_OPT_STRUCT: return {VM_STRUCT, 0, 0};
    case OP_DECL_CLASS: case OP_OPT_CLASS: return {VM_CLASS, 0, 0};
    case OP_DECL_REAL_RV: case OP_OPT_REAL_RV: return {VM_REAL, 1, 0};
    case OP_DECL_COMPLEX_RV: case OP_OPT_COMPLEX_RV: return {VM_COMPLEX, 1, 0};
    case OP_DECL_STRING_RV: case OP_OPT_STRING_RV: return {VM_STRING, 1, 0};
    case OP_DECL_POINTER_RV: case OP_OPT_POINTER_RV: return {VM_POINTER, 1, 0};
    case OP_DECL_STRUCT_RV: case OP_OPT_STRUCT_RV: return {VM_STRUCT, 1, 0};
    case OP_DECL_CLASS_RV: case OP_OPT_CLASS_RV: return {VM_CLASS, 1, 0};
    case OP_DECL_REAL_CV: case OP_OPT_REAL_CV: return {VM_REAL, 0, 1};
    case OP_DECL_COMPLEX_CV: case OP_OPT_COMPLEX_CV: return {VM_COMPLEX, 0, 1};
    case OP_DECL_STRING_CV: case OP_OPT_STRING_CV: return {VM_STRING, 0, 1};
    case OP_DECL_POINTER_CV: case OP_OPT_POINTER_CV: return {VM_POINTER, 0, 1};
    case OP_DECL_STRUCT_CV: case OP_OPT_STRUCT_CV: return {VM_STRUCT, 0, 1};
    case OP_DECL_CLASS_CV: case OP_OPT_CLASS_CV: return {VM_CLASS, 0, 1};
    case OP_DECL_REAL_SC: case OP_OPT_REAL_SC: return {VM_REAL, 1, 1};
    case OP_DECL_COMPLEX_SC: case OP_OPT_COMPLEX_SC: return {VM_COMPLEX, 1, 1};
    case OP_DECL_STRING_SC: case OP_OPT_STRING_SC: return {VM_STRING, 1, 1};
    case OP_DECL_POINTER_SC: case OP_OPT_POINTER_SC: return {VM_POINTER, 1, 1};
    case OP_DECL_STRUCT_SC: return {VM_STRUCT, 1, 1};
    case OP_DECL_CLASS_SC: return {VM_CLASS, 1, 1};
    default: return {VM_REAL, 0, 0};
    }
}

// Creates and pushes the variable a declaration of that shape creates:
// named values are externals of level -1 (linked once more at call depth
// 0), unnamed ones temporaries of the call depth; scalars get their
// initial value (slots of strings, pointers, structs and classes start empty).
void push_declared(const decl_shape& s, const char* name)
{
    value_object* v = vm_new_named_matrix(s.rows, name, s.eltype, s.cols);
    if (!v) return;
    // Only a 1x1 shape has an element to fill; writing element 0 of the other shapes would go past
    // their storage.
    if (s.rows == 1 && s.cols == 1) {
        if (s.eltype == VM_REAL) {
            vm_reals(v)[0] = MISSING_DOT;
            v->level = g_vm.depth;
        } else if (s.eltype == VM_COMPLEX) {
            vm_reals(v)[0] = MISSING_DOT;
            vm_imags(v)[0] = MISSING_DOT;
        }
    }
    // When the push fails, the value is freed only if no link holds it; a value that something
    // else still links to must stay alive.
    if (vm_push(v) != 0 && v->links <= 0) vm_free_value(v);
}

void op_declare()
{
    // The opcode has to be fetched before read_name, which moves the program counter off it.
    uint32_t op = *g_vm.pc;
    char name[NAME_CHARS + 1];
    read_name(1, name);
    push_declared(shape_of(op), name);
}

void op_optional()
{
    uint32_t op = *g_vm.pc;
    uint32_t k = g_vm.pc[1];
    char name[NAME_CHARS + 1];
    // The name is read even when the argument was passed, because read_name is also what moves the
    // program counter past the instruction.
    read_name(2, name);
    // Argument k was supplied by the caller if k is at most nargs, and then nothing is pushed.
    // With nargs = 2, k = 2 returns here and k = 3 gets its default value. The 64-bit cast keeps
    // the comparison signed.
    if ((int64_t)k <= g_vmrun.nargs) return;
    push_declared(shape_of(op), name);
}

// The value on top of the stack; null after an internal error when the
// stack is empty.
value_object* top_or_fail()
{
    value_object* v = vm_top();
    if (!v) vm_set_error(VM_E_ASSERT);
    return v;
}

// Puts fresh in the place of old, the top of the stack.
void replace_top(value_object* old, value_object* fresh)
{
    // Linking comes before releasing. In op_deref and op_member the new value may be held only
    // through the old one, so releasing first could free the value about to be put on the stack.
    // The stack depth does not change.
    vm_link(fresh);
    g_vm.stack_top[-1] = fresh;
    vm_release(old);
}

// ---- type checks ----

template <uint32_t OP>
void op_check()
{
    vm_check_top(OP);
}

// ---- jumps, literals and pushes ----

void op_jump_false()
{
    // The operand is consumed before any test, so the program counter stands on the instruction's
    // last word when no jump is taken. The target counts words from the start of the code.
    uint32_t target = *++g_vm.pc;
    value_object* v = vm_unary_operand();
    if (!v) return;
    if (v->rows != 1 || v->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    bool jump;
    switch (v->eltype) {
    case VM_REAL:
        if (vm_is_view(v)) {
            // A view must be refreshed before its element is read, and the read goes through
            // vm_view_get instead of the value's own storage.
            if (vm_view_refresh(v) != 0) return;
            jump = vm_view_get(v, 0, 0) == 0.0;
        } else {
            jump = vm_reals(v)[0] == 0.0;
        }
        break;
    // A complex condition is false only if both parts are 0; 0 + 2i does not jump.
    case VM_COMPLEX: jump = vm_reals(v)[0] == 0.0 && vm_imags(v)[0] == 0.0; break;
    case VM_POINTER:
    case VM_STRUCT:
    // Pointers, structs and classes count as false when their single slot is empty.
    case VM_CLASS: jump = vm_slots(v)[0] == nullptr; break;
    case VM_STRING:
    case VM_BUFFER: vm_set_error(VM_E_TYPE); return;
    default: vm_set_error(VM_E_ASSERT); return;
    }
    // The decision is already held in jump, since the operand may be gone after the pop and must
    // not be read again.
    vm_pop();
    // The program counter is set one word short of the target because handlers leave it on the
    // last word they used and the loop steps on from there. A target of 10 sets it to word 9.
    if (jump) g_vm.pc = g_vmrun.code + target - 1;
}

void op_ret_void()
{
    // The return is signalled through the error slot, after the void result is on the stack. An
    // error already in the slot is kept, so a failure is not turned into a normal return.
    if (vm_push_void() == 0 && g_vm.error == 0) g_vm.error = VM_ERR_RETURN;
}

double literal_real(uint32_t lit)
{
    double x;
    // The literal occupies two 32-bit words and may start at an odd word index, where a double
    // would not be aligned; copying the bytes avoids a misaligned read.
    memcpy(&x, g_vmrun.code + lit, sizeof x);
    return x;
}

void op_push_real() { vm_push_real(literal_real(*++g_vm.pc)); }

// The literal is the imaginary part alone, so the pushed scalar is 0 + xi. The matrix is not yet
// linked when it is pushed, so a failed push has to free it here.
void op_push_imag()
{
    double x = literal_real(*++g_vm.pc);
    value_object* v = vm_new_matrix(VM_COMPLEX, 1, 1);
    if (!v) return;
    vm_reals(v)[0] = 0.0;
    vm_imags(v)[0] = x;
    if (vm_push(v) != 0) vm_free_value(v);
}

void op_push_string()
{
    uint32_t lit = *++g_vm.pc;
    // The literal starts with its length in words, followed by the text. With a count of 2 at most
    // 8 bytes are examined, and "hello" yields 5 because the search stops at the padding zero.
    uint32_t w = g_vmrun.code[lit];
    const char* text = (const char*)(g_vmrun.code + lit + 1);
    vm_push_string(text, (int)strnlen(text, (size_t)w * 4));
}

// Skips the one operand word, which would otherwise be taken for an opcode.
void op_nop1() { ++g_vm.pc; }

// Both bounds are inclusive: with 1 and 3, calls with 1, 2 or 3 arguments pass, while 0 and 4 are
// refused. The operands are skipped before the test, so the program counter is the same either
// way.
void op_argc_range()
{
    int lo = (int)g_vm.pc[1], hi = (int)g_vm.pc[2];
    g_vm.pc += 2;
    if (g_vmrun.nargs < lo || g_vmrun.nargs > hi) {
        char text[96];
        snprintf(text, sizeof text, "expected %d to %d arguments but received %d", lo, hi,
                 (int)g_vmrun.nargs);
        vm_error_msg(VM_E_ARGS, text);
    }
}

void op_push_void() { vm_push_void(); }
void op_push_zero() { vm_push_real(0.0); }
void op_push_one() { vm_push_real(1.0); }
void op_push_missing() { vm_push_real(MISSING_DOT); }
void op_push_null() { vm_push_null(); }

// Pushes the same object a second time, not a copy, so an in-place change through one entry shows
// in the other. op_store_top has a branch for a target and value that are the same object.
void op_dup()
{
    if (value_object* v = top_or_fail()) vm_push(v);
}

void op_line()
{
    uint32_t n = *++g_vm.pc;
    // When vm_step asks for a stop, the line number is left as it was, so it still names the line
    // reached before this one.
    if (vm_step())
        vm_set_error(VM_ERR_BREAK);
    else
        g_vm.line = (int32_t)n;
}

void op_version() { g_vmrun.version = (int32_t)*++g_vm.pc; }

// ---- pointers ----

void op_deref()
{
    value_object* v = vm_unary_operand();
    if (!v) return;
    if (v->eltype != VM_POINTER) {
        vm_set_error(3257);
        return;
    }
    if (v->rows != 1 || v->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    // The type and size checks above guarantee that slot 0 exists and holds a pointer; it may
    // still be empty, which is a separate error.
    value_object* target = vm_slots(v)[0];
    if (!target) {
        vm_set_error(VM_E_NULLPTR);
        return;
    }
    replace_top(v, target);
}

void op_addr()
{
    value_object* v = top_or_fail();
    if (!v) return;
    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    if (!p) return;
    // The slot is set while the stack still holds v. Only then may replace_top release the stack's
    // link, so the value stays reachable through the new pointer.
    vm_set_pointer_slot(p, 0, v);
    replace_top(v, p);
}

// ---- store into a target on the stack ----

void op_store_top()
{
    if (vm_stack_count() < 2) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    value_object* target = g_vm.stack_top[-1];
    value_object* value = g_vm.stack_top[-2];
    if (vm_is_function(target) || vm_is_function(value)) {
        vm_set_error(VM_E_MAT_REQ);
        return;
    }
    // Storing an object into itself has no separate value to release, so one of the two equal
    // entries is simply popped and the other remains as the result.
    if (target == value) {
        if (vm_assign(target, target, 0) == 0) vm_pop();
        return;
    }
    // A single link means that the stack entry is the only holder, so the target is a temporary
    // and nothing could ever see the assigned value.
    if (target->links == 1) {
        vm_set_error(3011);
        return;
    }
    if (vm_assign(target, value, 1) != 0) return;
    // Both entries go; the target takes the value's entry with the link of its own.
    g_vm.stack_top -= 1;
    *g_vm.stack_top = nullptr;
    // The target moves down one entry and brings its link with it, so its count does not change.
    // The link that this entry held on the value is given up in the next step.
    g_vm.stack_top[-1] = target;
    vm_release(value);
}

// ---- members ----

// Member k of the first instance of a struct or class value, or null after
// 3259 (struct), 3260 (class) or 3261 (anything else) in the error slot.
value_object* member_of(value_object* c, uint32_t k)
{
    int code = c->eltype == VM_CLASS ? 3260 : c->eltype == VM_STRUCT ? 3259 : 3261;
    // The function test matters because a function object keeps its organisation in eltype, whose
    // number could equal that of a struct or class. The size test ensures that slot 0 exists
    // before it is read.
    bool container = (c->eltype == VM_STRUCT || c->eltype == VM_CLASS) && !vm_is_view(c) &&
                     c->rows >= 1 && c->cols >= 1 && !vm_is_function(c);
    value_object* m = nullptr;
    if (container) {
        // Slot 0 holds the first instance, which is itself a pointer vector with one slot for each
        // member. Member numbers count from 0, so a vector of 3 slots accepts k = 0 to 2. The
        // product is formed in 64 bits so that it cannot overflow.
        value_object* mc = vm_slots(c)[0];
        if (mc && mc->eltype == VM_POINTER && !vm_is_view(mc) && (mc->rows == 1 || mc->cols == 1) &&
            (int64_t)mc->rows * mc->cols > (int64_t)k)
            m = vm_slots(mc)[k];
    }
    // A missing instance, a number out of range and an empty member slot all end here with the
    // code chosen from the container's type.
    if (!m) vm_set_error(code);
    return m;
}

void op_member()
{
    uint32_t k = *++g_vm.pc;
    value_object* c = top_or_fail();
    if (!c) return;
    value_object* m = member_of(c, k);
    if (!m) return;
    // The container leaves the stack and the member takes its entry; the member survives even if
    // the container is freed, because replace_top links it first.
    replace_top(c, m);
}

// Operands are the frame slot and the member number. The container is read from the frame and
// never placed on the stack. If the slot is invalid, vm_frame_var has already set the error, and
// nothing is pushed.
void op_push_member()
{
    value_object* c = vm_frame_var(g_vm.pc[1]);
    uint32_t k = g_vm.pc[2];
    g_vm.pc += 2;
    value_object* m = c ? member_of(c, k) : nullptr;
    if (m) vm_push(m);
}

void op_push_member2()
{
    value_object* c = vm_frame_var(g_vm.pc[1]);
    uint32_t k = g_vm.pc[2], j = g_vm.pc[3];
    g_vm.pc += 3;
    value_object* m = c ? member_of(c, k) : nullptr;
    // The first member must itself be a struct or class: its member j is looked up by the same
    // rules, and a failure at either level leaves its error set and pushes nothing.
    if (m) m = member_of(m, j);
    if (m) vm_push(m);
}

// ---- increments ----

void op_inc_top()
{
    if (value_object* v = top_or_fail()) vm_bump_real(v, 1.0);
}

void op_dec_top()
{
    if (value_object* v = top_or_fail()) vm_bump_real(v, -1.0);
}

// x++ and x--: the old value is left on the stack as a new scalar.
void post_bump(double by)
{
    value_object* v = top_or_fail();
    if (!v) return;
    // Adding 0.0 runs the type, view and size checks of vm_bump_real without changing the number.
    if (vm_bump_real(v, 0.0) != 0) return;  // the checks alone
    // The old value is copied before the addition, and a failed allocation returns while the
    // variable is still unchanged.
    value_object* old = vm_new_real_scalar_val(vm_reals(v)[0]);
    if (!old) return;
    vm_reals(v)[0] += by;
    replace_top(v, old);
}

void op_postinc_top() { post_bump(1.0); }
void op_postdec_top() { post_bump(-1.0); }

// The handler of each opcode (null: vm_op_unimplemented).
vm_handler handler_of(uint32_t op)
{
    switch (op) {
    case OP_AND: return vm_op_and;
    case OP_EQ: return vm_op_eq;
    case OP_GE: return vm_op_ge;
    case OP_LE: return vm_op_le;
    case OP_GT: return vm_op_gt;
    case OP_LT: return vm_op_lt;
    case OP_NE: return vm_op_ne;
    case OP_NOT: return vm_op_not;
    case OP_MUL: return vm_op_mul;
    case OP_RANGE_SUB: return vm_op_range_sub;
    case OP_POW: return vm_op_pow;
    case OP_RANGE_SUB_STORE: return vm_op_range_sub_store;
    case OP_CALL: return vm_op_call;
    case OP_CHK_ROWVECTOR: return op_check<OP_CHK_ROWVECTOR>;
    case OP_CHK_COLVECTOR: return op_check<OP_CHK_COLVECTOR>;
    case OP_JUMP_FALSE: return op_jump_false;
    case OP_CHK_VECTOR: return op_check<OP_CHK_VECTOR>;
    case OP_RET_VOID: return op_ret_void;
    case OP_PUSH_REAL: return op_push_real;
    case OP_ADD: return vm_op_add;
    case OP_NOP1: return op_nop1;
    case OP_FIND_EXT: return vm_op_find_ext;
    case OP_ARGC_RANGE: return op_argc_range;
    case OP_MINUS: return vm_op_minus;
    case OP_PUSH_STRING: return op_push_string;
    case OP_DISPLAY: return vm_op_display;
    case OP_PUSH_VOID: return op_push_void;
    case OP_OR: return vm_op_or;
    case OP_RANGE_SUB_STORE_POP: return vm_op_range_sub_store_pop;
    case OP_CALL_BUILTIN: return vm_op_call_builtin;
    case OP_CHK_FUNCTION: return op_check<OP_CHK_FUNCTION>;
    case OP_JOIN_COLS: return vm_op_join_cols;
    case OP_OR_EL: return vm_op_or_el;
    case OP_AND_EL: return vm_op_and_el;
    case OP_MINUS_EL: return vm_op_minus_el;
    case OP_MUL_EL: return vm_op_mul_el;
    case OP_DIV_EL: return vm_op_div_el;
    case OP_EQ_EL: return vm_op_eq_el;
    case OP_GE_EL: return vm_op_ge_el;
    case OP_LE_EL: return vm_op_le_el;
    case OP_LT_EL: return vm_op_lt_el;
    case OP_GT_EL: return vm_op_gt_el;
    case OP_NE_EL: return vm_op_ne_el;
    case OP_ADD_EL: return vm_op_add_el;
    case OP_NEG: return vm_op_neg;
    case OP_TRANSPOSE: return vm_op_transpose;
    case OP_DIV: return vm_op_div;
    case OP_JOIN_ROWS: return vm_op_join_rows;
    case OP_CHK_REAL: return op_check<OP_CHK_REAL>;
    case OP_CHK_STRING: return op_check<OP_CHK_STRING>;
    case OP_POW_EL: return vm_op_pow_el;
    case OP_DUP: return op_dup;
    case OP_PUSH_ZERO: return op_push_zero;
    case OP_PUSH_ONE: return op_push_one;
    case OP_PUSH_MISSING: return op_push_missing;
    case OP_CHK_COMPLEX: return op_check<OP_CHK_COMPLEX>;
    case OP_PUSH_IMAG: return op_push_imag;
    case OP_CHK_NUMERIC: return op_check<OP_CHK_NUMERIC>;
    case OP_KRON: return vm_op_kron;
    case OP_RANGE_DOTS: return vm_op_range_dots;
    case OP_RANGE_COLONS: return vm_op_range_colons;
    case OP_LINE: return op_line;
    case OP_CHK_VOID: return op_check<OP_CHK_VOID>;
    case OP_SUB2: return vm_op_sub2;
    case OP_SUB2_STORE: return vm_op_sub2_store;
    case OP_SUB1: return vm_op_sub1;
    case OP_SUB1_STORE: return vm_op_sub1_store;
    case OP_SUB2_STORE_POP: return vm_op_sub2_store_pop;
    case OP_SUB1_STORE_POP: return vm_op_sub1_store_pop;
    case OP_DEREF: return op_deref;
    case OP_ADDR: return op_addr;
    case OP_PUSH_NULL: return op_push_null;
    case OP_SUB1_STORE_TOP: return vm_op_sub1_store_top;
    case OP_SUB2_STORE_TOP: return vm_op_sub2_store_top;
    case OP_RANGE_SUB_STORE_TOP: return vm_op_range_sub_store_top;
    case OP_STORE_TOP: return op_store_top;
    case OP_CALL_PTR: return vm_op_call_ptr;
    case OP_FIND_VAR: return vm_op_find_var;
    case OP_VERSION: return op_version;
    case OP_FIND_FN: return vm_op_find_fn;
    case OP_MEMBER: return op_member;
    case OP_PUSH_MEMBER: return op_push_member;
    case OP_PUSH_MEMBER2: return op_push_member2;
    case OP_INC_TOP: return op_inc_top;
    case OP_DEC_TOP: return op_dec_top;
    case OP_POSTINC_TOP: return op_postinc_top;
    case OP_POSTDEC_TOP: return op_postdec_top;
    case OP_STRUCT_TO_PTR: return vm_op_struct_to_ptr;
    case OP_CMEMBER: return vm_op_cmember;
    case OP_CMEMBER2: return vm_op_cmember2;
    case OP_CMETHOD: return vm_op_cmethod;
    case OP_FIND_CFN: return vm_op_find_cfn;
    case OP_CMEMBER3: return vm_op_cmember3;
    case OP_VCALL: return vm_op_vcall;
    default: break;
    }
    // These ranges rely on the numbering in opcodes.h: everything between the two ends must be a
    // declaration that shape_of knows, or it would get the default 0x0 real shape.
    if (op == OP_DECL_REAL || (op >= OP_DECL_COMPLEX && op <= OP_DECL_POINTER_SC) ||
        (op >= OP_DECL_STRUCT && op <= OP_DECL_STRUCT_SC) ||
        (op >= OP_DECL_CLASS && op <= OP_DECL_CLASS_SC))
        return op_declare;
    // The struct and class ranges end at the colvector forms, matching shape_of, which has no
    // optional scalar struct or class.
    if ((op >= OP_OPT_REAL && op <= OP_OPT_POINTER_SC) ||
        (op >= OP_OPT_STRUCT && op <= OP_OPT_STRUCT_CV) ||
        (op >= OP_OPT_CLASS && op <= OP_OPT_CLASS_CV))
        return op_optional;
    return vm_op_unimplemented;
}

template <size_t... I>
std::array<vm_handler, sizeof...(I)> make_table(std::index_sequence<I...>)
{
    // Expands to one handler_of call for each index from 0 up to the table size, so every slot
    // holds a callable handler and none is null.
    return {{handler_of((uint32_t)I)...}};
}

}  // namespace

// handler_of is not constexpr, so the table may be filled only during program start; static
// initializers in other files must not rely on it.
const std::array<vm_handler, VM_HANDLER_SLOTS> vm_handler_table =
    make_table(std::make_index_sequence<VM_HANDLER_SLOTS>{});

void vm_op_unimplemented() { vm_set_error(3997); }

// A check that passes leaves the stack and the error slot as they were. One that fails also keeps
// the value on the stack and only reports the error.
void vm_check_top(uint32_t op)
{
    value_object* v = top_or_fail();
    if (!v) return;
    bool fn = vm_is_function(v);
    char text[160];
    if (op == OP_CHK_VALUE) {
        if (!fn) return;
        snprintf(text, sizeof text, "%s not a matrix", vm_name(v));
        vm_error_msg(VM_E_MAT_REQ, text);
        return;
    }
    if (op == OP_CHK_FUNCTION) {
        if (fn) return;
        snprintf(text, sizeof text, "%s not a function", value_label(v));
        vm_error_msg(VM_E_FUNC_REQ, text);
        return;
    }
    for (const type_check& c : k_checks) {
        if (c.op != op) continue;
        // A function object stores its declared result in the fields that hold type and shape for
        // a value, so the two kinds need separate tests.
        if (fn ? function_passes(op, v) : value_passes(op, v)) return;
        if (fn)
            snprintf(text, sizeof text, "%s() does not return %s", vm_name(v), c.fn_word);
        else
            snprintf(text, sizeof text, "%s[%d,%d] found where %s required", value_label(v),
                     (int)v->rows, (int)v->cols, c.word);
        vm_error_msg(c.code, text);
        return;
    }
    // Reached only for an opcode that has no row in k_checks.
    vm_set_error(3997);
}

int vm_bump_real(value_object* v, double by)
{
    // This test has to come first: for a function object, eltype and cols describe the declared
    // result, so the checks below would misread them.
    if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ);
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    if (v->eltype != VM_REAL) return vm_set_error(3253);
    // The compiled code applies increments to scalars; a value without an
    // element has nothing to change.
    if ((int64_t)v->rows * v->cols == 0) return vm_set_error(VM_E_SCALAR);
    // Only the first element changes, even if the value has more: adding 1 to (4, 7) gives (5, 7).
    vm_reals(v)[0] += by;
    return 0;
}
