// The bytecode machine: runs a compiled expression for one observation.
// Operators, operand loads, selection, per-run values and the elementary
// functions are handled here; the other opcode families by their handlers
// (expr_ops_*). An opcode that no family takes stops the run with the
// opcode recorded as pending.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/version.h"
#include "kernel/system/results.h"
#include "kernel/expr/expr_hooks.h"

namespace {

// Missing values are coded at and above this number, so x >= M tests for one. A NaN fails that
// test, which is why some functions add x != x.
constexpr double M = MISSING_DOT;
constexpr double LN10 = 2.302585092994046;

// Unassigned opcode numbers: the machine skips them.
bool unassigned(int op)
{
    return op < 1 || op > OP_LAST || (op >= 273 && op <= 279) || (op >= 282 && op <= 291);
}

// The observation a subscript names within the by-group, or -1 when outside it.
int64_t subscript_obs(const compiled_expr* e, double s)
{
    // The range test comes first because casting a double too large for int64_t is undefined; NaN
    // fails it too. The cast drops the fraction: with group_first 11, a subscript of 3.7 gives 11
    // + 3 - 1 = 13, while 0 gives 10, which lies outside.
    if (!(s >= -2147483648.0 && s <= 2147483647.0)) return -1;
    int64_t j = e->group_first + (int64_t)s - 1;
    if (j < e->group_first || j > e->group_last) return -1;
    return j;
}

void copy_str(char* dst, const char* src)
{
    size_t n = strlen(src);
    if (n > EXPR_STR_MAX) n = EXPR_STR_MAX;
    memcpy(dst, src, n);
    dst[n] = '\0';
}

// s1 + s2 into s1: at most 244 characters unless s1 alone is longer.
void concat(char* s1, const char* s2)
{
    size_t n1 = strlen(s1);
    // Without this return, a left string of EXPR_STR_MAX characters would make the unsigned room
    // wrap round to a huge number.
    if (n1 >= EXPR_STR_MAX - 1) return;
    size_t room = EXPR_STR_MAX - 1 - n1;
    size_t n2 = strlen(s2);
    if (n2 > room) n2 = room;
    memcpy(s1 + n1, s2, n2);
    s1[n1 + n2] = '\0';
}

double str_compare(int op, const char* a, const char* b)
{
    int c = strcmp(a, b);
    switch (op) {
    case OP_STR_EQ: return c == 0;
    case OP_STR_GE: return c >= 0;
    case OP_STR_LE: return c <= 0;
    case OP_STR_LT: return c < 0;
    case OP_STR_GT: return c > 0;
    default: return c != 0;
    }
}

double num_compare(int op, double a, double b, bool ext)
{
    // Both sides go through expr_cmp_operand under the same ext. Whatever is not one of the five
    // cases below is taken as >, so callers must pass a comparison opcode.
    a = expr_cmp_operand(a, ext);
    b = expr_cmp_operand(b, ext);
    switch (op) {
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case OP_GE: return a >= b;
    case OP_LE: return a <= b;
    case OP_LT: return a < b;
    default: return a > b;
    }
}

double by_state(int which)
{
    return g_expr_hooks.by_state ? g_expr_hooks.by_state(which) : 1.0;
}

double replay_value()
{
    const char* zero = g_expr_hooks.local_macro ? g_expr_hooks.local_macro("0") : nullptr;
    if (!zero) return 1;
    while (*zero == ' ') zero++;
    // Nothing but spaces, or a comma after them, counts as replay: " , level" gives 1 and "y x,
    // level" gives 0.
    return *zero == '\0' || *zero == ',' ? 1 : 0;
}

// Fills a term record from the operand words of opcodes 357-359.
void read_term(int op, const int16_t** pc, fv_expr_term* t)
{
    // Parts not set below stay zero. *pc enters on the opcode and leaves on the last operand word,
    // because the main loop adds the final step itself.
    memset(t, 0, sizeof *t);
    const int16_t* p = *pc;
    auto text = [](int word, char* out) {
        out[0] = '\0';
        if (word >= 0) {
            strncpy(out, g_expr.str_pool + word, FV_OP_TEXT - 1);
            out[FV_OP_TEXT - 1] = '\0';
        }
    };
    if (op == OP_FV_VAR) {
        t->kind = 0;
        t->ncont = 1;
        text(*++p, t->cont_op[0]);
        t->cont_var[0] = *++p;
        t->term_flag = 1;
    } else if (op == OP_FV_FACTOR) {
        t->kind = 1;
        t->nfactor = 1;
        t->factor_level[0] = *++p;
        t->factor_flags[0][0] = (uint8_t)*++p;
        t->term_flag = (uint8_t)*++p;
        text(*++p, t->factor_op[0]);
        t->factor_var[0] = *++p;
    } else {
        t->kind = 2;
        t->term_flag = (uint8_t)*++p;
        int nf = *++p;
        t->nfactor = (uint8_t)(nf < FV_TERM_PARTS ? nf : FV_TERM_PARTS);
        for (int i = 0; i < nf; i++) {
            // Each declarator finishes before the next starts, so the words are taken in order.
            // Parts past FV_TERM_PARTS are read and dropped, since p must pass them to reach the
            // count that follows.
            int level = *++p, f0 = *++p, f1 = *++p, name = *++p, var = *++p;
            if (i >= FV_TERM_PARTS) continue;
            t->factor_level[i] = level;
            t->factor_flags[i][0] = (uint8_t)f0;
            t->factor_flags[i][1] = (uint8_t)f1;
            text(name, t->factor_op[i]);
            t->factor_var[i] = (int16_t)var;
        }
        int nc = *++p;
        t->ncont = (uint8_t)(nc < FV_TERM_PARTS ? nc : FV_TERM_PARTS);
        for (int i = 0; i < nc; i++) {
            int flag = *++p, name = *++p, var = *++p;
            if (i >= FV_TERM_PARTS) continue;
            t->cont_flag[i] = (uint8_t)flag;
            text(name, t->cont_op[i]);
            t->cont_var[i] = (int16_t)var;
        }
    }
    *pc = p;
}

// Hands an opcode to the families; false when none has it.
bool run_family(expr_vm* vm, int op, const int16_t** pc)
{
    // The handlers are asked in this order until one returns EXPR_OP_DONE. They get pc by address
    // so that they can step over operand words.
    static const expr_op_family families[] = {expr_ops_numeric, expr_ops_string, expr_ops_math,
                                              expr_ops_dates,   expr_ops_random, expr_ops_matrix};
    for (expr_op_family f : families)
        if (f(vm, op, pc) == EXPR_OP_DONE) return true;
    return false;
}

}  // namespace

// Gives the number of operand words after the opcode at pc. It must agree with what expr_vm_run
// reads for that opcode, or a walk over the code would take operands for opcodes.
int expr_op_operands(const int16_t* pc)
{
    switch (*pc) {
    case OP_NUM_LIT: case OP_STR_LIT: case OP_NUM_VAR: case OP_STR_VAR: case OP_NUM_VAR_SUB:
    case OP_STR_VAR_SUB: case OP_SUM: case OP_COND: case OP_STR_COND: case OP_ROUND:
    case OP_COEF_MARK: case OP_MAT_NAME: case OP_E_MAT: case OP_R_MAT: case OP_LEVEL_MAT:
    case OP_MAT_NAME_RANGE: case OP_MAT_NAME_INDEX: case OP_STRING:
    case 78: case 87: case 88: case 180: case 181: case 204:  // variadic: the argument count
        return 1;
    case OP_TSOP_VAR: case OP_FV_VAR: return 2;
    case OP_FV_FACTOR: return 5;
    case OP_FV_INTERACTION: {
        // With two factors and one continuous part, nf is pc[2] = 2, nc is pc[3 + 10] = pc[13] =
        // 1, and the operands take 2 + 10 + 1 + 3 = 16 words.
        int nf = pc[2];
        int nc = pc[3 + 5 * nf];
        return 2 + 5 * nf + 1 + 3 * nc;
    }
    default: return 0;
    }
}

bool expr_extmiss()
{
    return kern_version >= 800;
}

double expr_log10(double x)
{
    // Missing and NaN arguments all come back as plain M, as does a logarithm that is itself
    // missing.
    if (x >= M || x != x) return M;
    double l = mathf_ln(x);
    return l >= M ? M : l / LN10;
}

double expr_float(double x)
{
    float f;
    mathf_double_to_float(x, &f);
    return mathf_float_to_double(f);
}

double expr_legacy_result(double n)
{
    // A missing argument returns unchanged, so it keeps its own code. Otherwise the truncated
    // value picks an entry: 3.7 reads res_legacy[3], and 25 is out of range and gives M.
    if (n >= M) return n;
    double t = mathf_trunc(n);
    if (t >= 0 && t <= 20) return res_legacy[(int)t];
    return M;
}

// Operands live on separate stacks for numbers, strings and matrices, and the result is what ends
// in the bottom slot. The stack depths are not checked here; the compiler bounds the pending
// strings and matrices when it emits the code. A null result_buf drops a string or matrix result.
void expr_vm_run(compiled_expr* e, int64_t obs, char* result_buf)
{
    double num[EXPR_NUM_STACK];
    char str[EXPR_STR_PENDING][EXPR_STR_SLOT];
    char mat[EXPR_MAT_PENDING][EXPR_MAT_ENTRY];
    expr_vm vm = {e, obs, num, 0, str, 0, mat, 0, 0};
    const expr_cells* cells = expr_cells_now();
    const bool ext = expr_extmiss();
    num[0] = M;
    str[0][0] = '\0';
    mat[0][0] = '\0';

    // Running sums persist between calls, so a range must be run from its first observation
    // upward. With no sums, sum_last is -1 and the loop does nothing.
    if (obs == e->range_first)
        for (int k = 0; k <= e->sum_last; k++) e->running[k] = 0;

    // References, not copies: the family handlers get vm and must see and change the same stack
    // depths.
    int& n = vm.nsp;
    int& s = vm.ssp;
    const int16_t* pc = e->code;
    const int16_t* end = e->code + e->last;
    bool pending = false;
    for (; pc <= end; pc++) {
        int op = *pc;
        switch (op) {
        // After n--, num[n] is the right operand and num[n - 1] the left one, which the result
        // replaces: a stack of 7, 2 under OP_SUB becomes 5.
        case OP_OR: n--; num[n - 1] = expr_logic_or(num[n - 1], num[n]); break;
        case OP_AND: n--; num[n - 1] = expr_logic_and(num[n - 1], num[n]); break;
        case OP_EQ: case OP_NE: case OP_GE: case OP_LE: case OP_LT: case OP_GT:
            n--;
            num[n - 1] = num_compare(op, num[n - 1], num[n], ext);
            break;
        case OP_ADD: n--; num[n - 1] = expr_arith_add(num[n - 1], num[n]); break;
        case OP_SUB: n--; num[n - 1] = expr_arith_sub(num[n - 1], num[n]); break;
        case OP_MUL: n--; num[n - 1] = expr_arith_mul(num[n - 1], num[n]); break;
        case OP_DIV: n--; num[n - 1] = expr_arith_div(num[n - 1], num[n]); break;
        case OP_POW: n--; num[n - 1] = expr_arith_pow(num[n - 1], num[n]); break;
        case OP_NOT: num[n - 1] = expr_logic_not(num[n - 1]); break;
        case OP_NEG: num[n - 1] = expr_arith_neg(num[n - 1]); break;

        // Operands for num_pool count from 1, those for str_pool are offsets from 0.
        case OP_NUM_LIT: num[n++] = g_expr.num_pool[*++pc - 1]; break;
        case OP_STR_LIT: copy_str(str[s++], g_expr.str_pool + *++pc); break;
        case OP_NUM_VAR: num[n++] = cells->num(obs, *++pc); break;
        case OP_STR_VAR: {
            char buf[EXPR_STR_SLOT + 8];
            cells->str(obs, *++pc, buf);
            copy_str(str[s++], buf);
            break;
        }
        case OP_NUM_VAR_SUB: {
            int var = *++pc;
            int64_t j = subscript_obs(e, num[n - 1]);
            num[n - 1] = j < 0 ? M : cells->num(j, var);
            break;
        }
        case OP_STR_VAR_SUB: {
            int var = *++pc;
            int64_t j = subscript_obs(e, num[--n]);
            char buf[EXPR_STR_SLOT + 8];
            buf[0] = '\0';
            if (j >= 0) cells->str(j, var, buf);
            copy_str(str[s++], buf);
            break;
        }
        case OP_TSOP_VAR: {
            int text = *++pc;
            int var = *++pc;
            // A value is pushed even without the hook, so that the stack depth stays as compiled.
            num[n++] = g_expr_hooks.tsop_value ? g_expr_hooks.tsop_value(g_expr.str_pool + text, var, obs) : MISSING_DOT;
            break;
        }
        case OP_FV_VAR: case OP_FV_FACTOR: case OP_FV_INTERACTION: {
            fv_expr_term t;
            read_term(op, &pc, &t);
            num[n++] = fv_expr_term_value(&t, obs);
            break;
        }
        case OP_PUSH_N: num[n++] = (double)(obs - e->group_first + 1); break;
        case OP_PUSH_NN: num[n++] = (double)(e->group_last - e->group_first + 1); break;
        case OP_PUSH_ONE: num[n++] = 1.0; break;
        case OP_PUSH_RC: num[n++] = (double)expr_sys_rc; break;
        // The increment stands apart from the copy so that both indexes use the same n.
        case OP_DUP: num[n] = num[n - 1]; n++; break;
        case OP_COEF_MARK: pc++; break;
        case OP_SUM: {
            int slot = *++pc - 1;
            double a = num[n - 1];
            // A missing value adds nothing but still yields the total so far: 1, missing, 3 give
            // 1, 1, 4.
            if (a >= M || a != a) a = 0;
            e->running[slot] += a;
            num[n - 1] = e->running[slot];
            break;
        }

        case OP_COND: {
            int k = *++pc;
            // The first argument is on top, so x is the condition and a the value when true. With
            // four arguments a missing x picks the fourth; with three it is nonzero and picks a.
            // All values are computed beforehand, whichever is picked.
            double x = num[n - 1], a = num[n - 2], b = num[n - 3];
            double r;
            if (k == 4) r = x >= M ? num[n - 4] : x == 0 ? b : a;
            else r = x != 0 ? a : b;
            n -= k;
            num[n++] = r;
            break;
        }
        case OP_STR_COND: {
            int k = *++pc;
            double x = num[--n];
            int pick;
            if (k == 4) pick = x >= M ? 3 : x == 0 ? 2 : 1;
            else pick = x != 0 ? 1 : 2;
            // The k - 1 strings start at base, with the true value on top. For k = 3 and s = 5,
            // base is 3: pick 1 copies str[4] down to str[3], pick 2 is already in place, and s
            // becomes 4.
            int base = s - (k - 1);
            if (s - pick != base) memcpy(str[base], str[s - pick], EXPR_STR_SLOT);
            s = base + 1;
            break;
        }
        // The flag stays 1 while no argument is missing. Each argument is popped as it is tested,
        // and OP_MISS_END pushes the inverse: 1 when at least one was missing or empty.
        case OP_MISS_BEGIN: vm.miss_flag = 1; break;
        case OP_MISS_NUM: if (num[--n] >= M) vm.miss_flag = 0; break;
        case OP_MISS_STR: if (str[--s][0] == '\0') vm.miss_flag = 0; break;
        case OP_MISS_END: num[n++] = vm.miss_flag == 1 ? 0.0 : 1.0; break;

        case OP_CONCAT: s--; concat(str[s - 1], str[s]); break;
        case OP_STR_EQ: case OP_STR_GE: case OP_STR_LE: case OP_STR_LT: case OP_STR_GT:
        case OP_STR_NE:
            // Popping leaves the slots intact, so str[s] is still the left string and str[s + 1]
            // the right one.
            s -= 2;
            num[n++] = str_compare(op, str[s], str[s + 1]);
            break;

        case OP_LN: num[n - 1] = expr_screened(mathf_ln, num[n - 1]); break;
        case OP_EXP: num[n - 1] = expr_screened(mathf_exp, num[n - 1]); break;
        case OP_SQRT: num[n - 1] = expr_screened(mathf_sqrt, num[n - 1]); break;
        case OP_ATAN: num[n - 1] = expr_screened(mathf_atan, num[n - 1]); break;
        case OP_SIN: num[n - 1] = expr_screened(mathf_sin, num[n - 1]); break;
        case OP_COS: num[n - 1] = expr_screened(mathf_cos, num[n - 1]); break;
        case OP_TAN: num[n - 1] = expr_screened(mathf_tan, num[n - 1]); break;
        case OP_ASIN: num[n - 1] = expr_screened(mathf_asin, num[n - 1]); break;
        case OP_ACOS: num[n - 1] = expr_screened(mathf_acos, num[n - 1]); break;
        case OP_LOG10: num[n - 1] = expr_log10(num[n - 1]); break;
        case OP_INT: num[n - 1] = expr_int(num[n - 1]); break;
        case OP_FLOOR: num[n - 1] = expr_floor(num[n - 1]); break;
        case OP_CEIL: num[n - 1] = expr_ceil(num[n - 1]); break;
        case OP_ROUND:
            // The first argument is on top, the reverse of the binary operators: num[n] is the
            // value and num[n - 1] the rounding unit. With one argument the unit is 1. OP_ATAN2
            // follows the same order.
            if (*++pc == 2) {
                n--;
                num[n - 1] = mathf_round(num[n], num[n - 1]);
            } else {
                num[n - 1] = mathf_round(num[n - 1], 1);
            }
            break;
        case OP_FLOAT: num[n - 1] = expr_float(num[n - 1]); break;
        case OP_LOGIT: num[n - 1] = mathf_logit(num[n - 1]); break;
        case OP_INVLOGIT: num[n - 1] = mathf_invlogit(num[n - 1]); break;
        case OP_CLOGLOG: num[n - 1] = mathf_cloglog(num[n - 1]); break;
        case OP_INVCLOGLOG: num[n - 1] = mathf_invcloglog(num[n - 1]); break;
        case OP_TANH: num[n - 1] = mathf_tanh(num[n - 1]); break;
        case OP_ATANH: num[n - 1] = mathf_atanh(num[n - 1]); break;
        case OP_SINH: num[n - 1] = mathf_sinh(num[n - 1]); break;
        case OP_COSH: num[n - 1] = mathf_cosh(num[n - 1]); break;
        case OP_ASINH: num[n - 1] = mathf_asinh(num[n - 1]); break;
        case OP_ACOSH: num[n - 1] = mathf_acosh(num[n - 1]); break;
        case OP_ATAN2: n--; num[n - 1] = mathf_atan2(num[n], num[n - 1]); break;
        case OP_UNIFORM0: num[n++] = mathf_uniform0(); break;

        case OP_RESULT: num[n - 1] = expr_legacy_result(num[n - 1]); break;
        case OP_REPLAY: num[n++] = replay_value(); break;
        case OP_BY: num[n++] = expr_by_flag(); break;
        case OP_BYLASTCALL: num[n++] = by_state(0); break;
        case OP_BYINDEX: num[n++] = by_state(1); break;
        case OP_BYN1: num[n++] = by_state(2); break;
        case OP_BYN2: num[n++] = by_state(3); break;
        case OP_CLS: num[n++] = g_expr_hooks.cls_ref_number ? g_expr_hooks.cls_ref_number(str[--s]) : (--s, MISSING_DOT); break;
        case OP_SCLS: {
            char buf[EXPR_STR_SLOT + 8];
            buf[0] = '\0';
            if (g_expr_hooks.cls_ref_string) g_expr_hooks.cls_ref_string(str[s - 1], buf);
            // Ends the text inside buf so that the strlen in copy_str has a stop.
            buf[EXPR_STR_MAX - 1] = '\0';
            copy_str(str[s - 1], buf);
            break;
        }

        default:
            if (unassigned(op)) break;
            if (run_family(&vm, op, &pc)) break;
            g_expr.pending_op = op;
            // The break below leaves just the switch, so this flag carries the stop to the loop.
            pending = true;
            break;
        }
        if (pending) break;
    }
    if (pending) {
        g_expr.result = M;
        g_expr.error_flag = 1;
        if (result_buf) result_buf[0] = '\0';
        return;
    }
    // A number goes to g_expr.result, a string or matrix to result_buf; for the latter two
    // g_expr.result is left as it was.
    if (e->kind == EXPR_KIND_NUM) {
        g_expr.result = num[0];
    } else if (result_buf) {
        if (e->kind == EXPR_KIND_STR) copy_str(result_buf, str[0]);
        else memcpy(result_buf, mat[0], EXPR_MAT_ENTRY);
    }
}
