// Percentiles of a sample in value order (see pctile.h for the definition).
#include "kernel/data/pctile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/data/dataset.h"

namespace {

constexpr double kWholeTol = 1e-15;  // relative tolerance of a whole position
constexpr double kWeightTol = 1e-7;  // relative tolerance of a weighted boundary

enum {
    SELECT_BUCKET_MIN = 1 << 16,  // samples this large are selected through buckets
    SELECT_BUCKETS = 1 << 16      // buckets of the value range
};

// Positions lo..hi (0-based, inclusive bounds of a[lo..hi)) hold an unordered
// part of the array; ranks[rl..rh) are the positions wanted inside it.
void select_range(double* a, int64_t lo, int64_t hi, const int64_t* ranks, int rl, int rh)
{
    while (rl < rh && hi - lo > 1) {
        const int mid = rl + (rh - rl) / 2;
        const int64_t k = ranks[mid] - 1;
        std::nth_element(a + lo, a + k, a + hi);
        // The left part recurses, the right part continues the loop.
        select_range(a, lo, k, ranks, rl, mid);
        lo = k + 1;
        rl = mid + 1;
    }
}

}  // namespace

void pctile_ranks(int64_t n, double p, double scale, int64_t* lo, int64_t* hi)
{
    // j = n p / scale counts as whole when scale round(j) equals n p up to a
    // relative 1e-15, so that points such as 100/3 are not split by rounding.
    const double np = (double)n * p;
    const double j = np / scale;
    const double k = std::round(j);
    if (std::fabs(scale * k - np) / (1 + std::fabs(np)) < kWholeTol) {
        if (k >= (double)n) {
            *lo = *hi = n;
        } else if (k >= 1) {
            *lo = (int64_t)k;
            *hi = (int64_t)k + 1;
        } else {
            *lo = *hi = 1;
        }
        return;
    }
    const double t = std::floor(j) < 0 ? 0 : std::floor(j);
    *lo = *hi = t >= (double)n ? n : (int64_t)t + 1;
}

void pctile_altdef(const double* x, int64_t n, int npct, double* pv, double scale)
{
    for (int i = 0; i < npct; i++) {
        const double np1 = (double)(n + 1) * pv[i];
        const double j = np1 / scale;
        const double r = std::round(j);
        if (scale * r == np1) {
            const int64_t k = r < 1 ? 1 : r > (double)n ? n : (int64_t)r;
            pv[i] = x[k - 1];
            continue;
        }
        const int64_t k = (int64_t)std::floor(j);
        const double f = j - (double)k;
        if (k <= 0)
            pv[i] = x[0];
        else if (k >= n)
            pv[i] = x[n - 1];
        else
            pv[i] = (1 - f) * x[k - 1] + f * x[k];
    }
}

void pctile_select(double* a, int64_t n, const int64_t* ranks, int nranks, double* out)
{
    if (nranks <= 0) return;
    auto by_selection = [&]() {
        select_range(a, 0, n, ranks, 0, nranks);
        for (int i = 0; i < nranks; i++) out[i] = a[ranks[i] - 1];
    };
    if (n < SELECT_BUCKET_MIN) return by_selection();

    // Buckets of equal value width in value order: counts, the buckets that
    // hold the wanted positions, then only their values are gathered and
    // sorted. A bucket index never decreases as the value grows, so the
    // k-th value overall is found inside the bucket where the running count
    // passes k.
    double mn = a[0], mx = a[0];
    for (int64_t i = 1; i < n; i++) {
        mn = a[i] < mn ? a[i] : mn;
        mx = a[i] > mx ? a[i] : mx;
    }
    if (mn == mx) {
        for (int i = 0; i < nranks; i++) out[i] = mn;
        return;
    }
    const double scale = (double)SELECT_BUCKETS / (mx - mn);
    if (!std::isfinite(scale) || !(scale > 0)) return by_selection();
    auto bucket = [&](double x) {
        double b = (x - mn) * scale;
        return b >= (double)(SELECT_BUCKETS - 1) ? SELECT_BUCKETS - 1 : (int)b;
    };
    std::vector<int64_t> count(SELECT_BUCKETS + 1, 0);
    for (int64_t i = 0; i < n; i++) count[(size_t)bucket(a[i])]++;
    std::vector<int> want_bucket((size_t)nranks);
    std::vector<int64_t> before((size_t)nranks);
    std::vector<int64_t> offset(SELECT_BUCKETS, -1);
    int64_t run = 0, gathered = 0;
    for (int b = 0, i = 0; b < SELECT_BUCKETS && i < nranks; b++) {
        while (i < nranks && ranks[i] <= run + count[(size_t)b]) {
            want_bucket[(size_t)i] = b;
            before[(size_t)i] = run;
            if (offset[(size_t)b] < 0) {
                offset[(size_t)b] = gathered;
                gathered += count[(size_t)b];
            }
            i++;
        }
        run += count[(size_t)b];
    }
    if (gathered > n / 4) return by_selection();
    std::vector<double> g((size_t)gathered);
    std::vector<int64_t> fill(offset);
    for (int64_t i = 0; i < n; i++) {
        const int b = bucket(a[i]);
        if (fill[(size_t)b] >= 0) g[(size_t)fill[(size_t)b]++] = a[i];
    }
    for (int b = 0; b < SELECT_BUCKETS; b++)
        if (offset[(size_t)b] >= 0)
            std::sort(g.begin() + offset[(size_t)b], g.begin() + offset[(size_t)b] + count[(size_t)b]);
    for (int i = 0; i < nranks; i++) {
        const int b = want_bucket[(size_t)i];
        out[i] = g[(size_t)(offset[(size_t)b] + ranks[i] - 1 - before[(size_t)i])];
    }
}

void pctile_sorted(const double* x, const double* w, int64_t n, double total_w, int npct,
                   double* pv, double scale)
{
    if (n <= 0) {
        for (int k = 0; k < npct; k++) pv[k] = ds_missing_code(0);
        return;
    }
    if (!w) {
        for (int k = 0; k < npct; k++) {
            int64_t lo, hi;
            pctile_ranks(n, pv[k], scale, &lo, &hi);
            pv[k] = lo == hi ? x[lo - 1] : (x[lo - 1] + x[hi - 1]) / 2;
        }
        return;
    }
    // One walk over the rows for all the points (ascending): C the weight
    // up to and including row r, Cp the weight before it. A target within
    // the tolerance of a boundary between two rows takes their mean.
    int64_t r = 0;
    double C = 0, Cp = 0;
    for (int k = 0; k < npct; k++) {
        const double T = total_w * pv[k];
        const double tol = kWeightTol * total_w * scale;
        while (C * scale < T && r < n) {
            Cp = C;
            C += w[r++];
        }
        const int64_t at = r < 1 ? 1 : r;
        double v = x[at - 1];
        if (C * scale >= T + tol && Cp * scale > T - tol && at > 1)
            v = (x[at - 2] + x[at - 1]) / 2;
        else if (C * scale < T + tol && (Cp * scale <= T - tol || C * scale == T) && at < n)
            v = (x[at - 1] + x[at]) / 2;
        pv[k] = v;
    }
}
