// Constant parts of an expression: which opcodes are functions of their
// arguments alone, and the one run that works such a part out, so that a
// condition over many observations computes mod(5, 100) + 1 once and not at
// every observation.
#include <cstring>

#include "kernel/expr/expr_int.h"

namespace {

// Numeric functions of the opcode families whose value depends on their
// arguments alone, with their argument counts (-1: the count follows the
// opcode as its operand). Functions that read the data (group()), results,
// settings that differ by version, or the random-number state are not here.
struct pure_fn {
    int16_t opcode;  // the function's opcode
    int8_t argc;     // numbers it pops; -1 variadic
};
const pure_fn PURE_FUNCTIONS[] = {
    {19, 1},   // abs()
    {63, 1},   // sign()
    {90, 2},   // mod()
    {105, 2},  // comb()
    {106, 1},  // lnfactorial()
    {178, 3},  // inrange()
    {198, 3},  // clip()
    {199, 2},  // chop()
    {58, 1},   // normal()
    {59, 1},   // invnormal()
    {64, 1},   // lngamma()
    {70, 1},   // digamma()
    {71, 1},   // trigamma()
    {93, 3},   // mdy()
    {94, 1},   // dow()
    {95, 1},   // day()
    {96, 1},   // month()
    {97, 1},   // year()
    {78, -1},  // recode()
    {87, -1},  // max()
    {88, -1},  // min()
    {180, -1}, // inlist()
    {204, -1}, // irecode()
};

}  // namespace

int expr_op_pure_pops(const int16_t* pc)
{
    switch (*pc) {
    case OP_OR: case OP_AND: case OP_EQ: case OP_NE: case OP_GE: case OP_LE: case OP_LT:
    case OP_GT: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_POW: case OP_ATAN2:
        return 2;
    case OP_NOT: case OP_NEG: case OP_LN: case OP_EXP: case OP_SQRT: case OP_ATAN: case OP_SIN:
    case OP_COS: case OP_TAN: case OP_ASIN: case OP_ACOS: case OP_LOG10: case OP_INT:
    case OP_FLOOR: case OP_CEIL: case OP_FLOAT: case OP_LOGIT: case OP_INVLOGIT:
    case OP_CLOGLOG: case OP_INVCLOGLOG: case OP_TANH: case OP_ATANH: case OP_SINH:
    case OP_COSH: case OP_ASINH: case OP_ACOSH:
        return 1;
    case OP_ROUND: return pc[1] == 2 ? 2 : 1;
    default: break;
    }
    for (const pure_fn& f : PURE_FUNCTIONS)
        if (f.opcode == *pc) return f.argc >= 0 ? f.argc : pc[1];
    return -1;
}

bool expr_fold_value(const compiled_expr* e, int from, int to, double* value)
{
    // The part runs as an expression of its own; it reads no observation.
    static compiled_expr part;
    std::memcpy(part.code, e->code + from, sizeof(int16_t) * (size_t)(to - from + 1));
    part.last = to - from;
    part.sum_last = -1;
    part.kind = EXPR_KIND_NUM;
    part.mat_work = 0;
    part.block_plan = -1;
    part.nfolds = 0;
    part.range_first = e->range_first;
    part.range_last = e->range_last;
    part.group_first = e->group_first;
    part.group_last = e->group_last;
    const double result = g_expr.result;
    const int32_t error_flag = g_expr.error_flag, pending_op = g_expr.pending_op;
    g_expr.error_flag = 0;
    g_expr.pending_op = 0;
    expr_vm_run(&part, e->range_first, nullptr);
    const bool ok = g_expr.error_flag == 0 && g_expr.pending_op == 0;
    *value = g_expr.result;
    g_expr.result = result;
    g_expr.error_flag = error_flag;
    g_expr.pending_op = pending_op;
    return ok;
}
