// The scalar element built-ins over the apply engines: the distribution
// functions, rounding and remainders, atan2(), comb(), digamma() and
// trigamma(). Each names itself for tracebacks and hands its routine, the
// expression language's own, to an engine; a few need a short adapter.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_apply.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_run.h"

// The element loops below are the hot ones: vector instructions for them
// (strict IEEE arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

namespace {

// Exposes the expression language's scalar math to Vima as element built-ins. An entry registers
// its traceback name with vb_enter() and then hands a routine to the engine for its argument
// count, so the element work happens inside the engine's callback. The el_ adapters sit between
// the two where argument order, a fixed argument, the version in force or the handling of missing
// values needs settling. Rounding and the normal functions also supply a loop over a block of
// values, which must agree with their element routine. The last three entries choose their routine
// by argument count in variable_count().
inline bool miss(double x) { return x >= MISSING_DOT; }

// The built-in takes the degrees of freedom first and the kernel routine takes f first, so the
// arguments are reordered here. A missing code in any of them gives plain ".", not the code that
// came in.
double el_F(double df1, double df2, double f)
{
    return miss(df1) || miss(df2) || miss(f) ? MISSING_DOT : mathf_f(f, df1, df2);
}
double el_Ftail(double df1, double df2, double f)
{
    return miss(df1) || miss(df2) || miss(f) ? MISSING_DOT : mathf_ftail(f, df1, df2);
}
// The routine is picked per element from the version in force: 1000 and above use the current
// inverse, lower ones the old one, so results under an older version stay as that routine gives
// them.
double el_invbinomial(double n, double k, double p)
{
    return g_vmrun.version >= 1000 ? mathf_invbinomial(n, k, p) : mathf_invbinomial_old(n, k, p);
}
// The built-in passes the degrees of freedom first, the kernel routine takes them last. Missing
// values are left to the kernel routine here, unlike in el_F().
double el_invttail(double df, double p) { return mathf_invttail(p, df); }
double el_ttail(double df, double t) { return mathf_ttail(t, df); }
// The studentized range with its second argument fixed at 1, so tukeyprob(k, df, q) equals
// srangeprob(k, 1, df, q).
double el_tukeyprob(double k, double df, double q) { return mathf_srange(k, 1.0, df, q); }
double el_invtukeyprob(double k, double df, double p) { return mathf_invsrange(k, 1.0, df, p); }

// Truncation toward zero; missing values kept.
double el_trunc(double x)
{
    if (miss(x)) return x;
    const double f = std::floor(x);
    // Floor already truncates values from zero up and whole numbers; other negatives are one too
    // low. For -2.5 the floor is -3 and the result -2, while -3 stays -3.
    return f >= 0.0 || x == f ? f : f + 1.0;
}
// Rounding to single precision; missing codes kept, too large values ".".
double el_floatround(double x)
{
    float f;
    mathf_double_to_float(x, &f);
    // The trip through float is what rounds: the value comes back as a double holding only what
    // single precision can represent.
    return mathf_float_to_double(f);
}
double el_floor(double x) { return miss(x) ? x : std::floor(x); }
double el_ceil(double x) { return miss(x) ? x : mathf_ceil(x); }

// The rounding rules again as selects the compiler can vectorise: the same
// values as el_trunc, el_floor and el_ceil for every input (mathf_ceil's
// steps included), written without branches.
inline double floor_sel(double x) { return miss(x) ? x : std::floor(x); }
// The truncation is worked out even for a missing x and dropped by the final select. That
// unconditional arithmetic is what leaves the loop without branches, so an early return must not
// be put back.
inline double trunc_sel(double x)
{
    const double f = std::floor(x);
    const double t = f >= 0.0 || x == f ? f : f + 1.0;
    return miss(x) ? x : t;
}
inline double ceil_sel(double x)
{
    const double f0 = std::floor(x);
    // This first step truncates toward zero. For -2.5, f0 is -3 and f becomes -2, which is already
    // the ceiling.
    const double f = f0 < 0 && x != f0 ? f0 + 1 : f0;
    // Only a positive x with a fraction still needs one more: 2.5 has f = 2 and gives 3, while 2
    // and -2.5 keep f.
    const double c = x == f || x <= 0 ? f : f + 1;
    return miss(x) ? x : c;
}

// One loop per routine, built for several instruction sets; the wider
// vectors do the same operations on each element.
#define VB_ELEMENT_LOOP(name, fn)                                                  \
    __attribute__((target_clones("avx512f", "avx2", "sse4.1", "default"))) void name( \
        const double* in, double* out, int64_t n)                                 \
    {                                                                              \
        for (int64_t k = 0; k < n; ++k) out[k] = fn(in[k]);                        \
    }
// The target_clones attribute has the program choose a clone for the processor it runs on. A rule
// changed in one of these selects must be changed in its el_ counterpart too, since the entry
// passes both to the engine.
VB_ELEMENT_LOOP(floor_loop, floor_sel)
VB_ELEMENT_LOOP(trunc_loop, trunc_sel)
VB_ELEMENT_LOOP(ceil_loop, ceil_sel)

// The cumulative normal has a block form of its own; the other
// distribution routines do not vectorise, and their loops only spare the
// per-row work of the general engine.
void normal_loop(const double* in, double* out, int64_t n) { mathf_normal_block(in, out, n); }
// Calls the same routine that the entry passes as its element function, so the block route and the
// element route cannot differ.
void invnormal_loop(const double* in, double* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) out[k] = mathf_invnormal(in[k]);
}
void lnnormal_loop(const double* in, double* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) out[k] = mathf_lnnormal(in[k]);
}
double el_round1(double x) { return mathf_round(x, 1.0); }
// x modulo y in [0, y).
double el_mod(double x, double y)
{
    // A zero or negative modulus gives ".", as does a missing argument, whatever its code.
    if (miss(x) || miss(y) || y <= 0.0) return MISSING_DOT;
    const double r = x - y * std::floor(x / y);
    // For x = -7 and y = 3 the floor of the quotient is -3, so r is -7 + 9 = 2. Rounding in x / y
    // can carry the quotient up to the next whole number and leave r slightly below zero; adding y
    // brings it back.
    return r < 0.0 ? r + y : r;
}

constexpr double SQRT_2PI = 2.5066282746310007;

double el_normalden1(double z) { return miss(z) ? MISSING_DOT : mathf_exp(-0.5 * z * z) / SQRT_2PI; }
// The first argument is used as it stands, already standardised: z is not divided by s, only the
// density is. With z = 0 and s = 2 the result is 0.3989 / 2, about 0.1995.
double el_normalden2(double z, double s)
{
    const double d = el_normalden1(z);
    // A missing z arrives here as a missing d, so testing d covers it.
    return miss(d) || miss(s) || s <= 0.0 ? MISSING_DOT : d / s;
}
double el_lnnormalden1(double z) { return miss(z) ? MISSING_DOT : mathf_lnnormalden(z); }
double el_lnnormalden2(double z, double s)
{
    const double l = el_lnnormalden1(z);
    // The logarithm of the quotient in el_normalden2() becomes a difference. The test on s comes
    // first, so mathf_ln() is not reached with a zero or negative s.
    return miss(l) || miss(s) || s <= 0.0 ? MISSING_DOT : l - mathf_ln(s);
}

// The entries with one to three arguments.
void variable_count(int nargs, const char* tbname, vb_fn1 f1, vb_fn2 f2, vb_fn3 f3)
{
    // The name is set before the count is checked, so that an argument-count error is also
    // reported under it.
    vb_enter(tbname);
    if (nargs == 1) return vb_apply_unary(f1);
    if (nargs == 2) return vb_apply_binary(f2);
    if (nargs == 3 && f3) return vb_apply_ternary(f3);
    vm_set_error(VM_E_ARGS);
}

}  // namespace

// The parameter is unnamed because the arity is fixed by the engine chosen; the count passed in is
// not looked at. The other entries with an unnamed int work the same way.
void vb_el_betaden(int)
{
    vb_enter("betaden()");
    vb_apply_ternary(mathf_betaden);
}

void vb_el_Binomial(int)
{
    vb_enter("Binomial()");
    // The same routine and flag as binomialtail(): the two built-ins return identical values and
    // differ only in the name shown in a traceback.
    vb_apply_ternary(mathf_binomialtail, nullptr, VB_APPLY_PARTS);
}

void vb_el_binomialtail(int)
{
    vb_enter("binomialtail()");
    vb_apply_ternary(mathf_binomialtail, nullptr, VB_APPLY_PARTS);
}

void vb_el_binomial(int)
{
    vb_enter("binomial()");
    vb_apply_ternary(mathf_binomial, nullptr, VB_APPLY_PARTS);
}

void vb_el_binormal(int)
{
    vb_enter("binormal()");
    vb_apply_ternary(mathf_binormal);
}

void vb_el_chi2(int)
{
    vb_enter("chi2()");
    // The _rev engine takes its flag as second argument, whereas the plain binary and ternary
    // engines have a pointer before it, passed as nullptr in this code.
    vb_apply_binary_rev(mathf_chi2, VB_APPLY_PARTS);
}

void vb_el_chi2tail(int)
{
    vb_enter("chi2tail()");
    vb_apply_binary_rev(mathf_chi2tail, VB_APPLY_PARTS);
}

void vb_el_dgammapda(int)
{
    vb_enter("dgammapda()");
    vb_apply_binary(mathf_dgammapda);
}

void vb_el_dgammapdx(int)
{
    vb_enter("dgammapdx()");
    vb_apply_binary(mathf_dgammapdx);
}

void vb_el_dgammapdada(int)
{
    vb_enter("dgammapdada()");
    vb_apply_binary(mathf_dgammapdada);
}

void vb_el_dgammapdadx(int)
{
    vb_enter("dgammapdadx()");
    vb_apply_binary(mathf_dgammapdadx);
}

void vb_el_dgammapdxdx(int)
{
    vb_enter("dgammapdxdx()");
    vb_apply_binary(mathf_dgammapdxdx);
}

void vb_el_F(int)
{
    vb_enter("F()");
    vb_apply_ternary(el_F, nullptr, VB_APPLY_PARTS);
}

void vb_el_Fden(int)
{
    vb_enter("Fden()");
    vb_apply_ternary(mathf_fden);
}

void vb_el_Ftail(int)
{
    vb_enter("Ftail()");
    vb_apply_ternary(el_Ftail, nullptr, VB_APPLY_PARTS);
}

void vb_el_gammaden(int)
{
    vb_enter("gammaden()");
    vb_apply_quaternary(mathf_gammaden);
}

void vb_el_gammap(int)
{
    vb_enter("gammap()");
    vb_apply_binary(mathf_gammap, nullptr, VB_APPLY_PARTS);
}

void vb_el_gammaptail(int)
{
    vb_enter("gammaptail()");
    vb_apply_binary(mathf_gammaptail, nullptr, VB_APPLY_PARTS);
}

void vb_el_ibeta(int)
{
    vb_enter("ibeta()");
    vb_apply_ternary(mathf_ibeta, nullptr, VB_APPLY_PARTS);
}

void vb_el_ibetatail(int)
{
    vb_enter("ibetatail()");
    vb_apply_ternary(mathf_ibetatail, nullptr, VB_APPLY_PARTS);
}

void vb_el_invbinomial(int)
{
    vb_enter("invbinomial()");
    vb_apply_ternary(el_invbinomial);
}

void vb_el_invbinomialtail(int)
{
    vb_enter("invbinomialtail()");
    vb_apply_ternary(mathf_invbinomialtail);
}

void vb_el_invchi2(int)
{
    vb_enter("invchi2()");
    vb_apply_binary(mathf_invchi2);
}

void vb_el_invchi2tail(int)
{
    vb_enter("invchi2tail()");
    vb_apply_binary(mathf_invchi2tail);
}

void vb_el_invF(int)
{
    vb_enter("invF()");
    vb_apply_ternary(mathf_invf);
}

void vb_el_invFtail(int)
{
    vb_enter("invFtail()");
    vb_apply_ternary(mathf_invftail);
}

void vb_el_invgammap(int)
{
    vb_enter("invgammap()");
    vb_apply_binary(mathf_invgammap);
}

void vb_el_invgammaptail(int)
{
    vb_enter("invgammaptail()");
    vb_apply_binary(mathf_invgammaptail);
}

void vb_el_invibeta(int)
{
    vb_enter("invibeta()");
    vb_apply_ternary(mathf_invibeta);
}

void vb_el_invibetatail(int)
{
    vb_enter("invibetatail()");
    vb_apply_ternary(mathf_invibetatail);
}

void vb_el_invnchi2(int)
{
    vb_enter("invnchi2()");
    vb_apply_ternary(mathf_invnchi2);
}

void vb_el_invnFtail(int)
{
    vb_enter("invnFtail()");
    vb_apply_quaternary(mathf_invnftail);
}

void vb_el_invnibeta(int)
{
    vb_enter("invnibeta()");
    vb_apply_quaternary(mathf_invnibeta);
}

void vb_el_invnormal(int)
{
    vb_enter("invnormal()");
    // The engine gets the element routine and the block loop together, so the two must give the
    // same value for any input.
    vb_apply_unary_loop(mathf_invnormal, invnormal_loop);
}

void vb_el_invttail(int)
{
    vb_enter("invttail()");
    vb_apply_binary(el_invttail);
}

void vb_el_lnnormal(int)
{
    vb_enter("lnnormal()");
    vb_apply_unary_loop(mathf_lnnormal, lnnormal_loop);
}

void vb_el_nbetaden(int)
{
    vb_enter("nbetaden()");
    vb_apply_quaternary(mathf_nbetaden);
}

void vb_el_nchi2(int)
{
    vb_enter("nchi2()");
    vb_apply_ternary(mathf_nchi2);
}

void vb_el_nFden(int)
{
    vb_enter("nFden()");
    vb_apply_quaternary(mathf_nfden);
}

void vb_el_nFtail(int)
{
    vb_enter("nFtail()");
    vb_apply_quaternary(mathf_nftail);
}

void vb_el_nibeta(int)
{
    vb_enter("nibeta()");
    vb_apply_quaternary(mathf_nibeta);
}

void vb_el_normal(int)
{
    vb_enter("normal()");
    vb_apply_unary_loop(mathf_normal, normal_loop);
}

void vb_el_npnchi2(int)
{
    vb_enter("npnchi2()");
    vb_apply_ternary(mathf_npnchi2);
}

void vb_el_tden(int)
{
    vb_enter("tden()");
    vb_apply_binary(mathf_tden);
}

void vb_el_ttail(int)
{
    vb_enter("ttail()");
    vb_apply_binary(el_ttail, nullptr, VB_APPLY_PARTS);
}

void vb_el_atan2(int)
{
    vb_enter("atan2()");
    vb_apply_binary_rev(mathf_atan2);
}

void vb_el_trunc(int)
{
    vb_enter("trunc()");
    // The branching form is the element routine and trunc_loop the vectorised one; floor() and
    // ceil() are paired in the same way.
    vb_apply_unary_loop(el_trunc, trunc_loop);
}

void vb_el_floatround(int)
{
    vb_enter("floatround()");
    vb_apply_unary(el_floatround);
}

void vb_el_floor(int)
{
    vb_enter("floor()");
    vb_apply_unary_loop(el_floor, floor_loop);
}

void vb_el_ceil(int)
{
    vb_enter("ceil()");
    vb_apply_unary_loop(el_ceil, ceil_loop);
}

void vb_el_mod(int)
{
    vb_enter("mod()");
    vb_apply_binary(el_mod);
}

void vb_el_comb(int)
{
    vb_enter("comb()");
    vb_apply_binary(mathf_comb);
}

void vb_el_digamma(int)
{
    vb_enter("digamma()");
    vb_apply_unary(mathf_digamma);
}

void vb_el_trigamma(int)
{
    vb_enter("trigamma()");
    vb_apply_unary(mathf_trigamma);
}

void vb_el_srangeprob(int)
{
    vb_enter("srangeprob()");
    // The general form with all four arguments passed straight through; tukeyprob() is this with
    // the second one held at 1.
    vb_apply_quaternary(mathf_srange);
}

void vb_el_invsrangeprob(int)
{
    vb_enter("invsrangeprob()");
    vb_apply_quaternary(mathf_invsrange);
}

void vb_el_dunnettprob(int)
{
    vb_enter("dunnettprob()");
    vb_apply_ternary(mathf_dunnettprob);
}

void vb_el_invdunnettprob(int)
{
    vb_enter("invdunnettprob()");
    vb_apply_ternary(mathf_invdunnettprob);
}

void vb_el_tukeyprob(int)
{
    vb_enter("tukeyprob()");
    vb_apply_ternary(el_tukeyprob);
}

void vb_el_invtukeyprob(int)
{
    vb_enter("invtukeyprob()");
    vb_apply_ternary(el_invtukeyprob);
}

void vb_el_lnnormalden(int nargs)
{
    // The three-argument form goes directly to the kernel routine, so the checks for missing
    // values and a positive s made in the shorter forms do not apply to it.
    variable_count(nargs, "lnnormalden()", el_lnnormalden1, el_lnnormalden2, mathf_lnnormalden3);
}
void vb_el_normalden(int nargs)
{
    variable_count(nargs, "normalden()", el_normalden1, el_normalden2, mathf_normalden3);
}
// round(x) is round(x, 1) through el_round1(). The nullptr makes a third argument an error.
void vb_el_round(int nargs) { variable_count(nargs, "round()", el_round1, mathf_round, nullptr); }
