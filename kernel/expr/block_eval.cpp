// Block evaluation: the same bytecode run over a block of observations at a
// time, each opcode looping over the block, for numeric expressions whose
// every opcode gives per observation exactly what the one-observation machine
// gives. Literals stay scalars; only the block's results are stored.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

// The block loops are this module's hottest code: let the compiler use vector
// instructions for them (strict IEEE arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "platform/sysinfo.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr int B = EXPR_BLOCK;

// One entry of the block stack: a scalar, or a vector in its slot's buffer.
struct block_entry {
    double k;         // the value when scalar
    bool scalar;      // true: every observation has value k
    bool canon;       // every value is a number or one of the missing values
};

// The block machine's stack storage. The interpreter thread uses the static
// one; each worker of a parallel run points the thread's stack at its own.
struct block_stack {
    block_entry entry[EXPR_NUM_STACK];   // the entries
    alignas(64) double buf[EXPR_NUM_STACK][B];  // vector storage, one row per depth
};
block_stack g_block_main;
thread_local block_stack* t_block = &g_block_main;

// Stack effect and suitability of each opcode for block evaluation: the
// number of entries popped and pushed, or -1 when the opcode must run one
// observation at a time. Operand words are skipped by op_operands.
int op_pops(int op, const int16_t* pc)
{
    switch (op) {
    case OP_OR: case OP_AND: case OP_EQ: case OP_NE: case OP_GE: case OP_LE: case OP_LT:
    case OP_GT: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_POW: case OP_ATAN2:
        return 2;
    case OP_NOT: case OP_NEG: case OP_LN: case OP_EXP: case OP_SQRT: case OP_ATAN: case OP_SIN:
    case OP_COS: case OP_TAN: case OP_ASIN: case OP_ACOS: case OP_LOG10: case OP_INT:
    case OP_FLOOR: case OP_CEIL: case OP_FLOAT: case OP_LOGIT: case OP_INVLOGIT:
    case OP_CLOGLOG: case OP_INVCLOGLOG: case OP_TANH: case OP_ATANH: case OP_SINH:
    case OP_COSH: case OP_ASINH: case OP_ACOSH: case OP_RESULT: case OP_SUM:
    case OP_NUM_VAR_SUB: case OP_DUP:
        return 1;
    case OP_ROUND: return pc[1] == 2 ? 2 : 1;
    case OP_COND: return pc[1];
    case OP_NUM_LIT: case OP_NUM_VAR: case OP_PUSH_N: case OP_PUSH_NN: case OP_PUSH_ONE:
    case OP_PUSH_RC: case OP_COEF_MARK: case OP_BY:
        return 0;
    default: return -1;
    }
}

int op_pushes(int op)
{
    return op == OP_COEF_MARK ? 0 : op == OP_DUP ? 2 : 1;
}

// Whether an opcode the block machine runs gives a value that depends on the
// numbers it pops alone: the operators and elementary functions do; reads of
// data, running sums, results, selection and copies do not.
bool block_op_pure(int op)
{
    switch (op) {
    case OP_RESULT: case OP_SUM: case OP_NUM_VAR_SUB: case OP_DUP: case OP_COND:
    case OP_COEF_MARK:
        return false;
    default: return true;
    }
}

// The vector of entry d (filled from its scalar when needed).
double* vec(int d, int n)
{
    block_entry& en = t_block->entry[d];
    double* v = t_block->buf[d];
    if (en.scalar) {
        for (int i = 0; i < n; i++) v[i] = en.k;
        en.scalar = false;
    }
    en.canon = false;  // the caller overwrites the values
    return v;
}

// Binary operation on entries d (left) and d + 1 (right) into d; canon
// says whether its results are always numbers or missing values.
template <typename F>
void binary(int d, int n, F f, bool canon = false)
{
    block_entry& a = t_block->entry[d];
    block_entry& b = t_block->entry[d + 1];
    a.canon = canon;
    if (a.scalar && b.scalar) {
        a.k = f(a.k, b.k);
        return;
    }
    double* out = t_block->buf[d];
    if (a.scalar) {
        const double ka = a.k;
        const double* vb = t_block->buf[d + 1];
        for (int i = 0; i < n; i++) out[i] = f(ka, vb[i]);
    } else if (b.scalar) {
        const double kb = b.k;
        for (int i = 0; i < n; i++) out[i] = f(out[i], kb);
    } else {
        const double* vb = t_block->buf[d + 1];
        for (int i = 0; i < n; i++) out[i] = f(out[i], vb[i]);
    }
    a.scalar = false;
}

template <typename F>
void unary(int d, int n, F f, bool canon = false)
{
    block_entry& a = t_block->entry[d];
    a.canon = canon;
    if (a.scalar) {
        a.k = f(a.k);
        return;
    }
    double* v = t_block->buf[d];
    for (int i = 0; i < n; i++) v[i] = f(v[i]);
}

// A comparison under the extended-missing rule maps each operand with
// missing_canon, which leaves a number or a missing value as it is: scalar
// operands are mapped once, and vector operands known to hold only those
// are compared as they stand.
template <typename C>
void compare(int d, int n, bool ext, C c)
{
    auto as01 = [c](double a, double b) -> double { return c(a, b) ? 1.0 : 0.0; };
    if (!ext) {
        binary(d, n, [c](double a, double b) -> double {
            return c(expr_cmp_operand(a, false), expr_cmp_operand(b, false)) ? 1.0 : 0.0;
        }, true);
        return;
    }
    block_entry& a = t_block->entry[d];
    block_entry& b = t_block->entry[d + 1];
    if (a.scalar) a.k = missing_canon(a.k);
    if (b.scalar) b.k = missing_canon(b.k);
    const bool map_a = !a.scalar && !a.canon, map_b = !b.scalar && !b.canon;
    if (map_a && map_b)
        binary(d, n, [c](double x, double y) -> double {
            return c(missing_canon(x), missing_canon(y)) ? 1.0 : 0.0;
        }, true);
    else if (map_a)
        binary(d, n, [c](double x, double y) -> double { return c(missing_canon(x), y) ? 1.0 : 0.0; },
               true);
    else if (map_b)
        binary(d, n, [c](double x, double y) -> double { return c(x, missing_canon(y)) ? 1.0 : 0.0; },
               true);
    else
        binary(d, n, as01, true);
}

void push_scalar(int d, double k)
{
    t_block->entry[d].k = k;
    t_block->entry[d].scalar = true;
    t_block->entry[d].canon = false;
}

// Variables of these storage types read as whole numbers or missing values.
bool reads_canon(int type)
{
    return type == ST_BYTE || type == ST_INT || type == ST_LONG;
}

}  // namespace

namespace {

// One entry of the planning walk's stack: the code words that pushed it and
// whether they are a constant part.
struct plan_entry {
    int16_t from, to;  // first and last code word of the entry's part
    bool constant;     // literals and pure opcodes alone
    bool computed;     // holds an opcode, not just a literal
    bool needs_fold;   // holds an opcode the block machine cannot run
};

// Records the constant part of en as a fold of e when it holds an opcode;
// false when it must be folded (an opcode the block machine cannot run) and
// cannot be: no room left, or its run raised the error flag.
bool close_part(compiled_expr* e, const plan_entry& en)
{
    if (!en.constant || !en.computed) return true;
    double v;
    if (e->nfolds < EXPR_FOLD_MAX && expr_fold_value(e, en.from, en.to, &v)) {
        e->folds[e->nfolds++] = {en.from, en.to, v};
        return true;
    }
    return !en.needs_fold;
}

}  // namespace

bool expr_block_plan(compiled_expr* e)
{
    if (e->block_plan >= 0) return e->block_plan == 1;
    e->block_plan = 0;
    e->nfolds = 0;
    if (e->kind != EXPR_KIND_NUM || e->last < 0) return false;
    // The walk follows the stack of the code. A part made of literals and
    // pure opcodes is constant; each largest such part that is not just a
    // literal is worked out now, once, and run as a scalar, so that a pure
    // function the block machine has no loop for may stand in it too.
    static plan_entry st[EXPR_NUM_STACK + 2];
    int depth = 0, deepest = 0;
    for (const int16_t* pc = e->code; pc <= e->code + e->last; pc++) {
        const int op = *pc;
        const int16_t at = (int16_t)(pc - e->code);
        const int16_t last = (int16_t)(at + expr_op_operands(pc));
        int pops = op_pops(op, pc);
        const bool block_op = pops >= 0;
        if (!block_op) pops = expr_pure_function_pops(pc);
        if (pops < 0 || depth < pops) return false;
        const int pushes = block_op ? op_pushes(op) : 1;
        const bool leaf = op == OP_NUM_LIT || op == OP_PUSH_ONE;
        bool constant = leaf || (pops > 0 && pushes == 1 && (!block_op || block_op_pure(op)));
        bool needs_fold = !block_op;
        for (int k = depth - pops; k < depth; k++) {
            constant = constant && st[k].constant;
            needs_fold = needs_fold || st[k].needs_fold;
        }
        if (!constant) {
            if (!block_op) return false;
            for (int k = depth - pops; k < depth; k++)
                if (!close_part(e, st[k])) return false;
        }
        const int16_t from = pops > 0 ? st[depth - pops].from : at;
        depth -= pops;
        if (depth + pushes > EXPR_NUM_STACK) return false;
        for (int k = 0; k < pushes; k++)
            st[depth++] = constant ? plan_entry{from, last, true, !leaf, needs_fold}
                                   : plan_entry{at, last, false, false, false};
        if (depth > deepest) deepest = depth;
        pc += expr_op_operands(pc);
    }
    if (depth != 1 || !close_part(e, st[0])) return false;
    // Parts are closed as they are used, inner stack entries first: put them in code order.
    std::sort(e->folds, e->folds + e->nfolds,
              [](const expr_fold& a, const expr_fold& b) { return a.from < b.from; });
    e->block_depth = (int16_t)deepest;
    e->block_plan = 1;
    return true;
}

bool expr_block_safe(const compiled_expr* e, int target_var)
{
    if (target_var <= 0) return true;
    for (const int16_t* pc = e->code; pc <= e->code + e->last; pc++) {
        int op = *pc;
        if ((op == OP_NUM_VAR_SUB || op == OP_STR_VAR_SUB) && pc[1] == target_var) return false;
        // Operated variables read other observations of their variables.
        if (op == OP_TSOP_VAR || op == OP_FV_VAR || op == OP_FV_FACTOR || op == OP_FV_INTERACTION)
            return false;
        pc += expr_op_operands(pc);
    }
    return true;
}

bool expr_block_pure(compiled_expr* e)
{
    return e && expr_block_plan(e) && e->sum_last < 0;
}

bool expr_block_cmp_form(compiled_expr* e, expr_cmp_form* form)
{
    if (g_expr.cells || !expr_block_pure(e)) return false;
    // The code: the variable and the constant (a literal or a folded part) in
    // either order, then the comparison.
    int at = 0, var = 0, fold = 0;
    bool var_left = false, have_k = false;
    double k = 0;
    for (int item = 0; item < 2; item++) {
        if (at > e->last) return false;
        const int op = e->code[at];
        if (fold < e->nfolds && e->folds[fold].from == at) {
            k = e->folds[fold].value;
            at = e->folds[fold].to + 1;
            fold++;
        } else if (op == OP_NUM_LIT) {
            k = g_expr.num_pool[e->code[at + 1] - 1];
            at += 2;
        } else if (op == OP_PUSH_ONE) {
            k = 1.0;
            at += 1;
        } else if (op == OP_NUM_VAR && !var) {
            var = e->code[at + 1];
            var_left = item == 0;
            at += 2;
            continue;
        } else {
            return false;
        }
        if (have_k) return false;
        have_k = true;
    }
    if (!var || !have_k || at != e->last) return false;
    // The ranks (below, equal, above) for which the comparison holds, the variable on the left.
    uint8_t holds;
    switch (e->code[at]) {
    case OP_EQ: holds = 2; break;
    case OP_NE: holds = 5; break;
    case OP_LT: holds = var_left ? 1 : 4; break;
    case OP_LE: holds = var_left ? 3 : 6; break;
    case OP_GT: holds = var_left ? 4 : 1; break;
    case OP_GE: holds = var_left ? 6 : 3; break;
    default: return false;
    }
    form->var = var;
    form->holds = holds;
    form->ext = expr_extmiss();
    // The constant as compare() maps a scalar operand.
    form->key = form->ext ? missing_canon(k) : expr_cmp_operand(k, false);
    return true;
}

int expr_cmp_rank(const expr_cmp_form* form, double x)
{
    // Both sides are numbers or missing values here, never NaN: the three
    // ranks decide every comparison as compare() makes it.
    const double v = form->ext ? missing_canon(x) : expr_cmp_operand(x, false);
    return v < form->key ? -1 : v > form->key ? 1 : 0;
}

const double* expr_block_run(compiled_expr* e, int64_t first, int n, double* out)
{
    const expr_cells* cells = expr_cells_now();
    const bool ext = expr_extmiss();
    int d = 0;  // entries on the stack
    int fold = 0;  // the next constant part
    int fold_at = e->nfolds > 0 ? e->folds[0].from : -1;
    for (const int16_t* pc = e->code; pc <= e->code + e->last; pc++) {
        if (pc - e->code == fold_at) {
            // A constant part worked out at planning: its value, and on past its words.
            push_scalar(d++, e->folds[fold].value);
            pc = e->code + e->folds[fold].to;
            fold++;
            fold_at = fold < e->nfolds ? e->folds[fold].from : -1;
            continue;
        }
        int op = *pc;
        switch (op) {
        case OP_NUM_LIT: push_scalar(d++, g_expr.num_pool[*++pc - 1]); break;
        case OP_NUM_VAR:
            t_block->entry[d].scalar = false;
            t_block->entry[d].canon = reads_canon(cells->type(pc[1]));
            cells->num_block(first, n, *++pc, t_block->buf[d]);
            d++;
            break;
        case OP_PUSH_N: {
            t_block->entry[d].scalar = false;
            t_block->entry[d].canon = true;
            double* v = t_block->buf[d++];
            double base = (double)(first - e->group_first + 1);
            for (int i = 0; i < n; i++) v[i] = base + i;
            break;
        }
        case OP_PUSH_NN: push_scalar(d++, (double)(e->group_last - e->group_first + 1)); break;
        case OP_PUSH_ONE: push_scalar(d++, 1.0); break;
        case OP_PUSH_RC: push_scalar(d++, (double)expr_sys_rc); break;
        case OP_BY: push_scalar(d++, expr_by_flag()); break;
        case OP_COEF_MARK: pc++; break;
        case OP_DUP:
            t_block->entry[d] = t_block->entry[d - 1];
            if (!t_block->entry[d].scalar) memcpy(t_block->buf[d], t_block->buf[d - 1], sizeof(double) * (size_t)n);
            d++;
            break;

        case OP_ADD: d--; binary(d - 1, n, [](double a, double b) { return expr_arith_add(a, b); }, true); break;
        case OP_SUB: d--; binary(d - 1, n, [](double a, double b) { return expr_arith_sub(a, b); }, true); break;
        case OP_MUL: d--; binary(d - 1, n, [](double a, double b) { return expr_arith_mul(a, b); }, true); break;
        case OP_DIV: d--; binary(d - 1, n, [](double a, double b) { return expr_arith_div(a, b); }, true); break;
        case OP_POW: d--; binary(d - 1, n, [](double a, double b) { return expr_arith_pow(a, b); }, true); break;
        case OP_OR: d--; binary(d - 1, n, [](double a, double b) { return expr_logic_or(a, b); }, true); break;
        case OP_AND: d--; binary(d - 1, n, [](double a, double b) { return expr_logic_and(a, b); }, true); break;
        case OP_EQ: d--; compare(d - 1, n, ext, [](double a, double b) { return a == b; }); break;
        case OP_NE: d--; compare(d - 1, n, ext, [](double a, double b) { return a != b; }); break;
        case OP_GE: d--; compare(d - 1, n, ext, [](double a, double b) { return a >= b; }); break;
        case OP_LE: d--; compare(d - 1, n, ext, [](double a, double b) { return a <= b; }); break;
        case OP_LT: d--; compare(d - 1, n, ext, [](double a, double b) { return a < b; }); break;
        case OP_GT: d--; compare(d - 1, n, ext, [](double a, double b) { return a > b; }); break;
        case OP_ATAN2:
            d--;
            binary(d - 1, n, [](double x, double y) { return mathf_atan2(y, x); });
            break;
        case OP_ROUND:
            if (*++pc == 2) {
                d--;
                binary(d - 1, n, [](double y, double x) { return mathf_round(x, y); });
            } else {
                unary(d - 1, n, [](double x) { return mathf_round(x, 1); });
            }
            break;

        case OP_NOT: unary(d - 1, n, [](double x) { return expr_logic_not(x); }, true); break;
        case OP_NEG: unary(d - 1, n, [](double x) { return expr_arith_neg(x); }); break;
        case OP_LN: unary(d - 1, n, [](double x) { return expr_screened(mathf_ln, x); }); break;
        case OP_EXP: unary(d - 1, n, [](double x) { return expr_screened(mathf_exp, x); }); break;
        case OP_SQRT: unary(d - 1, n, [](double x) { return expr_screened(mathf_sqrt, x); }); break;
        case OP_ATAN: unary(d - 1, n, [](double x) { return expr_screened(mathf_atan, x); }); break;
        case OP_SIN: unary(d - 1, n, [](double x) { return expr_screened(mathf_sin, x); }); break;
        case OP_COS: unary(d - 1, n, [](double x) { return expr_screened(mathf_cos, x); }); break;
        case OP_TAN: unary(d - 1, n, [](double x) { return expr_screened(mathf_tan, x); }); break;
        case OP_ASIN: unary(d - 1, n, [](double x) { return expr_screened(mathf_asin, x); }); break;
        case OP_ACOS: unary(d - 1, n, [](double x) { return expr_screened(mathf_acos, x); }); break;
        case OP_LOG10: unary(d - 1, n, expr_log10); break;
        case OP_INT: unary(d - 1, n, [](double x) { return expr_int(x); }); break;
        case OP_FLOOR: unary(d - 1, n, [](double x) { return expr_floor(x); }); break;
        case OP_CEIL: unary(d - 1, n, [](double x) { return expr_ceil(x); }); break;
        case OP_FLOAT: unary(d - 1, n, expr_float); break;
        case OP_LOGIT: unary(d - 1, n, mathf_logit); break;
        case OP_INVLOGIT: unary(d - 1, n, mathf_invlogit); break;
        case OP_CLOGLOG: unary(d - 1, n, mathf_cloglog); break;
        case OP_INVCLOGLOG: unary(d - 1, n, mathf_invcloglog); break;
        case OP_TANH: unary(d - 1, n, mathf_tanh); break;
        case OP_ATANH: unary(d - 1, n, mathf_atanh); break;
        case OP_SINH: unary(d - 1, n, mathf_sinh); break;
        case OP_COSH: unary(d - 1, n, mathf_cosh); break;
        case OP_ASINH: unary(d - 1, n, mathf_asinh); break;
        case OP_ACOSH: unary(d - 1, n, mathf_acosh); break;
        case OP_RESULT: unary(d - 1, n, expr_legacy_result); break;

        case OP_NUM_VAR_SUB: {
            int var = *++pc;
            double* v = vec(d - 1, n);
            for (int i = 0; i < n; i++) {
                double s = v[i];
                int64_t j = -1;
                if (s >= -2147483648.0 && s <= 2147483647.0) {
                    j = e->group_first + (int64_t)s - 1;
                    if (j < e->group_first || j > e->group_last) j = -1;
                }
                v[i] = j < 0 ? M : cells->num(j, var);
            }
            break;
        }
        case OP_SUM: {
            int slot = *++pc - 1;
            double* v = vec(d - 1, n);
            double run = e->running[slot];
            for (int i = 0; i < n; i++) {
                if (first + i == e->range_first) run = 0;
                double a = v[i];
                if (a >= M || a != a) a = 0;
                run += a;
                v[i] = run;
            }
            e->running[slot] = run;
            break;
        }
        case OP_COND: {
            int k = *++pc;
            int base = d - k;
            double* r = vec(base, n);
            for (int i = 0; i < n; i++) {
                auto at = [&](int depth) {
                    const block_entry& en = t_block->entry[depth];
                    return en.scalar ? en.k : t_block->buf[depth][i];
                };
                double x = at(d - 1), a = at(d - 2), b = at(d - 3);
                if (k == 4) r[i] = x >= M ? r[i] : x == 0 ? b : a;
                else r[i] = x != 0 ? a : b;
            }
            d = base + 1;
            break;
        }
        default: break;  // excluded by the plan
        }
    }
    const block_entry& top = t_block->entry[0];
    if (top.scalar) {
        double k = missing_canon(top.k);
        for (int i = 0; i < n; i++) out[i] = k;
        return out;
    }
    // Values that need no mapping are handed over where they lie.
    double* v = t_block->buf[0];
    if (top.canon) return v;
    for (int i = 0; i < n; i++) out[i] = missing_canon(v[i]);
    return out;
}

void expr_eval_block(parse_ctx* ctx, compiled_expr* e, int64_t first, int64_t count, double* out)
{
    if (count <= 0) return;
    // One numeric run sets the ranges and gives the first value exactly as expr_eval does.
    out[0] = expr_eval(ctx, e, first);
    if (!expr_block_plan(e)) {
        for (int64_t i = 1; i < count; i++) out[i] = expr_eval(ctx, e, first + i);
        return;
    }
    for (int64_t done = 1; done < count;) {
        int n = count - done < B ? (int)(count - done) : B;
        const double* v = expr_block_run(e, first + done, n, out + done);
        if (v != out + done) memcpy(out + done, v, sizeof(double) * (size_t)n);
        done += n;
    }
    g_expr.result = out[count - 1];
}

// ---- parallel runs ----

namespace {

enum {
    PAR_THREADS = EXPR_PAR_MAX,  // threads of a parallel run at most, this one included
    PAR_MIN = 1 << 16,        // observations a thread takes at least
    PAR_ROUND = 1 << 18,      // observations per thread between two polls for Break
    PAR_WALK_ROUND = 1 << 21, // the same for walks without an expression (a few ns each)
    PAR_CHUNK = 16 * B        // observations a thread takes at a time
};

// The stacks of the worker threads, made at their first use and kept.
block_stack* g_par_stack[PAR_THREADS];

// One round of a parallel run: the threads take chunks of the observations
// first .. first + count - 1 in turn, so a thread the system keeps waiting
// holds up no more than its chunk; each chunk's blocks are handed on.
struct par_round {
    compiled_expr* e[2];           // the expressions (the second may be null)
    int64_t first;                 // first observation of the round
    int64_t count;                 // observations of the round
    int parts;                     // threads that may take part, this one included
    std::atomic<int64_t> next{0};  // offset of the next chunk not taken
    expr_par_take take;            // where the values go
    void* arg;                     // the caller's argument
};

void par_run(par_round* r, int part, block_stack* own)
{
    block_stack* const saved = t_block;
    if (own) t_block = own;
    double v1[B], v2[B];
    for (;;) {
        const int64_t c = r->next.fetch_add(PAR_CHUNK);
        if (c >= r->count) break;
        const int64_t end = std::min<int64_t>(c + PAR_CHUNK, r->count);
        if (!r->e[0]) {
            // A walk without an expression takes its chunk whole.
            r->take(r->arg, part, r->first + c, (int)(end - c), nullptr, nullptr);
            continue;
        }
        for (int64_t at = c; at < end;) {
            const int n = (int)std::min<int64_t>(B, end - at);
            const double* p1 = expr_block_run(r->e[0], r->first + at, n, v1);
            const double* p2 = nullptr;
            if (r->e[1]) {
                // The second run reuses the machine's stack: keep the first values apart.
                if (p1 != v1) p1 = (const double*)memcpy(v1, p1, sizeof(double) * (size_t)n);
                p2 = expr_block_run(r->e[1], r->first + at, n, v2);
            }
            r->take(r->arg, part, r->first + at, n, p1, p2);
            at += n;
        }
    }
    t_block = saved;
}

// The worker threads, started at the first parallel run and kept waiting
// for the next round. The interpreter thread takes chunks too and does not
// wait for workers that have not joined a round yet: only for those inside
// it, so a worker the system keeps waiting delays a round by its chunk at
// most. Made once and never freed: workers may still wait on it at exit.
struct par_pool {
    std::mutex mu;                 // guards the fields below
    std::condition_variable wake;  // a round was posted
    std::condition_variable left;  // a worker left a round
    par_round* round = nullptr;    // the round open to workers, or none
    uint64_t gen = 0;              // rounds posted so far
    int inside = 0;                // workers inside the open round
    int workers = 0;               // workers started
};
par_pool* g_pool = nullptr;

void par_worker(int part)
{
    par_pool& p = *g_pool;
    uint64_t seen = 0;
    for (;;) {
        par_round* r;
        {
            std::unique_lock<std::mutex> lock(p.mu);
            p.wake.wait(lock, [&] { return p.round && p.gen != seen; });
            seen = p.gen;
            r = p.round;
            if (part >= r->parts) continue;  // a smaller round: this worker sits it out
            p.inside++;
        }
        par_run(r, part, g_par_stack[part]);
        {
            std::lock_guard<std::mutex> lock(p.mu);
            p.inside--;
        }
        p.left.notify_all();
    }
}

// Starts workers up to parts - 1 (each with its stack); the parts available.
int par_start(int parts)
{
    if (!g_pool) g_pool = new (std::nothrow) par_pool;
    if (!g_pool) return 1;
    while (g_pool->workers < parts - 1) {
        const int k = g_pool->workers + 1;
        if (!g_par_stack[k]) g_par_stack[k] = new (std::nothrow) block_stack;
        if (!g_par_stack[k]) break;
        try {
            std::thread(par_worker, k).detach();
        } catch (const std::system_error&) {
            break;
        }
        g_pool->workers = k;
    }
    return std::min(parts, g_pool->workers + 1);
}

// Runs one round on this thread and the workers.
void par_round_run(par_round* r)
{
    par_pool& p = *g_pool;
    {
        std::lock_guard<std::mutex> lock(p.mu);
        p.round = r;
        p.gen++;
    }
    p.wake.notify_all();
    par_run(r, 0, nullptr);
    std::unique_lock<std::mutex> lock(p.mu);
    p.round = nullptr;  // workers not yet inside stay out
    p.left.wait(lock, [&] { return p.inside == 0; });
}

}  // namespace

int expr_par_parts(int64_t count)
{
    static const int threads =
        (int)std::min<unsigned>(PAR_THREADS, (unsigned)plat_usable_processor_count());
    return (int)std::max<int64_t>(1, std::min<int64_t>(threads, count / PAR_MIN));
}

namespace {

// Runs the rounds of a parallel run over first .. first + count - 1, each of
// up to round observations per thread. Each round ends with a poll, and a
// worker that has gone to sleep between two rounds has to be woken again.
int par_rounds(compiled_expr* e1, compiled_expr* e2, int64_t first, int64_t count, int64_t round,
               expr_par_take take, void* arg)
{
    const int parts = expr_par_parts(count) > 1 ? par_start(expr_par_parts(count)) : 1;
    while (count > 0) {
        par_round r;
        r.e[0] = e1;
        r.e[1] = e2;
        r.first = first;
        r.count = std::min<int64_t>(count, (int64_t)parts * round);
        r.parts = parts;
        r.take = take;
        r.arg = arg;
        if (parts > 1) par_round_run(&r);
        else par_run(&r, 0, nullptr);
        first += r.count;
        count -= r.count;
        const int rc = poll_steps(r.count);
        if (rc) return rc;
    }
    return 0;
}

}  // namespace

int expr_par_walk(int64_t first, int64_t count, expr_par_take walk, void* arg)
{
    return par_rounds(nullptr, nullptr, first, count, PAR_WALK_ROUND, walk, arg);
}

int expr_eval_block_par(parse_ctx* ctx, compiled_expr* e1, compiled_expr* e2, int64_t first,
                        int64_t count, expr_par_take take, void* arg)
{
    if (count <= 0) return 0;
    // One numeric run of each sets the ranges and gives the first values.
    double a = expr_eval(ctx, e1, first), b = e2 ? expr_eval(ctx, e2, first) : 0;
    take(arg, 0, first, 1, &a, e2 ? &b : nullptr);
    int rc = poll_step();
    if (rc) return rc;
    return par_rounds(e1, e2, first + 1, count - 1, PAR_ROUND, take, arg);
}
