// The Poisson, binomial, negative binomial and hypergeometric probability,
// distribution, tail and inverse built-ins: the expression language's own
// functions applied element by element over r-conformable parameter
// matrices, with the family named in the message of a nonconformity.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/math/dist.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "vima/builtins/vb_apply.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"

namespace {

constexpr const char* NC_POISSON = "Poisson parameter matrices nonconform\n";
constexpr const char* NC_BINOMIAL = "binomial parameter matrices nonconform\n";
constexpr const char* NC_NBINOMIAL = "negative binomial parameter matrices nonconform\n";

// The hypergeometric built-ins take whole numbers: each argument is floored.
double hyper_floor(double x) { return is_missing(x) ? x : std::floor(x); }
double el_hypergeometric(double N, double K, double n, double k)
{
    return mathf_hypergeometric(hyper_floor(N), hyper_floor(K), hyper_floor(n), hyper_floor(k));
}
double el_hypergeometricp(double N, double K, double n, double k)
{
    return mathf_hypergeometricp(hyper_floor(N), hyper_floor(K), hyper_floor(n), hyper_floor(k));
}

}  // namespace

void vb_poissonp(int)
{
    vb_enter("poissonp()");
    vb_apply_binary(mathf_poissonp, NC_POISSON);
}

void vb_poisson(int)
{
    vb_enter("poisson()");
    vb_apply_binary(mathf_poisson, NC_POISSON);
}

void vb_poissontail(int)
{
    vb_enter("poissontail()");
    vb_apply_binary(mathf_poissontail, NC_POISSON);
}

void vb_invpoisson(int)
{
    vb_enter("invpoisson()");
    vb_apply_binary(mathf_invpoisson, NC_POISSON);
}

void vb_invpoissontail(int)
{
    vb_enter("invpoissontail()");
    vb_apply_binary(mathf_invpoissontail, NC_POISSON);
}

void vb_binomialp(int)
{
    vb_enter("binomialp()");
    vb_apply_ternary(mathf_binomialp, NC_BINOMIAL);
}

void vb_nbinomialp(int)
{
    vb_enter("nbinomialp()");
    vb_apply_ternary(mathf_nbinomialp, NC_NBINOMIAL);
}

void vb_nbinomial(int)
{
    vb_enter("nbinomial()");
    vb_apply_ternary(mathf_nbinomial, NC_NBINOMIAL);
}

void vb_nbinomialtail(int)
{
    vb_enter("nbinomialtail()");
    vb_apply_ternary(mathf_nbinomialtail, NC_NBINOMIAL);
}

void vb_invnbinomial(int)
{
    vb_enter("invnbinomial()");
    vb_apply_ternary(mathf_invnbinomial, NC_NBINOMIAL);
}

void vb_invnbinomialtail(int)
{
    vb_enter("invnbinomialtail()");
    vb_apply_ternary(mathf_invnbinomialtail, NC_NBINOMIAL);
}

void vb_hypergeometric(int)
{
    vb_enter("hypergeometric()");
    vb_apply_quaternary(el_hypergeometric, "hypergeometric(n,m,k,x) matrices nonconform\n");
}

void vb_hypergeometricp(int)
{
    vb_enter("hypergeometricp()");
    vb_apply_quaternary(el_hypergeometricp, "hypergeometricp(n,m,k,x) matrices nonconform\n");
}
