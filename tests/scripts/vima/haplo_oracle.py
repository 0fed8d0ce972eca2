# Independent figures for haplo.do: haplotype pairs by brute force over all
# haplotype pairs, textbook EM for the haplotype frequencies (expected
# haplotype counts, with and without a within-individual identity
# parameter), and the haplotype-pair model's log likelihood with its first
# and second derivatives by explicit enumeration, the derivatives confirmed
# by central differences. Run once with /usr/bin/python3; the printed Vima
# lines are pasted into haplo.do (haplo_oracle.txt keeps them).
import itertools
import math
import random

import numpy as np

L = 4
K = 2 ** L
random.seed(20261219)


def alleles(h):
    # haplotype code 1..K -> allele per locus, first locus most significant
    return [((h - 1) >> (L - 1 - j)) & 1 for j in range(L)]


def pairs_of(count):
    # every unordered pair whose allele sums equal the genotype counts
    out = []
    for h1 in range(1, K + 1):
        for h2 in range(h1, K + 1):
            a1, a2 = alleles(h1), alleles(h2)
            if all(a1[j] + a2[j] == count[j] for j in range(L)):
                out.append((h1, h2))
    return out


# Genotypes: allele counts per locus, each with a heterozygous locus and a
# locus homozygous for allele 0.
geno = []
while len(geno) < 14:
    c = [random.choice([0, 1, 1, 2]) for _ in range(L)]
    if 1 in c and 0 in c:
        geno.append(c)
# the coding _geno2haplo_u reads: 2 heterozygous, 1 homozygous 0, 0 homozygous 1
gcode = [[{1: 2, 0: 1, 2: 0}[x] for x in c] for c in geno]
bflag = [1 if 2 in c else 0 for c in geno]

# Six individuals homozygous at every locus (one pair each) give the
# identity parameter something to estimate.
homo = [[0, 0, 2, 2], [0, 0, 2, 2], [2, 0, 0, 2], [0, 0, 0, 0], [2, 2, 2, 2], [0, 0, 2, 2]]

table = []
index = []
for i, c in enumerate(geno + homo):
    ps = pairs_of(c)
    index.append((len(table) + 1, len(table) + len(ps)))
    table += [(i + 1, h1, h2) for h1, h2 in ps]


def em(identity, tol=1e-15, maxit=100000):
    p = np.full(K, 1.0 / K)
    th = 0.1 if identity else 0.0
    n = len(index)
    for _ in range(maxit):
        counts = np.zeros(K)
        post = 0.0
        for (f, l) in index:
            probs = []
            for r in range(f - 1, l):
                _, h1, h2 = table[r]
                if h1 == h2:
                    probs.append(((h1, h2), (1 - th) * p[h1 - 1] ** 2, th * p[h1 - 1]))
                else:
                    probs.append(((h1, h2), 2 * (1 - th) * p[h1 - 1] * p[h2 - 1], 0.0))
            c = sum(a + b for _, a, b in probs)
            for (h1, h2), a, b in probs:
                counts[h1 - 1] += a / c
                counts[h2 - 1] += a / c
                counts[h1 - 1] += b / c
                post += b / c
        newp = counts / counts.sum()
        newth = post / n if identity else 0.0
        done = max(np.max(np.abs(newp - p)), abs(newth - th)) < tol
        p, th = newp, newth
        if done:
            break
    ll = 0.0
    for (f, l) in index:
        c = 0.0
        for r in range(f - 1, l):
            _, h1, h2 = table[r]
            if h1 == h2:
                c += (1 - th) * p[h1 - 1] ** 2 + th * p[h1 - 1]
            else:
                c += 2 * (1 - th) * p[h1 - 1] * p[h2 - 1]
        ll += math.log(c)
    return p, th, ll


def vrow(v):
    return "(" + ", ".join(repr(float(x)) for x in v) + ")"


def vmat(m):
    return "(" + " \\ ".join(", ".join(repr(float(x)) for x in row) for row in m) + ")"


print("G = " + vmat(gcode))
print("B = " + vrow(bflag))
print("PT = " + vmat(sorted(table)))
p0, _, ll0 = em(False)
p1, th1, ll1 = em(True)
print("P0 = " + vrow(p0))
print("LL0 = " + repr(ll0))
print("P1 = " + vrow(p1))
print("TH1 = " + repr(th1))
print("LL1 = " + repr(ll1))

# ---- the haplotype-pair model ----
# x of pair (j, k): m effect columns z * copies(i), the identity column
# u * [j = k], then a haplotype columns copies(i); eta = x'theta + O[j] + O[k].
a, m = 3, 1
I2 = [(1, 2), (3, 3), (4, 5)]
P2 = [(1, 1, 2), (1, 3, 3), (2, 1, 1), (3, 1, 3), (3, 2, 2)]
z = [0.0, 1.5, -0.7, 0.0, 2.0]
u = [0.0, 0.8, 1.2, 0.0, -0.5]
O = [[0.1, 0.0, -0.2], [0.1, 0.3, -0.2], [0.0, 0.2, 0.4], [0.5, 0.0, 0.0], [-0.3, 0.1, 0.2]]
gamma, delta, beta = [0.4], 0.3, [0.1, -0.2, 0.5]


def copies(e, h1, h2):
    return (h1 == e) + (h2 == e)


def model(theta, ind):
    f, l = ind
    r = l - 1
    def x_of(h1, h2):
        return np.array([z[r] * copies(i + 1, h1, h2) for i in range(m)] + [u[r] * (h1 == h2)] +
                        [copies(i + 1, h1, h2) for i in range(a)], dtype=float)
    def w(h1, h2):
        eta = x_of(h1, h2) @ theta + O[r][h1 - 1] + O[r][h2 - 1]
        return (1 if h1 == h2 else 2) * math.exp(eta)
    def moments(prs):
        ws = np.array([w(h1, h2) for h1, h2 in prs])
        xs = np.array([x_of(h1, h2) for h1, h2 in prs])
        s = ws.sum()
        mean = ws @ xs / s
        cov = (xs * ws[:, None]).T @ xs / s - np.outer(mean, mean)
        return s, mean, cov
    sn, mn, cn = moments([(h1, h2) for (_, h1, h2) in P2[f - 1:l]])
    sd, md, cd = moments([(j, k) for j in range(1, a + 1) for k in range(j, a + 1)])
    return math.log(sn) - math.log(sd), mn - md, cn - cd


def ll_of(theta, ind):
    return model(theta, ind)[0]


theta = np.array(gamma + [delta] + beta)
k = len(theta)
LL2 = []
S2 = []
H2 = []
eps = 1e-5
for ind in I2:
    f0, g, h = model(theta, ind)
    gn = np.zeros(k)
    hn = np.zeros((k, k))
    for i in range(k):
        e = np.zeros(k); e[i] = eps
        gn[i] = (ll_of(theta + e, ind) - ll_of(theta - e, ind)) / (2 * eps)
        for j in range(k):
            d = np.zeros(k); d[j] = eps
            hn[i, j] = (ll_of(theta + e + d, ind) - ll_of(theta + e - d, ind) - ll_of(theta - e + d, ind)
                       + ll_of(theta - e - d, ind)) / (4 * eps * eps)
    assert np.max(np.abs(gn - g)) < 1e-8 and np.max(np.abs(hn - h)) < 1e-5
    LL2.append(f0)
    S2.append(g)
    H2.append([h[r, c] for c in range(k) for r in range(c, k)])
print("LL2 = " + vrow(LL2))
print("S2 = " + vmat(S2))
print("H2 = " + vmat(H2))
