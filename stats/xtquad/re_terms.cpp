// Per-observation log terms of the random-intercept families and the data
// helpers shared by the panel integrand and the panel likelihoods.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "stats/xtquad/re_model.h"

namespace {

// Turns one observation into its log likelihood at an index z, with the derivatives that
// integration and maximization need. re_data_load copies the current dataset's range into re_data,
// re_linear_predictor refreshes xb and q for a coefficient vector, and panel_end cuts the range
// into runs of equal pid. re_obs_terms then evaluates one observation of that loaded data, using
// re_exp and probit_mills for the tails and intreg_r_terms for interval outcomes. The arrays are
// indexed by observation number, so data must be loaded before the other functions that take
// re_data are called.
const double TWO_PI = 6.283185307179586;
const double SQRT_2PI = 2.5066282746310002;
const double MILLS_SWITCH = -30;  // probit_mills uses its series below this q z

double phi_of(double r) { return std::exp(-r * r / 2) / SQRT_2PI; }

// Interval-censored terms through r1 and r2: G[i] = d ell / d r_i,
// G2[i][j] the second derivatives; returns the value (missing when the
// probability is not positive).
double intreg_r_terms(const re_data& d, int64_t obs, double r1, double r2, double G[2], double G2[2][2],
                      int* point)
{
    const int cls = (int)d.cens[(size_t)obs];
    *point = 0;
    G[0] = G[1] = 0;
    G2[0][0] = G2[0][1] = G2[1][0] = G2[1][1] = 0;
    // Code 1 is an exact value read through r1, code 2 uses only the upper bound r2, code 3 only
    // the lower bound r1, and other codes are two-sided intervals. Entries left at zero make an
    // unused finite bound drop out of the caller's sums.
    switch (cls) {
    case 1:
        *point = 1;
        G[0] = -r1;
        G2[0][0] = -1;
        return -(std::log(TWO_PI) + r1 * r1) / 2;  // ln s is added by the caller
    case 2: {
        const double m = probit_mills(1, r2);
        G[1] = m;
        G2[1][1] = -m * (m + r2);
        return mathf_lnnormal(r2);
    }
    case 3: {
        const double m = probit_mills(-1, r1);
        G[0] = m;
        G2[0][0] = -m * (m + r1);
        return mathf_lnnormal(-r1);
    }
    default: {
        const double D = mathf_normal(r2) - mathf_normal(r1);
        // The negated test also catches NaN, besides equal or reversed bounds, before the
        // divisions and the log. With r1 = -1 and r2 = 1, D is 0.6827, G is {-0.3544, 0.3544}, the
        // diagonal of G2 is -0.4800 and the cross term 0.1256.
        if (!(D > 0)) return MISSING_DOT;
        const double p1 = phi_of(r1), p2 = phi_of(r2);
        G[0] = -p1 / D;
        G[1] = p2 / D;
        G2[0][0] = r1 * p1 / D - G[0] * G[0];
        G2[1][1] = -r2 * p2 / D - G[1] * G[1];
        G2[0][1] = G2[1][0] = -G[0] * G[1];
        return std::log(D);
    }
    }
}

}  // namespace

double re_exp(double x)
{
    if (x > RE_EXP_GUARD) return MISSING_DOT;
    if (x < -RE_EXP_GUARD) return 0;
    return std::exp(x);
}

double probit_mills(int q, double z)
{
    // This is the derivative of ln Phi(q z) in z. Far below the switch both the density and the
    // probability underflow, and the ratio would become 0/0.
    if (q * z >= MILLS_SWITCH) return q * phi_of(z) / mathf_normal(q * z);
    const double t = 1 / (z * z);
    // The sign comes from -z, so q is not needed: q = 1, z = -40 gives about 40.025 and q = -1, z
    // = 40 gives about -40.025.
    return -z / (1 - t * (1 - 3 * t * (1 - 5 * t * (1 - 7 * t * (1 - 9 * t)))));
}

double re_covariate(const re_data& d, int r, int64_t obs)
{
    // Column ncov stands for the constant, which has no stored column in x.
    if (r < d.ncov) return d.x[(size_t)obs * d.ncov + r];
    return 1;
}

void re_linear_predictor(re_data& d, const double* b, const std::vector<double>& offset)
{
    for (int64_t t = d.first; t <= d.last; t++) {
        double s = offset.empty() ? 0 : offset[(size_t)t];
        for (int j = 0; j < d.ncov; j++) s += d.x[(size_t)t * d.ncov + j] * b[j];
        if (d.cons) s += b[d.ncov];
        d.xb[(size_t)t] = s;
        d.q[(size_t)t] = d.y[(size_t)t] == 0 ? -1 : 1;
    }
}

int64_t panel_end(const re_data& d, int64_t first)
{
    // Only adjacent observations are compared, so a panel must be contiguous; a pid that returns
    // later starts a new panel.
    int64_t t = first;
    while (t < d.last && d.pid[(size_t)t + 1] == d.pid[(size_t)first]) t++;
    return t;
}

void re_obs_terms(const re_data& d, int64_t obs, double z, double sigma_e, double* l)
{
    // Slots are the value, d/dz, d2/dz2, d/ds, d2/ds2 and d2/dz ds, where s is sigma_e. Only
    // RE_INTREG fills the last three, so they stay zero elsewhere.
    for (int i = 0; i < 6; i++) l[i] = 0;
    const int q = d.q[(size_t)obs];
    switch (d.family) {
    case RE_LOGIT: {
        const double e = re_exp(-q * z);
        l[0] = std::log(1 / (1 + e));
        l[1] = q * e / (1 + e);
        l[2] = -e / ((1 + e) * (1 + e));
        return;
    }
    case RE_PROBIT: {
        const double lam = probit_mills(q, z);
        l[0] = mathf_lnnormal(q * z);
        l[1] = lam;
        l[2] = -lam * (lam + z);
        return;
    }
    case RE_CLOGLOG: {
        const double e = re_exp(z);
        // A zero outcome has log probability -exp(z), which equals its own first and second
        // derivatives.
        if (q < 0) {
            l[0] = l[1] = l[2] = -e;
            return;
        }
        const double G = std::exp(-e);
        const double one_g = -std::expm1(-e);  // 1 - G without cancellation
        // When e is 0 or too small to register, the probability of a nonzero outcome is 0 and its
        // log does not exist.
        if (!(one_g > 0)) {
            l[0] = MISSING_DOT;
            return;
        }
        const double a = e * G / one_g;
        l[0] = std::log(one_g);
        l[1] = a;
        l[2] = (e * G - e * e * G) / one_g - a * a;
        return;
    }
    case RE_POISSON: {
        const double y = d.y[(size_t)obs];
        const double e = re_exp(z);
        l[0] = y * z - e - mathf_lngamma(y + 1);
        l[1] = y - e;
        l[2] = -e;
        return;
    }
    case RE_INTREG: {
        const double s = sigma_e;
        const double r[2] = {(d.y[(size_t)obs] - z) / s, (d.y2[(size_t)obs] - z) / s};
        double G[2], G2[2][2];
        int point;
        const double v = intreg_r_terms(d, obs, r[0], r[1], G, G2, &point);
        if (is_missing(v) || !std::isfinite(v)) {
            l[0] = MISSING_DOT;
            return;
        }
        // Chain rule through r = (y - z) / s: dr/dz = -1/s, dr/ds = -r/s,
        // d2r/dz ds = 1/s^2, d2r/ds2 = 2r/s^2.
        double sz = 0, ss = 0, szz = 0, sss = 0, szs = 0;
        for (int i = 0; i < 2; i++) {
            sz += G[i] * (-1 / s);
            ss += G[i] * (-r[i] / s);
            sss += G[i] * 2 * r[i] / (s * s);
            szs += G[i] / (s * s);
            for (int j = 0; j < 2; j++) {
                szz += G2[i][j] / (s * s);
                sss += G2[i][j] * r[i] * r[j] / (s * s);
                szs += G2[i][j] * r[j] / (s * s);
            }
        }
        l[0] = v;
        // Only an exact value carries the density's 1/s factor. For y = 3, z = 1, s = 2, r is 1
        // and the final slots are -2.1121, 0.5, -0.25, 0, -0.5 and -0.5.
        if (point) {
            l[0] -= std::log(s);
            ss -= 1 / s;
            sss += 1 / (s * s);
        }
        l[1] = sz;
        l[2] = szz;
        l[3] = ss;
        l[4] = sss;
        l[5] = szs;
        return;
    }
    default:
        l[0] = MISSING_DOT;
    }
}

void re_data_load(re_data& d, const int32_t* vars, int nvars, int ndep, int64_t first, int64_t last, int pid,
                  int pw, int cens, int logf, int offset, std::vector<double>* offset_out)
{
    // Slot t holds observation t, so the arrays need last + 1 entries even when first is large.
    const size_t N = (size_t)last + 1;
    d.first = first;
    d.last = last;
    d.ncov = nvars - ndep;
    // The caller must set d.cons before loading, because k counts the constant.
    d.k = d.ncov + (d.cons ? 1 : 0);
    d.xb.assign(N, 0.0);
    d.q.assign(N, 1);
    d.y.assign(N, 0.0);
    d.y2.assign(ndep > 1 ? N : 0, 0.0);
    d.cens.assign(cens ? N : 0, 0.0);
    d.pid.assign(N, 0.0);
    d.pw.assign(N, 1.0);
    d.logf.assign(logf ? N : 0, 0.0);
    d.x.assign(N * (size_t)(d.ncov > 0 ? d.ncov : 0), 0.0);
    // Without an offset variable the vector is emptied, which re_linear_predictor reads as an
    // offset of 0.
    if (offset_out) offset_out->assign(offset ? N : 0, 0.0);
    dataset* ds = ds_current;
    for (int64_t t = first; t <= last; t++) {
        const size_t i = (size_t)t;
        d.y[i] = ds_get_num(t, ds, vars[0]);
        d.q[i] = d.y[i] == 0 ? -1 : 1;
        if (ndep > 1) d.y2[i] = ds_get_num(t, ds, vars[1]);
        if (cens) d.cens[i] = ds_get_num(t, ds, cens);
        d.pid[i] = ds_get_num(t, ds, pid);
        if (pw) d.pw[i] = ds_get_num(t, ds, pw);
        if (logf) d.logf[i] = ds_get_num(t, ds, logf);
        if (offset && offset_out) (*offset_out)[i] = ds_get_num(t, ds, offset);
        for (int j = 0; j < d.ncov; j++) d.x[i * d.ncov + j] = ds_get_num(t, ds, vars[ndep + j]);
    }
}
