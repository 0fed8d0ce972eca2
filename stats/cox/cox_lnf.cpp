// The Cox partial-likelihood evaluator: one forward walk over the event list
// keeps the risk-set sums S0 = sum r, S1 = sum r x and S2 = sum r x x'
// (r = w exp(eta)), adding entries and removing exits, and adds the term of
// each group of tied failures by the Breslow or Efron method. Removal by
// subtraction loses digits through cancellation, so the sums can carry a
// compensation term (the refine pass and the starting value use it).
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/estimation/ml.h"
#include "kernel/expr/mathf.h"
#include "stats/cox/cox.h"
#include "stats/logit/clogit.h"

namespace {

const double EXP_MAX = 709;  // exp() beyond this is taken as missing

// s += a, with the rounding error of the addition kept in c unless plain.
inline void acc(double& s, double& c, double a, bool plain)
{
    if (plain) {
        s += a;
        return;
    }
    const double o = s;
    s = o + a;
    if (std::fabs(o) >= std::fabs(a)) c += (o - s) + a;
    else c += (a - s) + o;
}

// The risk-set sums of one stratum; S2 as a k x k lower triangle.
struct risk_sums {
    int k = 0;
    bool plain = true;
    double s0 = 0, c0 = 0;
    std::vector<double> s1, c1, s2, c2;

    void init(int kk, bool pl)
    {
        k = kk;
        plain = pl;
        s1.assign((size_t)k, 0);
        c1.assign((size_t)k, 0);
        s2.assign((size_t)k * k, 0);
        c2.assign((size_t)k * k, 0);
    }
    void reset(bool deriv)
    {
        s0 = c0 = 0;
        if (!deriv) return;
        std::fill(s1.begin(), s1.end(), 0);
        std::fill(c1.begin(), c1.end(), 0);
        std::fill(s2.begin(), s2.end(), 0);
        std::fill(c2.begin(), c2.end(), 0);
    }
    // Adds r (negative to remove) at row x.
    void add(double r, const double* x, bool deriv)
    {
        acc(s0, c0, r, plain);
        if (!deriv) return;
        for (int i = 0; i < k; i++) {
            const double ri = r * x[i];
            if (ri == 0) continue;
            acc(s1[(size_t)i], c1[(size_t)i], ri, plain);
            double* row = s2.data() + (size_t)i * k;
            double* crow = c2.data() + (size_t)i * k;
            for (int j = 0; j <= i; j++) acc(row[j], crow[j], ri * x[j], plain);
        }
    }
    double S0() const { return s0 + c0; }
    double S1(int i) const { return s1[(size_t)i] + c1[(size_t)i]; }
    double S2(int i, int j) const { return s2[(size_t)i * k + j] + c2[(size_t)i * k + j]; }
};

// One evaluation's working state.
struct walk : cox_risk_list {
    cox_model* m;
    const double* b;
    bool deriv;
    int k;
    bool bad = false;          // a term was undefined: the value is missing
    double ll = 0;
    double* g;                 // gradient of minus the log likelihood
    std::vector<double> h;     // Hessian of minus the log likelihood, lower triangle k x k
    risk_sums s;
    std::vector<double> row, row2, sx;
    std::vector<double> eta, r;  // per observation, without time-varying covariates


    bool has_tvc() const { return m->n_tvc > 0; }

    // Row of observation i (0-based) with the texp value tx.
    void fill_row(int i, double tx, double* out) const
    {
        const int p = m->p, q = m->n_tvc;
        for (int j = 0; j < p; j++) out[j] = m->x[(size_t)i * p + j];
        for (int j = 0; j < q; j++) out[p + j] = m->z[(size_t)i * q + j] * tx;
        if (m->n_groups > 0) {
            for (int j = p + q; j < k; j++) out[j] = 0;
            out[p + q + m->group[(size_t)i] - 1] = 1;
        }
    }
    double eta_of(const double* x, int i) const
    {
        double e = m->offset.empty() ? 0.0 : m->offset[(size_t)i];
        for (int j = 0; j < k; j++) e += x[j] * b[j];
        return e;
    }
    double weight(int i) const { return m->w.empty() ? 1.0 : m->w[(size_t)i]; }
    double risk(double e, double wt)
    {
        if (e > EXP_MAX) {
            bad = true;
            return 0;
        }
        return wt * std::exp(e);
    }
    // Row, eta and relative risk of observation i at texp value tx.
    void obs(int i, double tx, double* x, double* e, double* rr)
    {
        fill_row(i, tx, x);
        if (!has_tvc() && !eta.empty()) {
            *e = eta[(size_t)i];
            *rr = r[(size_t)i];
            return;
        }
        *e = eta_of(x, i);
        *rr = risk(*e, weight(i));
    }
    double log_of(double v)
    {
        if (!(v > 0)) {
            bad = true;
            return 0;
        }
        return std::log(v);
    }
};

int stratum_of(const cox_model* m, int32_t rec)
{
    return m->stratum.empty() ? 0 : m->stratum[(size_t)std::abs(rec) - 1];
}

// Breslow term of a group of failures [a, e) with weight sum d.
void breslow(walk& W, int a, int e, double d, double tx)
{
    const int k = W.k;
    const double S0 = W.s.S0();
    W.ll -= d * W.log_of(S0);
    if (W.deriv && S0 > 0) {
        std::vector<double> q((size_t)k);
        for (int i = 0; i < k; i++) q[(size_t)i] = W.s.S1(i) / S0;
        for (int i = 0; i < k; i++) {
            W.g[i] -= W.sx[(size_t)i] - d * q[(size_t)i];
            for (int j = 0; j <= i; j++)
                W.h[(size_t)i * k + j] += d * (W.s.S2(i, j) / S0 - q[(size_t)i] * q[(size_t)j]);
        }
    }
    for (int f = a; f < e; f++) {
        const int i = -W.m->events[(size_t)f] - 1;
        double eta, rr;
        W.obs(i, tx, W.row2.data(), &eta, &rr);
        W.s.add(-rr, W.row2.data(), W.deriv);
    }
}

// Efron term of a group of n_d failures [a, e) with weight sum d: the risk
// set loses an equal share of the group's risk at each of n_d steps.
int efron(walk& W, int a, int e, double d, double tx)
{
    const int k = W.k;
    const int nd = e - a;
    const double wbar = d / nd;
    const bool plain = W.s.plain;
    double D0 = 0, C0 = 0;
    std::vector<double> D1((size_t)k, 0), C1((size_t)k, 0), D2, C2;
    if (W.deriv) {
        D2.assign((size_t)k * k, 0);
        C2.assign((size_t)k * k, 0);
    }
    for (int f = a; f < e; f++) {
        int rc = poll_step_inner();
        if (rc) return rc;
        const int i = -W.m->events[(size_t)f] - 1;
        double eta, rr;
        W.obs(i, tx, W.row2.data(), &eta, &rr);
        const double c = rr / nd;
        acc(D0, C0, -c, plain);
        if (!W.deriv) continue;
        for (int u = 0; u < k; u++) {
            const double cu = c * W.row2[(size_t)u];
            acc(D1[(size_t)u], C1[(size_t)u], -cu, plain);
            for (int v = 0; v <= u; v++)
                acc(D2[(size_t)u * k + v], C2[(size_t)u * k + v], -cu * W.row2[(size_t)v], plain);
        }
    }
    D0 += C0;
    for (int u = 0; u < k; u++) D1[(size_t)u] += C1[(size_t)u];
    for (size_t u = 0; u < D2.size(); u++) D2[u] += C2[u];
    std::vector<double> F((size_t)k);
    for (int r = 0; r < nd; r++) {
        const double S0 = W.s.S0();
        W.ll -= wbar * W.log_of(S0);
        if (W.deriv && S0 > 0) {
            for (int i = 0; i < k; i++) F[(size_t)i] = W.s.S1(i) / S0;
            for (int i = 0; i < k; i++) {
                W.g[i] -= W.sx[(size_t)i] / nd - wbar * F[(size_t)i];
                for (int j = 0; j <= i; j++)
                    W.h[(size_t)i * k + j] -= wbar * (F[(size_t)i] * F[(size_t)j] - W.s.S2(i, j) / S0);
            }
        }
        // Step the sums by the group's mean share.
        acc(W.s.s0, W.s.c0, D0, plain);
        if (W.deriv) {
            for (int i = 0; i < k; i++) {
                acc(W.s.s1[(size_t)i], W.s.c1[(size_t)i], D1[(size_t)i], plain);
                for (int j = 0; j <= i; j++)
                    acc(W.s.s2[(size_t)i * k + j], W.s.c2[(size_t)i * k + j], D2[(size_t)i * k + j], plain);
            }
        }
    }
    return 0;
}

// Exact partial likelihood of a group of n_d failures [a, e): the
// probability that exactly these fail among all sets of n_d members of the
// risk set, through the elementary symmetric sums of the members' relative
// risks (scaled by the largest, so that exp() stays in range).
int exactp(walk& W, int a, int e)
{
    const int k = W.k, nd = e - a;
    std::vector<int> mem;
    for (int v = W.head; v >= 0; v = W.next[(size_t)v]) mem.push_back(v);
    const int nr = (int)mem.size();
    std::vector<double> xs((size_t)nr * k), eta((size_t)nr), r((size_t)nr);
    double emax = 0;
    for (int q = 0; q < nr; q++) {
        double rr;
        W.obs(mem[(size_t)q], 0, xs.data() + (size_t)q * k, &eta[(size_t)q], &rr);
        if (q == 0 || eta[(size_t)q] > emax) emax = eta[(size_t)q];
    }
    for (int q = 0; q < nr; q++) r[(size_t)q] = std::exp(eta[(size_t)q] - emax);
    double B = 0;
    if (clogit_esum(r.data(), nr, nd, -1, nullptr, nullptr, 0, &B, nullptr, nullptr, nullptr)) return 0;
    W.ll -= W.log_of(B) + nd * emax;
    if (W.deriv && B > 0) {
        std::vector<double> col((size_t)nr), col2((size_t)nr), E((size_t)k);
        for (int c = 0; c < k; c++) {
            for (int q = 0; q < nr; q++) col[(size_t)q] = xs[(size_t)q * k + c];
            double Bc, Dc;
            clogit_esum(r.data(), nr, nd, -1, col.data(), nullptr, 0, &Bc, &Dc, nullptr, nullptr);
            E[(size_t)c] = Dc / B;
            W.g[c] -= W.sx[(size_t)c] - E[(size_t)c];
        }
        for (int c = 0; c < k; c++)
            for (int l = 0; l <= c; l++) {
                for (int q = 0; q < nr; q++) {
                    col[(size_t)q] = xs[(size_t)q * k + c] - E[(size_t)c] / nd;
                    col2[(size_t)q] = xs[(size_t)q * k + l] - E[(size_t)l] / nd;
                }
                double Bp, Va, Vb, U;
                clogit_esum(r.data(), nr, nd, -1, col.data(), col2.data(), 0, &Bp, &Va, &Vb, &U);
                W.h[(size_t)c * k + l] += U / B;
            }
    }
    for (int f = a; f < e; f++) {
        const int i = -W.m->events[(size_t)f] - 1;
        double et, rr;
        W.obs(i, 0, W.row2.data(), &et, &rr);
        W.s.add(-rr, W.row2.data(), W.deriv);
        W.unlink(i);
    }
    return poll_step_inner();
}

// The 15-point Gauss-Laguerre rule: nodes and weights integrating f(t) e^-t
// over (0, infinity).
const double kLaguerre[15][2] = {
    {0.09330781201728192, 0.2182348859400943},   {0.4926917403018839, 0.34221017792287955},
    {1.2155954120709496, 0.2630275779416778},    {2.2699495262037437, 0.12642581810592993},
    {3.667622721751437, 0.04020686492100045},    {5.425336627413554, 0.008563877803611772},
    {7.565916226613068, 0.0012124361472142422},  {10.120228568019114, 0.00011167439234425123},
    {13.130282482175724, 6.459926762022831e-06}, {16.65440770832996, 2.2263169070962413e-07},
    {20.77647889944877, 4.227430384979312e-09},  {25.62389422672878, 3.9218972670410663e-11},
    {31.40751916975394, 1.4565152640730893e-13}, {38.53068330648601, 1.4830270511133122e-16},
    {48.026085572685794, 1.6005949062110965e-20}};

// Exact marginal likelihood of a group of failures [a, e): the integral over
// time of the probability that all of them fail before anyone else of the
// risk set, P = sum_q W_q prod_i (1 - exp(-exp(eta_i) t_q / R0))^w_i, R0 the
// risk sum without the group.
int exactm(walk& W, int a, int e)
{
    const int k = W.k, nd = e - a;
    std::vector<double> xs((size_t)nd * k), eta((size_t)nd), w((size_t)nd);
    for (int f = 0; f < nd; f++) {
        const int i = -W.m->events[(size_t)(a + f)] - 1;
        double rr;
        W.obs(i, 0, xs.data() + (size_t)f * k, &eta[(size_t)f], &rr);
        w[(size_t)f] = W.weight(i);
        W.s.add(-rr, xs.data() + (size_t)f * k, W.deriv);
    }
    const double R0 = W.s.S0();
    if (!(R0 > 0)) return 0;
    std::vector<double> S1((size_t)k);
    for (int c = 0; c < k; c++) S1[(size_t)c] = W.s.S1(c);
    double P = 0;
    std::vector<double> Pc((size_t)k, 0), Plc((size_t)k * k, 0), Aq((size_t)k), aq((size_t)nd * k), ue((size_t)nd),
        u((size_t)nd);
    for (int q = 0; q < 15; q++) {
        const double tq = kLaguerre[q][0], Wq = kLaguerre[q][1];
        double prod = 1;
        for (int f = 0; f < nd; f++) {
            if (eta[(size_t)f] > EXP_MAX) {
                W.bad = true;
                return 0;
            }
            u[(size_t)f] = (eta[(size_t)f] < -EXP_MAX ? 0 : std::exp(eta[(size_t)f])) * tq / R0;
            const double ef = std::exp(-u[(size_t)f]);
            prod *= std::pow(1 - ef, w[(size_t)f]);
            ue[(size_t)f] = ef < 1 ? u[(size_t)f] * ef / (1 - ef) : 0;
        }
        P += Wq * prod;
        if (!W.deriv) continue;
        for (int c = 0; c < k; c++) {
            double A = 0;
            for (int f = 0; f < nd; f++) {
                const double y = xs[(size_t)f * k + c] - S1[(size_t)c] / R0;
                aq[(size_t)f * k + c] = y * ue[(size_t)f];
                A += w[(size_t)f] * aq[(size_t)f * k + c];
            }
            Aq[(size_t)c] = A;
            Pc[(size_t)c] += Wq * prod * A;
        }
        for (int c = 0; c < k; c++)
            for (int l = 0; l <= c; l++) {
                double s = Aq[(size_t)l] * Aq[(size_t)c];
                for (int f = 0; f < nd; f++) {
                    const double yl = xs[(size_t)f * k + l] - S1[(size_t)l] / R0;
                    const double yc = xs[(size_t)f * k + c] - S1[(size_t)c] / R0;
                    s += w[(size_t)f] * ((S1[(size_t)l] * S1[(size_t)c] / (R0 * R0) - W.s.S2(c, l) / R0 +
                                          yl * yc * (1 - u[(size_t)f])) * ue[(size_t)f] -
                                         aq[(size_t)f * k + l] * aq[(size_t)f * k + c]);
                }
                Plc[(size_t)c * k + l] += Wq * prod * s;
            }
    }
    if (!(P > 0)) {
        W.bad = true;
        return 0;
    }
    W.ll += std::log(P);
    if (W.deriv) {
        for (int c = 0; c < k; c++) W.g[c] -= Pc[(size_t)c] / P;
        for (int c = 0; c < k; c++)
            for (int l = 0; l <= c; l++)
                W.h[(size_t)c * k + l] -= Plc[(size_t)c * k + l] / P - Pc[(size_t)c] / P * Pc[(size_t)l] / P;
    }
    return poll_step_inner();
}

// With time-varying covariates the sums of the risk set at a failure time
// depend on that time: rebuild them from the records before the group.
void rebuild(walk& W, int e, double tx)
{
    const cox_model* m = W.m;
    for (int f = 0; f < e; f++) {
        const int32_t rec = m->events[(size_t)f];
        if (f == 0 || stratum_of(m, rec) != stratum_of(m, m->events[(size_t)f - 1])) W.s.reset(W.deriv);
        const int i = std::abs(rec) - 1;
        double eta, rr;
        W.obs(i, tx, W.row.data(), &eta, &rr);
        W.s.add(rec > 0 ? rr : -rr, W.row.data(), W.deriv);
    }
}

// The gamma-frailty penalty of the last G coefficients.
void frailty_penalty(walk& W)
{
    const cox_model* m = W.m;
    const int G = m->n_groups, first = m->p + m->n_tvc, k = W.k;
    const double nu = 1 / m->theta;
    for (int g = 0; g < G; g++) {
        const double u = W.b[first + g];
        if (u > EXP_MAX) {
            W.bad = true;
            continue;
        }
        const double eu = u < -EXP_MAX ? 0 : std::exp(u);
        W.ll += (u - eu) * nu;
        if (W.deriv) {
            W.g[first + g] -= (1 - eu) * nu;
            W.h[(size_t)(first + g) * k + first + g] += eu * nu;
        }
    }
    std::vector<double> dg((size_t)G, 0);
    for (int i = 0; i < m->n; i++)
        if (m->dead[(size_t)i]) dg[(size_t)m->group[(size_t)i] - 1] += W.weight(i);
    for (int g = 0; g < G; g++) {
        const double a = nu + dg[(size_t)g];
        W.ll += std::lgamma(a) - std::lgamma(nu) + nu * std::log(nu) - a * W.log_of(a) + a;
    }
}

}  // namespace

int cox_lnf(cox_model* m, const double* b, double* f, double* g, double* H, int stride, int deriv)
{
    walk W;
    W.m = m;
    W.b = b;
    W.deriv = deriv != 0;
    W.k = m->k;
    W.g = g;
    const int k = m->k;
    if (W.deriv) {
        for (int i = 0; i < k; i++) g[i] = 0;
        W.h.assign((size_t)k * k, 0);
    }
    W.s.init(k, m->plain != 0);
    const bool listed = m->ties == COX_EXACTP;
    if (listed) {
        W.next.assign((size_t)m->n, -1);
        W.prev.assign((size_t)m->n, -1);
    }
    W.row.assign((size_t)k + 1, 0);
    W.row2.assign((size_t)k + 1, 0);
    W.sx.assign((size_t)k + 1, 0);
    if (!W.has_tvc()) {
        W.eta.resize((size_t)m->n);
        W.r.resize((size_t)m->n);
        for (int i = 0; i < m->n; i++) {
            W.fill_row(i, 0, W.row.data());
            W.eta[(size_t)i] = W.eta_of(W.row.data(), i);
            W.r[(size_t)i] = W.risk(W.eta[(size_t)i], W.weight(i));
        }
    }
    const int nev = (int)m->events.size();
    for (int e = 0; e < nev;) {
        int rc = poll_step_inner();
        if (rc) return rc;
        const int32_t rec = m->events[(size_t)e];
        const int i = std::abs(rec) - 1;
        if (e == 0 || stratum_of(m, rec) != stratum_of(m, m->events[(size_t)e - 1])) {
            W.s.reset(W.deriv);
            W.head = -1;
        }
        double eta, rr;
        if (rec > 0) {
            W.obs(i, 0, W.row.data(), &eta, &rr);
            W.s.add(rr, W.row.data(), W.deriv);
            if (listed) W.link(i);
            e++;
            continue;
        }
        if (!m->dead[(size_t)i]) {
            if (!W.has_tvc()) {
                W.obs(i, 0, W.row.data(), &eta, &rr);
                W.s.add(-rr, W.row.data(), W.deriv);
            }
            if (listed) W.unlink(i);
            e++;
            continue;
        }
        // A group of tied failures: the records from e on with the same
        // time and stratum.
        const double tf = m->t[(size_t)i];
        const double tx = m->texp.empty() ? tf : m->texp[(size_t)i];
        if (W.has_tvc()) rebuild(W, e, tx);
        int j = e;
        double d = 0, seta = 0;
        std::fill(W.sx.begin(), W.sx.end(), 0);
        for (; j < nev; j++) {
            const int32_t rj = m->events[(size_t)j];
            if (rj > 0 || stratum_of(m, rj) != stratum_of(m, rec)) break;
            const int o = -rj - 1;
            if (!m->dead[(size_t)o] || m->t[(size_t)o] != tf) break;
            W.obs(o, tx, W.row.data(), &eta, &rr);
            const double wt = W.weight(o);
            d += wt;
            seta += wt * eta;
            for (int u = 0; u < k; u++) W.sx[(size_t)u] += wt * W.row[(size_t)u];
        }
        const int nd = j - e;
        if (nd > 1) m->tied = 1;
        W.ll += seta;
        if (m->ties == COX_EFRON && nd > 1) {
            if ((rc = efron(W, e, j, d, tx))) return rc;
        } else if (m->ties == COX_EXACTP && nd > 1) {
            if ((rc = exactp(W, e, j))) return rc;
        } else if (m->ties == COX_EXACTM && (nd > 1 || d != 1)) {
            // The marginal term replaces the failures' own eta sum.
            W.ll -= seta;
            if ((rc = exactm(W, e, j))) return rc;
        } else {
            breslow(W, e, j, d, tx);
            if (listed)
                for (int f = e; f < j; f++) W.unlink(-m->events[(size_t)f] - 1);
        }
        e = j;
    }
    if (m->n_groups > 0) frailty_penalty(W);
    if (W.bad || !std::isfinite(W.ll)) {
        *f = MISSING_DOT;
    } else {
        *f = -W.ll;
    }
    if (W.deriv) {
        for (int i = 0; i < k; i++)
            for (int j = 0; j <= i; j++) {
                H[(size_t)i * stride + j] = W.h[(size_t)i * k + j];
                H[(size_t)j * stride + i] = W.h[(size_t)i * k + j];
            }
    }
    return g_break.pending;
}

int cox_ml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    cox_model* m = static_cast<cox_model*>(opts->extra);
    return cox_lnf(m, b, f, g, H, g_set.matsize, request != ML_REQ_F);
}
