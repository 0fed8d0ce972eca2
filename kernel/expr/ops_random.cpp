// Function opcodes of the random-number family: each draws from the one
// process-wide stream and pushes the
// draw in place of its arguments. Parameters are passed unchanged to the
// generators, which give "." outside their domains.
#include <cstdint>

#include "kernel/expr/expr_int.h"
#include "kernel/expr/rng.h"
#include "kernel/expr/rand_dist.h"

namespace {

// Source argument i (0 the first) of a call: the first argument is on top.
double arg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

// Replaces the top k numbers by r.
void put(expr_vm* vm, int k, double r)
{
    vm->nsp -= k;
    vm->num[vm->nsp++] = r;
}

// One draw of a two-parameter generator of the statistical built-ins.
double draw2(void (*gen)(double, double, int, double*, int), double a, double b)
{
    double x;
    gen(a, b, 1, &x, 1);
    return x;
}
double draw1(void (*gen)(double, int, double*, int), double a)
{
    double x;
    gen(a, 1, &x, 1);
    return x;
}

}  // namespace

int expr_ops_random(expr_vm* vm, int op, const int16_t** pc)
{
    (void)pc;  // no operand words
    switch (op) {
    case OP_UNIFORM: put(vm, 0, rng_uniform()); break;
    case 333: put(vm, 0, expr_rnormal(0, 1)); break;
    case 334: put(vm, 1, expr_rnormal(arg(vm, 0), 1)); break;
    case 335: put(vm, 2, expr_rnormal(arg(vm, 0), arg(vm, 1))); break;
    case 336: put(vm, 2, draw2(rng_draw_beta, arg(vm, 0), arg(vm, 1))); break;
    case 337: put(vm, 2, draw2(rng_draw_gamma, arg(vm, 0), arg(vm, 1))); break;
    case 338: put(vm, 1, draw1(rng_draw_poisson, arg(vm, 0))); break;
    case 339: put(vm, 2, draw2(rng_draw_binomial, arg(vm, 0), arg(vm, 1))); break;
    case 340: put(vm, 3, expr_rhypergeometric(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 341: put(vm, 2, draw2(rng_draw_nbinomial, arg(vm, 0), arg(vm, 1))); break;
    case 342: put(vm, 1, draw1(rng_draw_t, arg(vm, 0))); break;
    case 343: put(vm, 1, expr_rchi2(arg(vm, 0))); break;
    default: return EXPR_OP_UNKNOWN;
    }
    return EXPR_OP_DONE;
}
