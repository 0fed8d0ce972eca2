// The post-fit sweep of a Cox fit: one walk over the event list keeping the
// risk set as a linked list with its sums A = sum r and A1 = sum r x, and at
// each block of tied failures the baseline survivor factor and hazard
// increment and the residual terms of the failures and of everyone at risk.
#include "stats/cox/cox_resid.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "stats/cox/cox.h"

namespace {

const double EXP_MAX = 709;
const double KP_TOL = 1e-7;  // relative stopping rule of the bisection

// A sum with the rounding error of its additions kept aside.
struct csum {
    double s = 0, c = 0;
    void add(double v)
    {
        const double t = s + v;
        if (std::fabs(s) >= std::fabs(v)) c += (s - t) + v;
        else c += (v - t) + s;
        s = t;
    }
    double get() const { return s + c; }
};

struct sweep : cox_risk_list {
    cox_model* m;
    const double* b;
    cox_postfit* out;
    int kp;                                // covariate columns p + n_tvc
    csum A;
    std::vector<csum> A1;
    double P = 1, H0 = 0;
    std::vector<double> x, xv;             // covariate rows
    std::vector<uint8_t> in_block;
    // Running totals (no walk): per unit of relative hazard, the martingale
    // charge CH, the score charges C0 (times x) and C1 (the means) so far in
    // the stratum, and each observation's totals at its entry.
    bool running = false;
    csum CH, C0;
    std::vector<csum> C1;
    std::vector<double> entry;             // n x (2 + kp): CH, C0, C1 at entry
    std::vector<double> zero;              // kp zeros: no charges of an own block

    double weight(int i) const { return m->w.empty() ? 1.0 : m->w[(size_t)i]; }
    bool tvc() const { return m->n_tvc > 0; }

    // Row x_i(g) of the covariates (without frailty columns) and r_i(g).
    double row(int i, double g, double* out_x) const
    {
        const int p = m->p, q = m->n_tvc;
        double eta = m->offset.empty() ? 0.0 : m->offset[(size_t)i];
        for (int j = 0; j < p; j++) {
            out_x[j] = m->x[(size_t)i * p + j];
            eta += out_x[j] * b[j];
        }
        for (int j = 0; j < q; j++) {
            out_x[p + j] = m->z[(size_t)i * q + j] * g;
            eta += out_x[p + j] * b[p + j];
        }
        if (m->n_groups > 0) eta += b[p + q + m->group[(size_t)i] - 1];
        if (eta > EXP_MAX) return MISSING_DOT;
        return eta < -EXP_MAX ? 0 : std::exp(eta) * weight(i);
    }
    void add(int i, double sign, double g)
    {
        const double r = row(i, g, x.data());
        A.add(sign * r);
        for (int j = 0; j < kp; j++) A1[(size_t)j].add(sign * r * x[(size_t)j]);
    }
    void reset()
    {
        A = csum();
        for (csum& a : A1) a = csum();
        CH = csum();
        C0 = csum();
        for (csum& a : C1) a = csum();
        head = -1;
        P = 1;
        H0 = 0;
    }
    // Records the running totals at observation i's entry.
    void snapshot(int i)
    {
        double* e = &entry[(size_t)i * (2 + kp)];
        e[0] = CH.get();
        e[1] = C0.get();
        for (int j = 0; j < kp; j++) e[2 + j] = C1[(size_t)j].get();
    }
    // Charges observation i for everything since its entry plus the extra
    // charges (h, s0, s1) of its own failure block.
    void settle(int i, double h, double s0, const double* s1)
    {
        const double* e = &entry[(size_t)i * (2 + kp)];
        const double r = row(i, 0, xv.data());
        if (out->mgale) out->mg[(size_t)i] -= r * (CH.get() - e[0] + h);
        if (out->scores) {
            const double c0 = C0.get() - e[1] + s0;
            for (int j = 0; j < kp; j++)
                out->esr[(size_t)i * kp + j] -= r * (xv[(size_t)j] * c0 - (C1[(size_t)j].get() - e[2 + j] + s1[j]));
        }
    }
    // The sums of the risk set at texp value g from the list itself.
    void rebuild(double g)
    {
        A = csum();
        for (csum& a : A1) a = csum();
        for (int v = head; v >= 0; v = next[(size_t)v]) add(v, 1, g);
    }
};

int stratum_of(const cox_model* m, int32_t rec)
{
    return m->stratum.empty() ? 0 : m->stratum[(size_t)std::abs(rec) - 1];
}

// One block of tied failures: the failures' observations fs at time t.
int block(sweep& S, const std::vector<int>& fs, double g)
{
    cox_model* m = S.m;
    cox_postfit* o = S.out;
    const int d = (int)fs.size(), kp = S.kp;
    const bool efron = m->ties == COX_EFRON && d > 1;
    if (S.tvc()) S.rebuild(g);
    const double A = S.A.get();
    std::vector<double> rf((size_t)d), rhof((size_t)d), xf((size_t)d * kp);
    double W = 0, AD = 0;
    std::vector<double> T1((size_t)kp, 0);
    for (int a = 0; a < d; a++) {
        const int f = fs[(size_t)a];
        rf[(size_t)a] = S.row(f, g, xf.data() + (size_t)a * kp);
        rhof[(size_t)a] = rf[(size_t)a] / S.weight(f);
        W += S.weight(f);
        AD += rf[(size_t)a];
        for (int j = 0; j < kp; j++) T1[(size_t)j] += rf[(size_t)a] * xf[(size_t)a * kp + j];
        S.in_block[(size_t)f] = 1;
    }
    // The steps of the block: one at the full risk set (Breslow), or d with
    // the block's share leaving in equal parts (Efron).
    const int steps = efron ? d : 1;
    std::vector<double> Ah((size_t)steps), xbar((size_t)steps * kp), xE((size_t)kp, 0);
    for (int h = 0; h < steps; h++) {
        const double frac = efron ? (double)h / d : 0.0;
        Ah[(size_t)h] = A - frac * AD;
        for (int j = 0; j < kp; j++) {
            xbar[(size_t)h * kp + j] = (S.A1[(size_t)j].get() - frac * T1[(size_t)j]) / Ah[(size_t)h];
            xE[(size_t)j] += xbar[(size_t)h * kp + j] / steps;
        }
    }
    const double wbar = W / d;
    if (o->baseline) {
        double hc = 0, dH = 0;
        if (efron) {
            double prod = 1;
            for (int h = 0; h < steps; h++) {
                const double a = cox_kp_factor({rf[(size_t)h]}, {rhof[(size_t)h]}, Ah[(size_t)h], o->testb);
                prod *= a;
                hc += 1 - a;
                dH += wbar / Ah[(size_t)h];
            }
            S.P *= prod;
        } else {
            const double a = cox_kp_factor(rf, rhof, A, o->testb || d > 1);
            S.P *= a;
            hc = 1 - a;
            dH = W / A;
        }
        S.H0 += dH;
        for (int f : fs) {
            o->basesurv[(size_t)f] = S.P;
            o->basehc[(size_t)f] = hc;
            o->basechazard[(size_t)f] = S.H0;
        }
    }
    // The failures' own terms; Schoenfeld residuals need nothing more.
    for (int a = 0; (o->mgale || o->scores || o->schoenfeld) && a < d; a++) {
        const int f = fs[(size_t)a];
        if (o->mgale) o->mg[(size_t)f] += S.weight(f);
        for (int j = 0; j < kp; j++) {
            const double c = xf[(size_t)a * kp + j] - (efron ? xE[(size_t)j] : xbar[(size_t)j]);
            if (o->scores) o->esr[(size_t)f * kp + j] += (efron ? 1.0 : S.weight(f)) * c;
            if (o->schoenfeld) o->sch[(size_t)f * kp + j] = c;
        }
    }
    if (o->mgale || o->scores) {
        if (S.running) {
            // Per unit of relative hazard: the charges of everyone at risk
            // (h, s0, s1) and those of the block's own failures (hb, s0b,
            // s1b), which Efron's steps charge with (d - h) / d.
            double h = 0, s0 = 0, hb = 0, s0b = 0;
            std::vector<double> s1((size_t)kp, 0), s1b((size_t)kp, 0);
            for (int st = 0; st < steps; st++) {
                const double cb = efron ? (double)(d - st) / d : 1.0;
                const double unit = efron ? 1 / Ah[(size_t)st] : W / A;
                const double hu = efron ? wbar / Ah[(size_t)st] : W / A;
                h += hu;
                hb += cb * hu;
                s0 += unit;
                s0b += cb * unit;
                for (int j = 0; j < kp; j++) {
                    s1[(size_t)j] += xbar[(size_t)st * kp + j] * unit;
                    s1b[(size_t)j] += cb * xbar[(size_t)st * kp + j] * unit;
                }
            }
            for (int f : fs) S.settle(f, hb, s0b, s1b.data());
            S.CH.add(h);
            S.C0.add(s0);
            for (int j = 0; j < kp; j++) S.C1[(size_t)j].add(s1[(size_t)j]);
        }
        // Everyone at risk, the block included, is charged for each step.
        for (int v = S.running ? -1 : S.head; v >= 0; v = S.next[(size_t)v]) {
            const double rv = S.row(v, g, S.xv.data());
            for (int h = 0; h < steps; h++) {
                const double cv = efron && S.in_block[(size_t)v] ? (double)(d - h) / d : 1.0;
                const double share = efron ? cv * rv / Ah[(size_t)h] : rv * W / A;
                if (o->mgale) o->mg[(size_t)v] -= efron ? share * wbar : share;
                if (o->scores)
                    for (int j = 0; j < kp; j++)
                        o->esr[(size_t)v * kp + j] -= (S.xv[(size_t)j] - xbar[(size_t)h * kp + j]) * share;
            }
            int rc = poll_step_inner();
            if (rc) return rc;
        }
    }
    for (int f : fs) {
        if (!S.tvc()) S.add(f, -1, g);
        S.unlink(f);
        S.in_block[(size_t)f] = 0;
    }
    return 0;
}

}  // namespace

double cox_kp_factor(const std::vector<double>& r, const std::vector<double>& rho, double A, bool bisect)
{
    if (!bisect && r.size() == 1) {
        const double base = 1 - r[0] / A;
        return base <= 0 ? 0.0 : std::pow(base, 1 / rho[0]);
    }
    auto F = [&](double a) {
        double s = 0;
        for (size_t j = 0; j < r.size(); j++) s += r[j] / (1 - std::pow(a, rho[j]));
        return s - A;
    };
    double lo = 0, hi = 1, mid = 0.5, f = 0;
    for (;;) {
        if (poll_step_inner()) return mid;
        mid = (lo + hi) * 0.5;
        f = F(mid);
        if (f >= 0) {
            if (f < KP_TOL * A) break;
            hi = mid;
        } else {
            if (f > -KP_TOL * A) break;
            lo = mid;
        }
        if (hi - lo < 1e-64 || hi - lo < 1e-15 * lo) break;
    }
    if (mid < 0.1) {
        double f0 = -A;
        for (double v : r) f0 += v;
        if (std::fabs(f) > std::fabs(f0)) return 0;
    }
    return mid;
}

int cox_postfit_run(cox_model* m, const double* b, cox_postfit* out)
{
    const int n = m->n, kp = m->p + m->n_tvc;
    sweep S;
    S.m = m;
    S.b = b;
    S.out = out;
    S.kp = kp;
    S.next.assign((size_t)n, -1);
    S.prev.assign((size_t)n, -1);
    S.A1.assign((size_t)kp, csum());
    S.x.assign((size_t)kp + 1, 0);
    S.xv.assign((size_t)kp + 1, 0);
    S.in_block.assign((size_t)n, 0);
    S.running = !out->walk && m->n_tvc == 0;
    S.C1.assign((size_t)kp, csum());
    S.zero.assign((size_t)kp + 1, 0);
    if (S.running && (out->mgale || out->scores)) S.entry.assign((size_t)n * (2 + kp), 0);
    if (out->baseline) {
        out->basesurv.assign((size_t)n, MISSING_DOT);
        out->basehc.assign((size_t)n, MISSING_DOT);
        out->basechazard.assign((size_t)n, MISSING_DOT);
    }
    if (out->mgale) out->mg.assign((size_t)n, 0);
    if (out->scores) out->esr.assign((size_t)n * kp, 0);
    if (out->schoenfeld) out->sch.assign((size_t)n * kp, MISSING_DOT);
    const int nev = (int)m->events.size();
    for (int e = 0; e < nev;) {
        int rc = poll_step();
        if (rc) return rc;
        const int32_t rec = m->events[(size_t)e];
        const int i = std::abs(rec) - 1;
        if (e == 0 || stratum_of(m, rec) != stratum_of(m, m->events[(size_t)e - 1])) S.reset();
        if (rec > 0) {
            if (!S.tvc()) S.add(i, 1, 0);
            S.link(i);
            if (!S.entry.empty()) S.snapshot(i);
            e++;
            continue;
        }
        if (!m->dead[(size_t)i]) {
            if (!S.tvc()) S.add(i, -1, 0);
            S.unlink(i);
            if (!S.entry.empty()) S.settle(i, 0, 0, S.zero.data());
            if (out->baseline) {
                out->basesurv[(size_t)i] = S.P;
                out->basechazard[(size_t)i] = S.H0;
            }
            e++;
            continue;
        }
        const double t = m->t[(size_t)i];
        const double g = m->texp.empty() ? t : m->texp[(size_t)i];
        std::vector<int> fs;
        int j = e;
        for (; j < nev; j++) {
            const int32_t rj = m->events[(size_t)j];
            if (rj > 0 || stratum_of(m, rj) != stratum_of(m, rec)) break;
            const int o = -rj - 1;
            if (!m->dead[(size_t)o] || m->t[(size_t)o] != t) break;
            fs.push_back(o);
        }
        if ((rc = block(S, fs, g))) return rc;
        e = j;
    }
    if (out->mgale && !m->w.empty())
        for (int i = 0; i < n; i++) out->mg[(size_t)i] /= m->w[(size_t)i];
    return g_break.pending;
}
