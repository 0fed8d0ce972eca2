// The matrix opcodes of the bytecode machine: pushing matrix operands, the
// operators and functions that return matrices (through temporaries "m1<n>"),
// and the functions of matrices that return numbers. The machine keeps only
// names on its matrix stack; the matrix routines read and write the store.
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// These values are compared with the opcode words of the bytecode, so each must equal the number
// that the code generator emits. The other OP_ names used in run_op() are declared outside this
// file.
enum {
    OP_TRACE = 44, OP_DET = 45, OP_ROWSOF = 47, OP_COLSOF = 48, OP_DIAG0CNT = 52,
    OP_IDENTITY = 113, OP_CONSTANT = 114, OP_MATUNIFORM = 115, OP_INVSYM = 127, OP_CORR = 128,
    OP_DIAG = 129, OP_VECDIAG = 130, OP_CHOLESKY = 131, OP_INV = 132, OP_HADAMARD = 206,
    OP_VEC = 207, OP_MATMISSING = 208, OP_ISSYM = 229
};

// Missing values sort from "." upwards, above every ordinary number, so a test such as s >= M
// catches "." and the extended missing values together.
constexpr double M = MISSING_DOT;

typedef char mat_entry[EXPR_MAT_ENTRY];

// An entry is a kind letter followed by a name. An ordinary matrix name cannot start with a digit,
// so "m1" at the front marks a temporary that an opcode may overwrite or drop.
bool is_temp(const char* entry)
{
    return entry[0] == 'm' && entry[1] == '1';
}

// The name is cut to 32 characters, and snprintf ends the entry with a null byte within
// EXPR_MAT_ENTRY.
void set_entry(char* entry, char letter, const char* name)
{
    entry[0] = letter;
    snprintf(entry + 1, EXPR_MAT_ENTRY - 1, "%.32s", name);
}

// Names the next temporary of the run.
void new_temp(char* entry)
{
    // Counting up before naming gives each temporary its own name: with the count at 2 the entry
    // becomes "m13", and the matrix is stored under "13".
    g_expr.temp_count++;
    snprintf(entry, EXPR_MAT_ENTRY, "m1%d", (int)g_expr.temp_count);
}

// Does nothing for a named matrix, so callers can pass any operand without risking the user's own
// matrices. The kind letter is skipped because the store knows the matrix by its bare name.
void drop_temp(const char* entry)
{
    if (is_temp(entry)) mat_drop_kind(NK_MATRIX, entry + 1);
}

// The machine's work area, or one of this opcode's own when the run has none
// (a scalar expression outside a matrix definition).
struct work_area {
    double* w = nullptr;  // the work area
    bool own = false;     // allocated here, freed with this object
    ~work_area()
    {
        if (own) mem_free(w);
    }
};

// Ends the run with rc. Inside a matrix definition the evaluator's jump
// buffer unwinds and drops every temporary; elsewhere the run is marked as
// failed ("."), the temporaries are dropped and the rest of the code skipped.
void fail(expr_vm* vm, const int16_t** pc, int rc)
{
    // When this call comes back, the caller still has to return at once: the matrix stack is now
    // empty, and the names it held may refer to dropped temporaries.
    expr_vm_fail(rc);
    expr_temp_mat_drop();
    vm->msp = 0;
    *pc = vm->e->code + vm->e->last;
}

// On false, fail() has already been called and the caller only has to return. The shared area of a
// run is lent with own left false, so the destructor does not free it.
bool get_work(expr_vm* vm, const int16_t** pc, work_area* wa)
{
    if (g_expr.work) {
        wa->w = g_expr.work;
        return true;
    }
    // The area holds the largest square matrix allowed by the matsize setting: 400 gives 160,000
    // doubles. The size_t cast comes first so that the product is not computed in int.
    size_t n = (size_t)g_set.matsize;
    wa->w = (double*)mem_alloc(n * n * sizeof(double));
    if (!wa->w) {
        fail(vm, pc, rc_message(RC_OS_MEMORY));
        return false;
    }
    wa->own = true;
    return true;
}

double pop_num(expr_vm* vm)
{
    return vm->num[--vm->nsp];
}

void push_num(expr_vm* vm, double x)
{
    vm->num[vm->nsp++] = x;
}

char* top(expr_vm* vm)
{
    return vm->mat[vm->msp - 1];
}

// A routine with one matrix operand: (result, operand, work).
template <typename F>
void unary(expr_vm* vm, const int16_t** pc, F f)
{
    work_area wa;
    if (!get_work(vm, pc, &wa)) return;
    char* a = top(vm);
    // A temporary operand is overwritten in place, so f must accept the same name as result and
    // operand. A named matrix must stay unchanged, so its result goes to a new temporary whose
    // name then replaces the operand's entry.
    if (is_temp(a)) {
        int rc = f(a, a, wa.w);
        if (rc) fail(vm, pc, rc);
        return;
    }
    mat_entry t;
    new_temp(t);
    int rc = f(t, a, wa.w);
    if (rc) {
        // The half-made temporary is dropped and the function left before the copy below, so the
        // stack never gets the name of a failed result.
        drop_temp(t);
        fail(vm, pc, rc);
        return;
    }
    memcpy(a, t, EXPR_MAT_ENTRY);
}

// A routine with two matrix operands: (result, left, right, work).
template <typename F>
void binary(expr_vm* vm, const int16_t** pc, F f)
{
    work_area wa;
    if (!get_work(vm, pc, &wa)) return;
    // The left operand lies deeper because it was pushed first. The result's name must end up in
    // this slot, since the final decrement removes only the right operand.
    char* a = vm->mat[vm->msp - 2];
    char* b = vm->mat[vm->msp - 1];
    int rc;
    if (is_temp(a)) {
        rc = f(a, a, b, wa.w);
        if (rc) return fail(vm, pc, rc);
        drop_temp(b);
    } else if (!is_temp(b)) {
        mat_entry t;
        new_temp(t);
        rc = f(t, a, b, wa.w);
        if (rc) {
            drop_temp(t);
            return fail(vm, pc, rc);
        }
        memcpy(a, t, EXPR_MAT_ENTRY);
    } else {
        // Only the right operand is a temporary here, so it takes the result and its name moves
        // down to the left slot. It must not be dropped, because that name is now the result.
        rc = f(b, a, b, wa.w);
        if (rc) return fail(vm, pc, rc);
        memcpy(a, b, EXPR_MAT_ENTRY);
    }
    vm->msp--;
}

// A new temporary from numbers, pushed on the matrix stack.
template <typename F>
void make_new(expr_vm* vm, const int16_t** pc, F f)
{
    mat_entry t;
    new_temp(t);
    int rc = f(t);
    if (rc) {
        drop_temp(t);
        return fail(vm, pc, rc);
    }
    memcpy(vm->mat[vm->msp++], t, EXPR_MAT_ENTRY);
}

// Pops the matrix operand after a number was taken from it.
void pop_operand(expr_vm* vm)
{
    drop_temp(top(vm));
    vm->msp--;
}

// Adapts mat_add(), which takes the left operand first and the result second, to the (result,
// left, right, work) order that binary() uses.
int add(const char* r, const char* a, const char* b, double* w)
{
    return mat_add(a, r, b, w);
}

int hadamard(const char* r, const char* a, const char* b, double* w)
{
    return mat_hadamard(a, r, b, w);
}

// Scales the top matrix by x.
void scale(expr_vm* vm, const int16_t** pc, double x)
{
    unary(vm, pc, [x](const char* r, const char* a, double* w) { return mat_scale(r, a, w, x); });
}

// Runs one matrix opcode; false when op is not one of them.
bool run_op(expr_vm* vm, int op, const int16_t** pc)
{
    switch (op) {
    case OP_MAT_NAME: case OP_E_MAT: case OP_R_MAT: case OP_LEVEL_MAT: {
        // The program counter stands on the opcode word, so it is advanced before the operand is
        // read. The operand is the offset of the name in the string pool.
        int off = *++*pc;
        char letter = op == OP_MAT_NAME ? 'm' : op == OP_E_MAT ? 'e' : op == OP_R_MAT ? 'r' : 'R';
        set_entry(vm->mat[vm->msp++], letter, g_expr.str_pool + off);
        return true;
    }
    case OP_MAT_FROM_STR:
        set_entry(vm->mat[vm->msp++], 'm', vm->str[--vm->ssp]);
        return true;
    case OP_MAT_NUM_PLUS: {
        double x = pop_num(vm);
        make_new(vm, pc, [x](const char* t) { return mat_from_scalar(t, 0, 0, x); });
        // The count also covers a failure in make_new(), which empties the matrix stack, so
        // binary() never reads below its bottom.
        if (vm->msp >= 2) binary(vm, pc, add);
        return true;
    }
    case OP_MAT_FROM_NUM: {
        double x = pop_num(vm);
        make_new(vm, pc, [x](const char* t) { return mat_from_scalar(t, 1, 0, x); });
        g_expr.scalar_flag = 1;
        return true;
    }
    case OP_IDENTITY: {
        double n = pop_num(vm);
        make_new(vm, pc, [n](const char* t) { return mat_fn_identity(t, n); });
        return true;
    }
    case OP_CONSTANT: {
        // The first argument is on top, so J(2,3,0) pops 2, 3 and 0. Separate initializers fix
        // this order; pops written as arguments of one call could run in any order.
        double r = pop_num(vm), c = pop_num(vm), z = pop_num(vm);
        make_new(vm, pc, [=](const char* t) { return mat_fn_constant(t, r, c, z); });
        return true;
    }
    case OP_MATUNIFORM: {
        double r = pop_num(vm), c = pop_num(vm);
        make_new(vm, pc, [=](const char* t) { return mat_fn_uniform(t, r, c); });
        return true;
    }
    case OP_MAT_NEG: scale(vm, pc, -1.0); return true;
    case OP_MAT_SCALE: scale(vm, pc, pop_num(vm)); return true;
    case OP_MAT_DIV: {
        double s = pop_num(vm);
        // The divisor is tested before the reciprocal is taken, so neither zero nor a missing
        // value reaches scale(). A divisor of 4 scales by 0.25.
        if (s == 0 || s >= M) {
            fail(vm, pc, rc_message(RC_MATRIX_MISSING));
            return true;
        }
        scale(vm, pc, 1 / s);
        return true;
    }
    case OP_MAT_TRANSPOSE: unary(vm, pc, mat_transpose); return true;
    case OP_INVSYM: unary(vm, pc, mat_fn_invsym); return true;
    case OP_CORR: unary(vm, pc, mat_fn_corr); return true;
    case OP_DIAG: unary(vm, pc, mat_fn_diag); return true;
    case OP_VECDIAG: unary(vm, pc, mat_fn_vecdiag); return true;
    case OP_CHOLESKY: unary(vm, pc, mat_fn_cholesky); return true;
    case OP_INV: unary(vm, pc, mat_fn_inv); return true;
    case OP_VEC: unary(vm, pc, mat_vec); return true;
    case OP_SWEEP: {
        double k = pop_num(vm);
        unary(vm, pc, [k](const char* r, const char* a, double* w) { return mat_fn_sweep(r, a, k, w); });
        return true;
    }
    case OP_MAT_FETCH: {
        char* a = top(vm);
        mat_entry t;
        new_temp(t);
        int rc = mat_fetch_estimation(t, a);
        if (rc) {
            drop_temp(t);
            fail(vm, pc, rc);
            return true;
        }
        // The old operand is dropped before its entry is overwritten, as its name is lost after
        // the copy.
        drop_temp(a);
        memcpy(a, t, EXPR_MAT_ENTRY);
        return true;
    }
    case OP_MAT_ADD: binary(vm, pc, add); return true;
    case OP_HADAMARD: binary(vm, pc, hadamard); return true;
    case OP_MAT_MUL: binary(vm, pc, mat_multiply); return true;
    case OP_MAT_JOIN_COLS: binary(vm, pc, mat_join_cols); return true;
    case OP_MAT_JOIN_ROWS: binary(vm, pc, mat_join_rows); return true;
    case OP_MAT_KRON: binary(vm, pc, mat_kronecker); return true;
    case OP_MAT_SUBMATRIX: {
        // Each range has its first bound above its last, and the row pair lies above the column
        // pair. The result always goes to a new temporary, even when the operand is one itself.
        double r1 = pop_num(vm), r2 = pop_num(vm), c1 = pop_num(vm), c2 = pop_num(vm);
        char* a = top(vm);
        mat_entry t;
        new_temp(t);
        int rc = mat_fn_submatrix(t, a, r1, r2, c1, c2);
        if (rc) {
            drop_temp(t);
            fail(vm, pc, rc);
            return true;
        }
        drop_temp(a);
        memcpy(a, t, EXPR_MAT_ENTRY);
        return true;
    }

    // In these cases the number is computed before pop_operand(), which may delete the matrix it
    // is read from.
    case OP_TRACE: push_num(vm, mat_fn_trace(top(vm))); pop_operand(vm); return true;
    case OP_DET: push_num(vm, mat_fn_det(top(vm))); pop_operand(vm); return true;
    case OP_DIAG0CNT: push_num(vm, mat_fn_diag0cnt(top(vm))); pop_operand(vm); return true;
    case OP_MATMISSING: push_num(vm, mat_fn_matmissing(top(vm))); pop_operand(vm); return true;
    case OP_ISSYM: push_num(vm, mat_fn_issymmetric(top(vm))); pop_operand(vm); return true;
    case OP_ROWSOF: push_num(vm, mat_fn_dim(top(vm), 1)); pop_operand(vm); return true;
    case OP_COLSOF: push_num(vm, mat_fn_dim(top(vm), 2)); pop_operand(vm); return true;
    case OP_MREL: {
        // The top entry is the first argument here, the reverse of binary(), where the deeper
        // entry is the left operand.
        double x = mat_fn_mreldif(top(vm), vm->mat[vm->msp - 2]);
        pop_operand(vm);
        pop_operand(vm);
        push_num(vm, x);
        return true;
    }
    case OP_ROWNUMB: case OP_COLNUMB: {
        const char* s = vm->str[--vm->ssp];
        push_num(vm, mat_fn_stripe_index(top(vm), op == OP_ROWNUMB ? 1 : 2, s));
        pop_operand(vm);
        return true;
    }
    case OP_EL: {
        double i = pop_num(vm), j = pop_num(vm);
        push_num(vm, mat_fn_el(top(vm), i, j));
        pop_operand(vm);
        return true;
    }
    case OP_MAT_ELEMENT: {
        double r1 = pop_num(vm);
        // Four numbers arrive, as for a submatrix, but a single element needs only the first row
        // and first column bound; the last bounds are popped and ignored to keep the stack
        // balanced.
        pop_num(vm);
        double c1 = pop_num(vm);
        pop_num(vm);
        push_num(vm, mat_fn_el(top(vm), r1, c1));
        pop_operand(vm);
        return true;
    }
    case OP_MAT_NAME_RANGE: case OP_MAT_NAME_INDEX: {
        int side = *++*pc;
        const char* s = vm->str[--vm->ssp];
        double first = M, last = M;
        int rc = mat_subscript_index(&first, side, s, top(vm), op == OP_MAT_NAME_RANGE ? &last : nullptr);
        pop_operand(vm);
        if (rc) {
            fail(vm, pc, rc);
            return true;
        }
        // The last bound is pushed first so that the first bound ends on top, as OP_MAT_SUBMATRIX
        // expects: for 2 to 4, 4 is pushed and then 2. An index pushes one number only.
        if (op == OP_MAT_NAME_RANGE) push_num(vm, last);
        push_num(vm, first);
        return true;
    }
    default: return false;
    }
}

}  // namespace

int expr_ops_matrix(expr_vm* vm, int op, const int16_t** pc)
{
    // The matrix routines can change this global, so the caller's value is put back after an
    // opcode has run. An unknown opcode reaches none of them and needs no restore.
    const int saved_kind = mat_cur_kind;
    bool done = run_op(vm, op, pc);
    if (!done) return EXPR_OP_UNKNOWN;
    mat_cur_kind = saved_kind;
    return EXPR_OP_DONE;
}
