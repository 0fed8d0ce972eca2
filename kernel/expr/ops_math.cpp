// Function opcodes that call the math library: the normal distribution
// kernels, log-gamma and the absolute normal moments, with the screening each
// function applies before the call. Distribution and special functions whose
// kernels this build does not have yet answer "." with their arguments
// popped, so an expression that uses them still runs.
#include <cmath>

#include "kernel/expr/expr_int.h"

namespace {

constexpr double M = EXPR_MISSING;

double arg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

void put(expr_vm* vm, int k, double r)
{
    vm->nsp -= k;
    vm->num[vm->nsp++] = r;
}

bool missing(double x)
{
    return !(x < M);
}

// The log density of a missing argument is minus infinity: it becomes "."
// here rather than at the end of the run, so that no later function sees it.
double finite_or_missing(double r)
{
    return std::isfinite(r) ? r : M;
}

// normalden(x, s) and lnnormalden(x, s): the standard density at x (not at
// x/s) scaled by 1/s, or its log shifted by -ln s.
double normalden_scaled(double x, double s)
{
    double r = missing(x) ? M : mathf_normalden(x);
    if (r >= M) return r;
    if (missing(s) || s <= 0) return M;
    return r / s;
}

double lnnormalden_scaled(double x, double s)
{
    double r = finite_or_missing(mathf_lnnormalden(x));
    if (r >= M) return r;
    if (missing(s) || s <= 0) return M;
    return r - mathf_ln(s);
}

// Opcodes of functions whose kernels are not in this build, with their
// argument counts: each pops its arguments and pushes ".".
struct absent_fn {
    int16_t opcode;  // the opcode
    uint8_t argc;    // arguments it pops
};
const absent_fn ABSENT[] = {
    // digamma(), trigamma()
    {70, 1}, {71, 1},
    // chiprob(), _gammap_old(), tprob(), invt()
    {14, 2}, {15, 2}, {16, 2}, {17, 2},
    // _Ftail_old(), _ibeta_old(), _Binomial_old(), _invbinomial_old()
    {80, 3}, {81, 3}, {82, 3}, {83, 3},
    // nchi2(), _invnchi2_old(), _invFtail_old(), _invgammap_old(), npnchi(), invchi()
    {99, 3}, {100, 3}, {101, 3}, {102, 2}, {103, 3}, {104, 2},
    // binormal()
    {107, 3},
    // _chi2_old(), _invchi2_old(), _ttail_old(), _invttail_old(), _F_old(), _invF_old(),
    // _invchi2tail_old()
    {187, 2}, {188, 2}, {189, 2}, {190, 2}, {191, 3}, {192, 3}, {193, 2},
    // _lnbk(), _dibk(), _tribk()
    {215, 2}, {216, 2}, {217, 2},
    // gammaden(), betaden(), _invibeta_old(), Fden(), nbetaden(), nibeta(),
    // _invnibeta_old(), nFden(), nFtail(), _invnFtail_old()
    {219, 4}, {220, 3}, {221, 3}, {222, 3}, {223, 4}, {224, 4}, {225, 4}, {226, 4},
    {227, 4}, {228, 4},
    // dgammapda() ... dgammapdxdx()
    {230, 2}, {231, 2}, {232, 2}, {233, 2}, {234, 2},
    // _hyp2f1(), tden(), E1overkBin(), E1overkHyp()
    {241, 1}, {243, 2}, {249, 3}, {250, 3},
    // ibeta(), Ftail(), F(), binomialtail(), ttail(), invibeta(), invFtail(), invF(),
    // invbinomialtail(), invttail(), ibetatail(), invibetatail(), binomial(),
    // invbinomial(), invnibeta(), invnFtail()
    {257, 3}, {258, 3}, {259, 3}, {260, 3}, {261, 2}, {262, 3}, {263, 3}, {264, 3},
    {265, 3}, {266, 2}, {267, 3}, {268, 3}, {269, 3}, {270, 3}, {271, 4}, {272, 4},
    // invnchi2(), npnchi2()
    {280, 3}, {281, 3},
    // chi2(), chi2tail(), invchi2(), invchi2tail(), gammap(), gammaptail(),
    // invgammap(), invgammaptail()
    {292, 2}, {293, 2}, {294, 2}, {295, 2}, {296, 2}, {297, 2}, {298, 2}, {299, 2},
    // poisson(), poissontail(), poissonp(), invpoisson(), invpoissontail()
    {344, 2}, {345, 2}, {346, 2}, {347, 2}, {348, 2},
    // binomialp(), nbinomial(), nbinomialtail(), nbinomialp(), invnbinomial(),
    // invnbinomialtail()
    {349, 3}, {350, 3}, {351, 3}, {352, 3}, {353, 3}, {354, 3},
    // hypergeometric(), hypergeometricp()
    {355, 4}, {356, 4},
    // srangeprob(), invsrangeprob(), tukeyprob(), invtukeyprob(), dunnettprob(),
    // invdunnettprob()
    {368, 4}, {369, 4}, {370, 3}, {371, 3}, {372, 3}, {373, 3},
};

// The argument count of an absent function's opcode, or 0. Opcodes of other
// families pass through here on every call, so the lookup is one index.
struct absent_index {
    uint8_t argc[OP_LAST + 1];  // by opcode; 0 for opcodes not listed
    absent_index() : argc{}
    {
        for (const absent_fn& f : ABSENT) argc[f.opcode] = f.argc;
    }
};
const absent_index ABSENT_INDEX;

int absent_argc(int op)
{
    return op >= 0 && op <= OP_LAST ? ABSENT_INDEX.argc[op] : 0;
}

}  // namespace

static int ops_math(expr_vm* vm, int op, const int16_t** pc)
{
    (void)pc;  // no opcode of this family carries operand words
    switch (op) {
    case 58: put(vm, 1, expr_screened(mathf_normal, arg(vm, 0))); break;
    case 59: put(vm, 1, expr_screened(mathf_invnormal, arg(vm, 0))); break;
    case 64: put(vm, 1, expr_screened(mathf_lngamma, arg(vm, 0))); break;
    case 69: put(vm, 1, expr_screened(mathf_normalden, arg(vm, 0))); break;
    case 141: put(vm, 2, normalden_scaled(arg(vm, 0), arg(vm, 1))); break;
    case 218: put(vm, 3, mathf_normalden3(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 253: put(vm, 1, mathf_lnnormal(arg(vm, 0))); break;
    case 254: put(vm, 1, finite_or_missing(mathf_lnnormalden(arg(vm, 0)))); break;
    case 255: put(vm, 2, lnnormalden_scaled(arg(vm, 0), arg(vm, 1))); break;
    case 256: put(vm, 3, mathf_lnnormalden3(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    case 174: put(vm, 3, mathf_eabsk(arg(vm, 0), arg(vm, 1), arg(vm, 2))); break;
    default: {
        int argc = absent_argc(op);
        if (argc == 0) return EXPR_OP_UNKNOWN;
        put(vm, argc, M);
        break;
    }
    }
    return EXPR_OP_DONE;
}

int expr_ops_math(expr_vm* vm, int op, const int16_t** pc)
{
    return ops_math(vm, op, pc);
}
