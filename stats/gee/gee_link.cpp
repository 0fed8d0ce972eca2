// GEE names, links and variances: the codes of the model's texts, the mean,
// derivative and score factor of each link, and the family variances.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "stats/gee/gee.h"

namespace {

struct code_name {
    const char* name;
    int code;
};

const code_name kLinks[] = {
    {"log", GEE_LINK_LOG},         {"logit", GEE_LINK_LOGIT},   {"recip", GEE_LINK_RECIP},
    {"probit", GEE_LINK_PROBIT},   {"cloglog", GEE_LINK_CLOGLOG}, {"nbinom", GEE_LINK_NBINOM},
    {"power", GEE_LINK_POWER},     {"opower", GEE_LINK_OPOWER},
};
const code_name kFamilies[] = {
    {"poiss", GEE_FAM_POISS}, {"binom", GEE_FAM_BINOM},   {"gamma", GEE_FAM_GAMMA},
    {"gauss", GEE_FAM_GAUSS}, {"nbinom", GEE_FAM_NBINOM}, {"igauss", GEE_FAM_IGAUSS},
};
const code_name kCorrs[] = {
    {"indep", GEE_CORR_INDEP}, {"exchan", GEE_CORR_EXCHAN}, {"statm", GEE_CORR_STATM},
    {"arm", GEE_CORR_ARM},     {"nonst", GEE_CORR_NONST},   {"unstr", GEE_CORR_UNSTR},
    {"fixed", GEE_CORR_FIXED},
};

template <size_t N>
int lookup(const code_name (&table)[N], const char* name, int otherwise)
{
    for (const code_name& c : table)
        if (std::strcmp(c.name, name) == 0) return c.code;
    return otherwise;
}

constexpr double kPowerZero = 1e-15;  // a power this small is the log (or logit) limit

bool bad(double x)
{
    return is_missing(x) || !std::isfinite(x);
}

// The variance function v* of the score factor c = D / v*.
double score_variance(int family, double mu, double N, double alpha)
{
    switch (family) {
    case GEE_FAM_POISS: return mu;
    case GEE_FAM_GAMMA: return mu * mu;
    case GEE_FAM_IGAUSS: return mu * mu * mu;
    case GEE_FAM_BINOM: return mu * (1 - mu / N);
    case GEE_FAM_NBINOM: return mu * (1 + alpha * mu);
    default: return 1;
    }
}

}  // namespace

int gee_link_code(const char* name)
{
    return lookup(kLinks, name, GEE_LINK_IDENTITY);
}

int gee_family_code(const char* name)
{
    return lookup(kFamilies, name, 0);
}

int gee_corr_code(const char* name)
{
    return lookup(kCorrs, name, 0);
}

double gee_variance(int family, double mu, double N, double alpha)
{
    switch (family) {
    case GEE_FAM_POISS: return mu;
    case GEE_FAM_BINOM: {
        const double p = (mu / N) * (1 - mu / N);
        return N * (p > 1e-24 ? p : 1e-24);
    }
    case GEE_FAM_GAMMA: return mu * mu;
    case GEE_FAM_IGAUSS: return mu * mu * mu;
    case GEE_FAM_NBINOM: return mu * (1 + mu / alpha);
    default: return 1;
    }
}

bool gee_link(int link, int family, double eta, double N, double alpha, double power, double* mu,
              double* D, double* c)
{
    double m = 0, d = 0, cf = 0;
    bool by_family = false;
    int l = link;
    if (l == GEE_LINK_POWER && std::fabs(power) <= kPowerZero) l = GEE_LINK_LOG;
    if (l == GEE_LINK_OPOWER && std::fabs(power) <= kPowerZero) l = GEE_LINK_LOGIT;
    switch (l) {
    case GEE_LINK_IDENTITY:
        *mu = eta;
        *D = 1;
        *c = 1;
        return true;  // the identity link tests nothing
    case GEE_LINK_LOG:
        m = mathf_exp(eta);
        d = m;
        by_family = true;
        break;
    case GEE_LINK_LOGIT: {
        const double e = mathf_exp(eta);
        m = bad(e) ? MISSING_DOT : N * e / (1 + e);
        d = m * (1 - m / N);
        cf = 1;
        break;
    }
    case GEE_LINK_RECIP:
        m = 1 / eta;
        d = -m * m;
        by_family = true;
        if (bad(1 / m)) return false;
        break;
    case GEE_LINK_PROBIT: {
        const double P = mathf_normal(eta), phi = mathf_normalden(eta);
        m = N * P;
        d = N * phi;
        cf = phi / ((1 - P) * P);
        break;
    }
    case GEE_LINK_CLOGLOG: {
        // The mean carries the factor N; so does the derivative, which keeps
        // D = dmu/deta for every denominator.
        const double e = mathf_exp(eta);
        m = bad(e) ? MISSING_DOT : N * (1 - std::exp(-e));
        d = bad(e) ? MISSING_DOT : N * std::exp(eta - e);
        cf = N * e / m;
        break;
    }
    case GEE_LINK_NBINOM: {
        const double e = mathf_exp(eta);
        m = bad(e) ? MISSING_DOT : alpha * e / (1 - e);
        d = m / (1 - e);
        cf = 1;
        break;
    }
    case GEE_LINK_POWER:
        if (bad(eta)) return false;
        m = mathf_pow(eta, 1 / power);
        d = m / (power * eta);
        by_family = true;
        if (bad(m / N)) return false;
        break;
    case GEE_LINK_OPOWER: {
        const double q = mathf_pow(1 + power * eta, 1 / power);
        m = N * q / (1 + q);
        d = N * (q / (1 + power * eta)) / ((1 + q) * (1 + q));
        cf = (N / (1 + power * eta)) / ((1 + q) * N - q);
        if (bad(eta) || bad(m / N)) return false;
        break;
    }
    default: break;
    }
    if (by_family) cf = d / score_variance(family, m, N, alpha);
    if (bad(m) || bad(d) || bad(cf)) return false;
    *mu = m;
    *D = d;
    *c = cf;
    return true;
}
