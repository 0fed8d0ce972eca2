// Repeated-measures epsilons from orthonormal contrasts of the cell covariance.
#include "stats/anova/epsilon.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/missing.h"

// Supplies the steps from sorted subject numbers to the epsilons of one within-subject effect.
// rm_reference_subject finds a complete subject, whose cell values feed rm_contrast_rows; that
// builds on rm_helmert_rows and normalises the result. rm_quad_form then contrasts the covariance
// with those rows, and rm_epsilons reduces the matrix to three numbers. The functions share no
// state, so p and F must be handed on unchanged from step to step.
int64_t rm_reference_subject(const int* subj, int64_t n, int F)
{
    int64_t i = 0;
    while (i < n) {
        int64_t j = i + 1;
        while (j < n && subj[j] == subj[i]) j++;
        if (j - i == F) return i;
        i = j;
    }
    return -1;
}

int rm_helmert_rows(const double* values, int F, std::vector<double>* rows)
{
    // Levels are told apart by exact equality, so lower_bound below finds each value's own level.
    // F must be at least 1, because count[0] is read.
    std::vector<double> levels(values, values + F);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    const int L = (int)levels.size();
    std::vector<double> count((size_t)L, 0);
    for (int c = 0; c < F; c++)
        count[(size_t)(std::lower_bound(levels.begin(), levels.end(), values[c]) - levels.begin())] += 1;
    double below = count[0];  // cells at levels 0..d-1
    for (int d = 1; d < L; d++) {
        const double ld = levels[(size_t)d];
        for (int c = 0; c < F; c++) {
            const double x = values[c];
            // Values 1, 1, 2, 3 give the rows 1, 1, -2, 0 and 1, 1, 1, -3. Each row sums to zero
            // whatever the counts.
            rows->push_back(x == ld ? -below : (x < ld ? count[(size_t)d] : 0.0));
        }
        below += count[(size_t)d];
    }
    return L - 1;
}

void rm_rows_normalize(double* rows, int cols, int nrows)
{
    for (int i = 0; i < nrows; i++) {
        double* r = rows + (size_t)i * cols;
        double ss = 0;
        for (int c = 0; c < cols; c++) ss += r[c] * r[c];
        const double len = std::sqrt(ss);
        // A row of zeros is left as it is instead of being divided by zero.
        if (len > 0)
            for (int c = 0; c < cols; c++) r[c] /= len;
    }
}

int rm_contrast_rows(const double* const* in_values, int nin, int F, std::vector<double>* M)
{
    M->clear();
    // At least one variable is needed. If any variable has a single level it adds no rows, and p
    // becomes 0.
    int p = rm_helmert_rows(in_values[0], F, M);
    for (int k = 1; k < nin; k++) {
        std::vector<double> next, prod;
        const int q = rm_helmert_rows(in_values[k], F, &next);
        prod.reserve((size_t)p * q * F);
        for (int a = 0; a < p; a++)
            for (int b = 0; b < q; b++)
                for (int c = 0; c < F; c++)
                    prod.push_back((*M)[(size_t)a * F + c] * next[(size_t)b * F + c]);
        M->swap(prod);
        p *= q;
    }
    // Normalising waits until the products are complete, since a product of unit rows need not
    // have length 1.
    rm_rows_normalize(M->data(), F, p);
    return p;
}

void rm_quad_form(const double* M, int p, int F, const double* S, int s_stride, double* A)
{
    std::fill(A, A + (size_t)p * p, 0.0);
    for (int i = 0; i < p; i++)
        for (int j = 0; j < F; j++) {
            // b is element (i, j) of M S. Only the lower triangle is accumulated and then
            // mirrored, which relies on S being symmetric.
            double b = 0;
            for (int k = 0; k < F; k++) b += M[(size_t)i * F + k] * S[(size_t)k * s_stride + j];
            for (int l = 0; l <= i; l++) A[(size_t)i * p + l] += b * M[(size_t)l * F + j];
        }
    for (int i = 0; i < p; i++)
        for (int l = 0; l < i; l++) A[(size_t)l * p + i] = A[(size_t)i * p + l];
}

rm_epsilon rm_epsilons(const double* A, int p, double df_term, double n_bse, double df_bse, bool ok)
{
    rm_epsilon e{df_term < 1 ? MISSING_DOT : 1 / df_term, MISSING_DOT, MISSING_DOT};
    if (!ok || p < 1) return e;
    double tr = 0, v = 0;
    for (int i = 0; i < p; i++) tr += A[(size_t)i * p + i];
    for (int i = 0; i < p * p; i++) v += A[i] * A[i];
    // For A = diag(3, 1), gg is 16 / (2 * 10) = 0.8. An all-zero A gives 0/0, which the finiteness
    // test turns into missing.
    double gg = tr * tr / (p * v);
    if (!std::isfinite(gg) || gg > 1 || (!is_missing(e.box) && gg < e.box)) return e;
    e.gg = gg;
    const double hf = (n_bse * p * gg - 2) / (p * (df_bse - p * gg));
    if (std::isfinite(hf) && hf > 0) e.hf = hf;
    return e;
}
