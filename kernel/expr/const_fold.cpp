// Constant parts of an expression: which functions of the opcode families
// depend on their arguments alone, and the one run that works such a part
// out, so that a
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

int expr_pure_function_pops(const int16_t* pc)
{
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
