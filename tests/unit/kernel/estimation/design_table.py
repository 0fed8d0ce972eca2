#!/usr/bin/env python3
"""Reference figures for the design-based variance tests (design_test.cpp).

Writes design_table.inc: small samples with strata, PSUs, fpc values,
subpopulations and weights, each with the linearized variance V = D M D and,
where asked, the SRS variance, computed here in exact rational arithmetic
from textbook forms:

  - with strata: M = g * sum_h f_h n_h/(n_h-1) sum_j (U_hj - Ubar_h)(U_hj - Ubar_h)'
    (g = (n-1)/(n-k) for k > 1, else 1; with k = 0 the factor n_h/(n_h-1) and g
    are dropped), where U_hj are the PSU totals (each observation a PSU when
    there are no PSUs) and f_h the finite-population factor;
  - without strata: M = c * sum_j U_j U_j' with c = n/(n-k) (observations) or
    P/(P-1) * (n-1)/(n-k) (PSUs; P/(P-1) for k = 1, 1 for k = 0);
  - frequency weights are expanded into that many copies of the observation
    with weight 1, so the fweight paths are checked against plain counting;
  - analytic weights scale M by (n / sum w)^2.

Run: python3 tests/unit/kernel/estimation/design_table.py > tests/unit/kernel/estimation/design_table.inc
"""
from fractions import Fraction as F

SEED = [12345]


def rnd():
    # deterministic linear congruential generator: values in [0, 1)
    SEED[0] = (SEED[0] * 1103515245 + 12345) % (1 << 31)
    return SEED[0] / float(1 << 31)


def rvalue(lo, hi):
    # a value with two decimals, as a double
    return round(lo + (hi - lo) * rnd(), 2)


def matmul(a, b):
    n = len(a)
    return [[sum((a[i][k] * b[k][j] for k in range(n)), F(0)) for j in range(n)] for i in range(n)]


def outer(u, c=F(1)):
    return [[c * ui * uj for uj in u] for ui in u]


def madd(a, b):
    return [[a[i][j] + b[i][j] for j in range(len(a))] for i in range(len(a))]


def zero(dim):
    return [[F(0)] * dim for _ in range(dim)]


def fpc_factor(f, m):
    if f <= 1:
        return 1 - f
    assert f >= m
    return 1 - F(m) / f


def meat(rows, dim, k, has_strata, has_psu, has_fpc):
    """rows: dicts with stratum, psu, fpc, d, w (weight, copies already
    expanded) and z (list of Fractions). Returns (M, n_clust, n_strata)."""
    n = len(rows)
    total = zero(dim)
    if not has_strata:
        if has_psu:
            psus = []
            for r in rows:
                if not psus or psus[-1][0] != r['psu']:
                    psus.append((r['psu'], []))
                psus[-1][1].append(r)
        else:
            psus = [(i, [r]) for i, r in enumerate(rows)]
        P = len(psus)
        for _, members in psus:
            u = [sum((r['w'] * r['z'][p] for r in members if r['d']), F(0)) for p in range(dim)]
            total = madd(total, outer(u))
        if not has_psu:
            c = F(n, n - k)
        elif k == 0:
            c = F(1)
        elif k == 1:
            c = F(P, P - 1)
        else:
            c = F(n - 1, n - k) * F(P, P - 1)
        if has_fpc:
            c *= fpc_factor(rows[0]['fpc'], P)
        return [[c * x for x in row] for row in total], P, 1
    g = F(n - 1, n - k) if k > 1 else F(1)
    strata = []
    for r in rows:
        if not strata or strata[-1][0] != r['stratum']:
            strata.append((r['stratum'], []))
        strata[-1][1].append(r)
    n_clust = 0
    for _, srows in strata:
        if has_psu:
            units = []
            for r in srows:
                if not units or units[-1][0] != r['psu']:
                    units.append((r['psu'], []))
                units[-1][1].append(r)
        else:
            units = [(i, [r]) for i, r in enumerate(srows)]
        nh = len(units)
        n_clust += nh
        totals = [[sum((r['w'] * r['z'][p] for r in members if r['d']), F(0)) for p in range(dim)]
                  for _, members in units]
        ubar = [sum((t[p] for t in totals), F(0)) / nh for p in range(dim)]
        c = F(1) if k == 0 else g * F(nh, nh - 1)
        if has_fpc:
            c *= fpc_factor(srows[0]['fpc'], nh)
        for t in totals:
            total = madd(total, outer([t[p] - ubar[p] for p in range(dim)], c))
    return total, n_clust, len(strata)


def srs_meat(rows, dim, k, has_fpc, within_sub, weighted):
    n_all = len(rows)
    members = [r for r in rows if r['d']]
    s = zero(dim)
    for r in members:
        s = madd(s, outer(r['z'], r['w']))
    m_s = 1 if k != 0 else 0
    if within_sub:
        n_s = len(members)
        W = sum((r['w'] for r in members), F(0)) if weighted else F(n_s)
    else:
        n_s = n_all
        W = sum((r['w'] for r in rows), F(0)) if weighted else F(n_s)
    c = W / (n_s - m_s)
    if has_fpc:
        c *= 1 - F(n_s) / W
    return [[c * x for x in row] for row in s]


def make_case(name, nobs, k=1, wtype=0, strata=None, psu=None, fpc=None, subpop=None,
              vsrs=False, srssubpop=False):
    """strata, psu: functions of the row index giving group values; fpc: a
    function of the stratum value; subpop: a function of the row index."""
    dim = 3
    rows = []
    for i in range(nobs):
        s1, s2 = rvalue(-2, 2), rvalue(-1, 1)
        x1 = rvalue(0, 5)
        w = {0: 1.0, 1: rvalue(0.5, 3), 2: float(1 + int(rnd() * 3)), 4: rvalue(1, 4)}[wtype]
        st = strata(i) if strata else 0
        rows.append({
            'stratum': st,
            'psu': psu(i) if psu else i,
            'fpc': fpc(st) if fpc else 0.0,
            'sub': subpop(i) if subpop else 1,
            'w': w,
            # two equations: (x1, _cons) with score s1, (_cons) with score s2
            'zd': [s1 * x1, s1, s2],
        })
    rows.sort(key=lambda r: (r['stratum'], r['psu']))
    # the exact rationals of the doubles the C++ side reads
    exact = []
    for r in rows:
        reps = int(r['w']) if wtype == 2 else 1
        for _ in range(reps):
            exact.append({
                'stratum': r['stratum'], 'psu': r['psu'], 'fpc': F(r['fpc']),
                'd': r['sub'] != 0,
                'w': F(1) if wtype in (0, 2) else F(r['w']),
                'z': [F(x) for x in r['zd']],
            })
    n = len(exact)
    sum_w = sum((r['w'] for r in exact), F(0))
    n_sub = sum(1 for r in exact if r['d'])
    sum_wsub = sum((r['w'] for r in exact if r['d']), F(0))
    m, n_clust, n_strata = meat(exact, dim, k, strata is not None, psu is not None, fpc is not None)
    aw = F(1)
    if wtype == 1:
        aw = (F(n) / sum_w) ** 2
    m = [[aw * x for x in row] for row in m]
    D = [[F(2), F(1, 2), F(-1, 4)], [F(1, 2), F(3), F(1, 8)], [F(-1, 4), F(1, 8), F(1)]]
    V = matmul(matmul(D, m), D)
    Vs = None
    if vsrs:
        s = srs_meat(exact, dim, k, fpc is not None, srssubpop and subpop is not None, wtype != 0)
        s = [[aw * x for x in row] for row in s]
        Vs = matmul(matmul(D, s), D)
    return {
        'name': name, 'rows': rows, 'dim': dim, 'k': k, 'wtype': wtype,
        'strata': strata is not None, 'psu': psu is not None, 'fpc': fpc is not None,
        'subpop': subpop is not None, 'vsrs': vsrs, 'srssubpop': srssubpop,
        'n': n if wtype == 2 else len(rows), 'sum_w': float(sum_w) if wtype else float(n),
        'n_sub': n_sub if wtype == 2 else sum(1 for r in rows if r['sub']),
        'sum_wsub': float(sum_wsub), 'D': D, 'V': V, 'Vs': Vs,
        'n_clust': n_clust, 'n_strata': n_strata,
    }


def cases():
    out = []
    out.append(make_case("plain", 9))
    out.append(make_case("plain_pweight_fpc_rate_srs", 10, wtype=4, fpc=lambda s: 0.1, vsrs=True))
    out.append(make_case("plain_fweight_srs", 8, wtype=2, vsrs=True))
    out.append(make_case("plain_aweight", 7, wtype=1))
    out.append(make_case("plain_minus0", 6, k=0))
    out.append(make_case("psu_pweight", 12, wtype=4, psu=lambda i: i % 4))
    out.append(make_case("psu_minus3", 12, k=3, psu=lambda i: i % 5))
    out.append(make_case("psu_minus0", 10, k=0, psu=lambda i: i % 3))
    out.append(make_case("psu_fweight_fpc_total", 10, wtype=2, psu=lambda i: i % 4,
                         fpc=lambda s: 40.0))
    out.append(make_case("strata_psu_fpc_rate_srs", 16, wtype=4, strata=lambda i: i % 2,
                         psu=lambda i: i % 6, fpc=lambda s: [0.1, 0.25][s], vsrs=True))
    out.append(make_case("strata_psu_fpc_total_subpop", 18, wtype=4, strata=lambda i: i % 3,
                         psu=lambda i: i % 9, fpc=lambda s: [10.0, 20.0, 7.0][s],
                         subpop=lambda i: 0 if i % 9 == 4 else (i % 2)))
    out.append(make_case("strata_psu_minus0", 12, k=0, strata=lambda i: i % 2,
                         psu=lambda i: i % 4))
    out.append(make_case("strata_psu_minus2", 14, k=2, wtype=4, strata=lambda i: i % 2,
                         psu=lambda i: i % 6))
    out.append(make_case("strata_psu_aweight", 12, wtype=1, strata=lambda i: i % 2,
                         psu=lambda i: i % 6))
    out.append(make_case("strata_obs_pweight_subpop", 11, wtype=4, strata=lambda i: i % 3,
                         subpop=lambda i: 1 if i % 4 else 0))
    out.append(make_case("strata_obs_fweight_subpop_srs", 10, wtype=2, strata=lambda i: i % 2,
                         subpop=lambda i: 1 if i % 3 else 0, vsrs=True))
    out.append(make_case("strata_obs_fpc_rate", 10, strata=lambda i: i % 2,
                         fpc=lambda s: [0.5, 0.2][s]))
    out.append(make_case("subpop_srssubpop_pweight", 10, wtype=4, psu=lambda i: i % 5,
                         subpop=lambda i: i % 2, vsrs=True, srssubpop=True))
    out.append(make_case("subpop_srssubpop_fweight", 9, wtype=2,
                         subpop=lambda i: 1 if i % 3 else 0, vsrs=True, srssubpop=True))
    return out


def c_doubles(values):
    return "{" + ", ".join(repr(float(v)) for v in values) + "}"


def flat(m):
    return [x for row in m for x in row]


def main():
    print("// Generated by design_table.py; do not edit.")
    print("// Linearized variances of small designs, exact rational arithmetic.")
    all_cases = cases()
    for i, c in enumerate(all_cases):
        rows = c['rows']
        print("static const int32_t dc%d_strata[] = {%s};" % (i, ", ".join(str(r['stratum']) for r in rows)))
        print("static const int32_t dc%d_psu[] = {%s};" % (i, ", ".join(str(r['psu']) for r in rows)))
        print("static const double dc%d_fpc[] = %s;" % (i, c_doubles(r['fpc'] for r in rows)))
        print("static const uint8_t dc%d_sub[] = {%s};" % (i, ", ".join(str(1 if r['sub'] else 0) for r in rows)))
        print("static const double dc%d_w[] = %s;" % (i, c_doubles(r['w'] for r in rows)))
        print("static const double dc%d_z[] = %s;" % (i, c_doubles(x for r in rows for x in r['zd'])))
        print("static const double dc%d_d[] = %s;" % (i, c_doubles(flat(c['D']))))
        print("static const double dc%d_v[] = %s;" % (i, c_doubles(flat(c['V']))))
        if c['Vs'] is not None:
            print("static const double dc%d_vs[] = %s;" % (i, c_doubles(flat(c['Vs']))))
    print("static const design_case design_cases[] = {")
    for i, c in enumerate(all_cases):
        print("    {\"%s\", %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %s, %s, %s, %s," % (
            c['name'], len(c['rows']), c['dim'], c['k'], c['wtype'], int(c['strata']),
            int(c['psu']), int(c['fpc']), int(c['subpop']), int(c['vsrs']), int(c['srssubpop']),
            repr(float(c['n'])), repr(float(c['sum_w'])), repr(float(c['n_sub'])),
            repr(float(c['sum_wsub']))))
        print("     dc%d_strata, dc%d_psu, dc%d_fpc, dc%d_sub, dc%d_w, dc%d_z, dc%d_d, dc%d_v, %s, %s, %d}," % (
            i, i, i, i, i, i, i, i, ("dc%d_vs" % i) if c['Vs'] is not None else "nullptr",
            repr(float(c['n_clust'])), c['n_strata']))
    print("};")


def script_figures():
    """Figures of tests/scripts/estimation/robustcmd_variance.do: eight observations,
    x = 1..8, the scores s below, strata st = (_n > 4), PSUs p = ceil(_n/2),
    D = (2, .5 \\ .5, 3) over the columns x and _cons."""
    s = [0.5, -1.25, 2, -0.75, 1.5, -2, 0.25, -0.25]
    f = [1, 2, 1, 3, 1, 1, 2, 1]
    sub = [1, 0, 1, 1, 0, 0, 1, 1]
    D = [[F(2), F(1, 2)], [F(1, 2), F(3)]]

    def rows_of(weights, strata, psu, subpop=None, copies=None, drop=()):
        out = []
        for i in range(8):
            if i + 1 in drop:
                continue
            for _ in range(copies[i] if copies else 1):
                x = i + 1
                out.append({'stratum': (1 if x > 4 else 0) if strata else 0,
                            'psu': (x + 1) // 2 if psu else i, 'fpc': F(0),
                            'd': (subpop[i] != 0) if subpop else True,
                            'w': F(x) if weights else F(1),
                            'z': [F(s[i]) * x, F(s[i])]})
        return out

    def show(label, m):
        v = matmul(matmul(D, m), D)
        print("%s: %r %r %r" % (label, float(v[0][0]), float(v[1][0]), float(v[1][1])))

    r = rows_of(False, False, False)
    show("plain", meat(r, 2, 1, False, False, False)[0])
    r = rows_of(True, True, True)
    show("strata psu pweight", meat(r, 2, 1, True, True, False)[0])
    show("strata psu pweight srs", srs_meat(r, 2, 1, False, False, True))
    r = rows_of(False, False, False, copies=f)
    show("plain fweight", meat(r, 2, 1, False, False, False)[0])
    r = rows_of(False, False, True, subpop=sub)
    show("psu subpop", meat(r, 2, 1, False, True, False)[0])
    show("psu subpop srssubpop", srs_meat(r, 2, 1, False, True, False))
    r = rows_of(False, True, False)
    show("strata obs minus0", meat(r, 2, 0, True, False, False)[0])
    r = rows_of(False, False, True)
    show("psu", meat(r, 2, 1, False, True, False)[0])
    r = rows_of(False, False, True, drop=(3,))
    show("psu without obs 3", meat(r, 2, 1, False, True, False)[0])

    # robustcmd_stripes.do: six observations, x = t = 1..6, g = mod(_n,3)+1,
    # s = mod(_n,3)-1, s2 = x/2; D the identity; the lower triangle row by row.
    n6 = range(1, 7)
    xs = {i: i for i in n6}
    g = {i: i % 3 + 1 for i in n6}
    sc = {i: i % 3 - 1 for i in n6}

    def show_cols(label, cols, scores=None):
        # cols: one function per column of the observation, None when the
        # observation leaves the sample; scores: the score of each column
        rows = []
        for i in n6:
            vals = [c(i) for c in cols]
            if any(v is None for v in vals):
                continue
            sv = [scores[j](i) if scores else sc[i] for j in range(len(cols))]
            rows.append({'stratum': 0, 'psu': i, 'fpc': F(0), 'd': True, 'w': F(1),
                         'z': [F(sv[j]) * F(vals[j]) for j in range(len(cols))]})
        m = meat(rows, len(cols), 1, False, False, False)[0]
        print("%s: N=%d %s" % (label, len(rows), " ".join(
            repr(float(m[a][b])) for a in range(len(cols)) for b in range(a + 1))))

    show_cols("L.x x _cons", [lambda i: xs[i - 1] if i > 1 else None, lambda i: xs[i],
                              lambda i: 1])
    show_cols("1.g 2.g 3.g", [lambda i, k=k: 1 if g[i] == k else 0 for k in (1, 2, 3)])
    show_cols("1.g#c.x 2.g#c.x x", [lambda i: xs[i] if g[i] == 1 else 0,
                                    lambda i: xs[i] if g[i] == 2 else 0, lambda i: xs[i]])
    show_cols("eq1:x eq1:_cons eq2:_cons", [lambda i: xs[i], lambda i: 1, lambda i: 1],
              [lambda i: sc[i], lambda i: sc[i], lambda i: F(xs[i], 2)])


if __name__ == "__main__":
    import sys
    if sys.argv[1:] == ["--script"]:
        script_figures()
    else:
        main()
