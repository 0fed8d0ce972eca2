// Single linkage by the pointer representation: each new item folds its
// distances to the earlier ones into pi and lambda; the representation is
// then walked into the dendrogram's leaf order.
#include "stats/cluster/slink.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/mathf.h"
#include "stats/cluster/hier.h"
#include "stats/cluster/measure.h"

namespace {

enum { RC_BAD_CODE = 9391, RC_BAD_LINKS = 9392 };

// Leaf order and heights from pi and lambda (1-based vectors). Clusters are
// kept as linked lists of leaves ending with their largest member; T is the
// queue of items in increasing lambda (ties: larger item first) and, once a
// cluster has absorbed another, minus its first leaf.
int slink_order(int n, const std::vector<int>& pi, const std::vector<double>& lambda,
                std::vector<int>* order)
{
    std::vector<long> T((size_t)n + 1, 0);
    std::vector<int> O((size_t)n + 1, 0);
    for (int k = 1; k <= n; k++) O[k] = pi[k];
    T[n] = n;
    for (int s = n - 1; s >= 1; s--) {
        long j = n;
        // Stop at n: a missing lambda of s must not walk the circle forever.
        while (T[j] != n && lambda[T[j]] <= lambda[s]) j = T[j];
        T[s] = T[j];
        T[j] = s;
    }
    long k = T[n];
    for (int guard = 0; guard < n; guard++) {
        if (int rc = poll_step_inner()) return rc;
        if (k < 1 || k > n) return RC_BAD_LINKS;
        const long fk = T[k] > 0 ? k : -T[k];
        if (fk < 1 || fk > n) return RC_BAD_LINKS;
        const long next = T[k] > 0 ? T[k] : T[fk];
        const int p = O[k];
        if (p < 1 || p > n) return RC_BAD_LINKS;
        if (p == k) {  // n alone (n = 1)
            T[k] = -k;
        } else if (T[p] > 0) {
            T[fk] = T[p];
            T[p] = -fk;
        } else {
            const long q = -T[p];
            if (q < 1 || q > n) return RC_BAD_LINKS;
            O[k] = (int)q;
            T[fk] = T[q];
            T[p] = -fk;
        }
        if (next == n) break;
        k = next;
    }
    if (T[n] >= 0) return RC_BAD_LINKS;
    order->assign((size_t)n, 0);
    long leaf = -T[n];
    for (int s = 0; s < n; s++) {
        if (leaf < 1 || leaf > n) return RC_BAD_LINKS;
        (*order)[s] = (int)leaf;
        leaf = O[leaf];
    }
    return (*order)[n - 1] == n ? 0 : RC_BAD_LINKS;
}

// A working height back to the measure's scale: the root of L2 and L(#), and
// 1 - h for a similarity.
double height_back(int code, double h, double larg)
{
    if (is_missing(h)) return h;
    if (code == CLU_L2) return h < 0 ? MISSING_DOT : std::sqrt(h);
    if (code == CLU_LROOT) return mathf_pow(h, 1 / larg);
    if (clu_is_similarity(code)) return 1 - h;
    return h;
}

}  // namespace

int clu_slink_run(const double* x, int n, int p, int code, double larg, clu_slink* out)
{
    if (code < 1 || code > CLU_MEASURE_MAX) return RC_BAD_CODE;
    clu_gower g;
    if (code == CLU_GOWER) clu_gower_tables(x, n, p, &g);
    std::vector<int> pi((size_t)n + 1);
    std::vector<double> lambda((size_t)n + 1, MISSING_DOT), M((size_t)n + 1);
    for (int k = 1; k <= n; k++) pi[k] = k;
    for (int i = 2; i <= n; i++) {
        if (int rc = poll_step()) return rc;
        const double* xi = x + (size_t)(i - 1) * p;
        for (int k = 1; k < i; k++) {
            if (int rc = poll_step_inner()) return rc;
            M[k] = clu_pair_dissim(code, xi, x + (size_t)(k - 1) * p, p, larg, &g, false);
        }
        for (int k = 1; k < i; k++) {
            if (lambda[k] >= M[k]) {
                if (lambda[k] < M[pi[k]]) M[pi[k]] = lambda[k];
                lambda[k] = M[k];
                pi[k] = i;
            } else if (M[k] > lambda[k]) {
                if (M[k] < M[pi[k]]) M[pi[k]] = M[k];
            }
        }
        for (int k = 1; k < i; k++)
            if (lambda[k] >= lambda[pi[k]]) pi[k] = i;
    }
    std::vector<int> order;
    if (int rc = slink_order(n, pi, lambda, &order)) return rc;
    out->pi.assign(pi.begin() + 1, pi.end());
    out->lambda.resize((size_t)n);
    out->order = order;
    out->height.assign((size_t)n, MISSING_DOT);
    for (int k = 1; k <= n; k++) out->lambda[k - 1] = k == n ? MISSING_DOT : height_back(code, lambda[k], larg);
    for (int s = 0; s + 1 < n; s++) out->height[s] = out->lambda[order[s] - 1];
    return 0;
}
