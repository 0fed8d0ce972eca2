// Function opcodes that call the math library: the elementary special
// functions, the normal, gamma, beta, F, t, binomial, Poisson, noncentral,
// studentized-range and Dunnett distributions and their inverses, with the
// screening each function applies before the call. Each opcode pops its
// arguments (the first source argument is on top) and pushes the result in
// place of the deepest one. Distribution kernels take some arguments in
// another order than the expression function: the calls below pass them by
// meaning.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/base/version.h"

namespace {

constexpr double M = MISSING_DOT;

double arg(const expr_vm* vm, int i)
{
    return vm->num[vm->nsp - 1 - i];
}

void put(expr_vm* vm, int k, double r)
{
    vm->nsp -= k;
    vm->num[vm->nsp++] = r;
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
    double r = is_missing(x) ? M : mathf_normalden(x);
    if (r >= M) return r;
    if (is_missing(s) || s <= 0) return M;
    return r / s;
}

double lnnormalden_scaled(double x, double s)
{
    double r = finite_or_missing(mathf_lnnormalden(x));
    if (r >= M) return r;
    if (is_missing(s) || s <= 0) return M;
    return r - mathf_ln(s);
}

// F(df1, df2, f), Ftail() and their older forms: all three arguments
// screened, the first source argument tested first, before the kernel (which
// takes the statistic first) is called.
double f_screened(double (*f)(double, double, double), double df1, double df2, double x)
{
    if (is_missing(df1) || is_missing(df2) || is_missing(x)) return M;
    return f(x, df1, df2);
}

// The inverse binomial of the version in force.
double invbinomial_by_version(double n, double k, double p)
{
    return kern_version >= 1000 ? mathf_invbinomial(n, k, p) : mathf_invbinomial_v9(n, k, p);
}

}  // namespace

static int ops_special(expr_vm* vm, int op);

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
    default: return ops_special(vm, op);
    }
    return EXPR_OP_DONE;
}

// The special functions and the distribution functions.
static int ops_special(expr_vm* vm, int op)
{
    const double a0 = vm->nsp > 0 ? arg(vm, 0) : M;
    const double a1 = vm->nsp > 1 ? arg(vm, 1) : M;
    const double a2 = vm->nsp > 2 ? arg(vm, 2) : M;
    const double a3 = vm->nsp > 3 ? arg(vm, 3) : M;
    switch (op) {
    // ---- special functions ----
    case 70: put(vm, 1, expr_screened(mathf_digamma, a0)); break;
    case 71: put(vm, 1, expr_screened(mathf_trigamma, a0)); break;
    case 107: put(vm, 3, mathf_binormal(a0, a1, a2)); break;
    case 215: put(vm, 2, mathf_lnbk(a0, a1)); break;
    case 216: put(vm, 2, mathf_dibk(a0, a1)); break;
    case 217: put(vm, 2, mathf_tribk(a0, a1)); break;
    case 230: put(vm, 2, mathf_dgammapda(a0, a1)); break;
    case 231: put(vm, 2, mathf_dgammapdx(a0, a1)); break;
    case 232: put(vm, 2, mathf_dgammapdada(a0, a1)); break;
    case 233: put(vm, 2, mathf_dgammapdadx(a0, a1)); break;
    case 234: put(vm, 2, mathf_dgammapdxdx(a0, a1)); break;
    case 241: put(vm, 1, mathf_hyp2f1_expr(a0)); break;
    case 249: put(vm, 3, mathf_e1overk_bin(a0, a1, a2)); break;
    case 250: put(vm, 3, mathf_e1overk_hyp(a0, a1, a2)); break;

    // ---- gamma, chi-squared and Poisson ----
    case 292: put(vm, 2, mathf_chi2(a1, a0)); break;
    case 293: put(vm, 2, mathf_chi2tail(a1, a0)); break;
    case 294: put(vm, 2, mathf_invchi2(a0, a1)); break;
    case 295: put(vm, 2, mathf_invchi2tail(a0, a1)); break;
    case 296: put(vm, 2, mathf_gammap(a0, a1)); break;
    case 297: put(vm, 2, mathf_gammaptail(a0, a1)); break;
    case 298: put(vm, 2, mathf_invgammap(a0, a1)); break;
    case 299: put(vm, 2, mathf_invgammaptail(a0, a1)); break;
    case 219: put(vm, 4, mathf_gammaden(a0, a1, a2, a3)); break;
    case 344: put(vm, 2, mathf_poisson(a0, a1)); break;
    case 345: put(vm, 2, mathf_poissontail(a0, a1)); break;
    case 346: put(vm, 2, mathf_poissonp(a0, a1)); break;
    case 347: put(vm, 2, mathf_invpoisson(a0, a1)); break;
    case 348: put(vm, 2, mathf_invpoissontail(a0, a1)); break;

    // ---- beta, F, t and binomial ----
    case 257: put(vm, 3, mathf_ibeta(a0, a1, a2)); break;
    case 267: put(vm, 3, mathf_ibetatail(a0, a1, a2)); break;
    case 262: put(vm, 3, mathf_invibeta(a0, a1, a2)); break;
    case 268: put(vm, 3, mathf_invibetatail(a0, a1, a2)); break;
    case 220: put(vm, 3, mathf_betaden(a0, a1, a2)); break;
    case 258: put(vm, 3, f_screened(mathf_ftail, a0, a1, a2)); break;
    case 259: put(vm, 3, f_screened(mathf_f, a0, a1, a2)); break;
    case 263: put(vm, 3, mathf_invftail(a0, a1, a2)); break;
    case 264: put(vm, 3, mathf_invf(a0, a1, a2)); break;
    case 222: put(vm, 3, mathf_fden(a0, a1, a2)); break;
    case 16: put(vm, 2, mathf_tprob(a1, a0)); break;
    case 261: put(vm, 2, mathf_ttail(a1, a0)); break;
    case 266: put(vm, 2, mathf_invttail(a1, a0)); break;
    case 17: put(vm, 2, mathf_invt(a1, a0)); break;
    case 243: put(vm, 2, mathf_tden(a0, a1)); break;
    case 269: put(vm, 3, mathf_binomial(mathf_floor(a0), mathf_floor(a1), a2)); break;
    case 260: put(vm, 3, mathf_binomialtail(mathf_floor(a0), mathf_floor(a1), a2)); break;
    case 265: put(vm, 3, mathf_invbinomialtail(a0, a1, a2)); break;
    case 270: put(vm, 3, invbinomial_by_version(a0, a1, a2)); break;
    case 349: put(vm, 3, mathf_binomialp(a0, a1, a2)); break;
    case 350: put(vm, 3, mathf_nbinomial(a0, a1, a2)); break;
    case 351: put(vm, 3, mathf_nbinomialtail(a0, a1, a2)); break;
    case 352: put(vm, 3, mathf_nbinomialp(a0, a1, a2)); break;
    case 353: put(vm, 3, mathf_invnbinomial(a0, a1, a2)); break;
    case 354: put(vm, 3, mathf_invnbinomialtail(a0, a1, a2)); break;
    case 355: put(vm, 4, mathf_hypergeometric(a0, a1, a2, a3)); break;
    case 356: put(vm, 4, mathf_hypergeometricp(a0, a1, a2, a3)); break;

    // ---- noncentral chi-squared, beta and F ----
    case 99: put(vm, 3, mathf_nchi2(a0, a1, a2)); break;
    case 280: put(vm, 3, mathf_invnchi2(a0, a1, a2)); break;
    case 281: put(vm, 3, mathf_npnchi2(a0, a1, a2)); break;
    case 224: put(vm, 4, mathf_nibeta(a0, a1, a2, a3)); break;
    case 223: put(vm, 4, mathf_nbetaden(a0, a1, a2, a3)); break;
    case 271: put(vm, 4, mathf_invnibeta(a0, a1, a2, a3)); break;
    case 227: put(vm, 4, mathf_nftail(a0, a1, a2, a3)); break;
    case 226: put(vm, 4, mathf_nfden(a0, a1, a2, a3)); break;
    case 272: put(vm, 4, mathf_invnftail(a0, a1, a2, a3)); break;

    // ---- studentized range and Dunnett ----
    case 368: put(vm, 4, mathf_srange(a0, a1, a2, a3)); break;
    case 369: put(vm, 4, mathf_invsrange(a0, a1, a2, a3)); break;
    case 370: put(vm, 3, mathf_srange(a0, 1, a1, a2)); break;
    case 371: put(vm, 3, mathf_invsrange(a0, 1, a1, a2)); break;
    case 372: put(vm, 3, mathf_dunnettprob(a0, a1, a2)); break;
    case 373: put(vm, 3, mathf_invdunnettprob(a0, a1, a2)); break;

    // ---- the older functions kept for version control ----
    case 14: put(vm, 2, mathf_chi2tail_old(a1, a0)); break;
    case 187: put(vm, 2, mathf_chi2_old(a1, a0)); break;
    case 15: put(vm, 2, mathf_gammap_old(a0, a1)); break;
    case 102: put(vm, 2, mathf_invgammap_old(a0, a1)); break;
    case 188: put(vm, 2, mathf_invchi2_old(a0, a1)); break;
    case 193: put(vm, 2, mathf_invchi2tail_old(a0, a1)); break;
    case 104: put(vm, 2, mathf_invchi(a0, a1)); break;
    case 80: put(vm, 3, f_screened(mathf_ftail_old, a0, a1, a2)); break;
    case 191: put(vm, 3, f_screened(mathf_f_old, a0, a1, a2)); break;
    case 81: put(vm, 3, mathf_ibeta_old(a0, a1, a2)); break;
    case 82: put(vm, 3, mathf_binomial_old(mathf_trunc(a0), mathf_trunc(a1), a2)); break;
    case 83: put(vm, 3, mathf_invbinomial_old(a0, a1, a2)); break;
    case 101: put(vm, 3, mathf_invftail_old(a0, a1, a2)); break;
    case 192: put(vm, 3, mathf_invf_old(a0, a1, a2)); break;
    case 189: put(vm, 2, mathf_ttail_old(a1, a0)); break;
    case 190: put(vm, 2, mathf_invttail_old(a1, a0)); break;
    case 221: put(vm, 3, mathf_invibeta_old(a0, a1, a2)); break;
    case 100: put(vm, 3, mathf_invnchi2_old(a0, a1, a2)); break;
    case 103: put(vm, 3, mathf_npnchi2_old(a0, a1, a2)); break;
    case 225: put(vm, 4, mathf_invnibeta_old(a0, a1, a2, a3)); break;
    case 228: put(vm, 4, mathf_invnftail_old(a0, a1, a2, a3)); break;
    default: return EXPR_OP_UNKNOWN;
    }
    return EXPR_OP_DONE;
}

int expr_ops_math(expr_vm* vm, int op, const int16_t** pc)
{
    return ops_math(vm, op, pc);
}
