// Term hypotheses: the rows of the estimable-function generator G that test a
// set of model terms after their shared part with every containing term has
// been projected out, and their Wald sums of squares, ranks and the rows of
// sequential tests, by sweeping.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

#include <vector>

namespace {

// Generator and hypothesis matrix names of a form.
const char* generator_name(int form)
{
    return form == FORM_ANOVA10 ? "L" : form == FORM_MANOVA10 ? "mL" : "H";
}

// The two letters trade places between forms: FORM_ANOVA10 keeps its generator in "L" and its
// hypothesis in "H", while the fallback form does the reverse. The form passed here must be that
// of the design, or a lookup can land on the matrix with the opposite role.
const char* hypothesis_name_of(int form)
{
    return form == FORM_ANOVA10 ? "H" : form == FORM_MANOVA10 ? "mH" : "L";
}

// Sweeps W[0..n-1] into a generalized inverse under the anova tolerance.
int sweep_block(double* W, int n)
{
    // The sweep runs with tol[1] holding the value of tol[2]. There is no return between the swap
    // and the restore, so the global setting comes back on failure too. With n of 0 there is no
    // block to sweep and the result is 0.
    const double saved = g_set.tol[1];
    g_set.tol[1] = g_set.tol[2];
    const int rc = n > 0 ? mat_invsym_sweep(W, 0, n - 1, nullptr, -1) : 0;
    g_set.tol[1] = saved;
    return rc;
}

// The current form decides by the flag and ignores pos; the other forms decide by kinds[pos] and
// ignore the flag.
bool variable_continuous(const design_ref& d, int pos, int flag)
{
    return d.current ? flag != 0 : d.kinds[pos] == 1;
}

// Keeps the indices whose row of G has a nonzero entry.
int drop_zero_rows(const std::vector<double>& G, int k, int* list, int n)
{
    // Compacts the list in place and keeps its order; kept cannot overtake i, so no unread index
    // is overwritten. With row 5 all zero, {2, 5, 6} becomes {2, 6} and 2 is returned. Indices
    // must already be valid rows of G, which is why callers apply in_range first.
    int kept = 0;
    for (int i = 0; i < n; i++) {
        const double* row = G.data() + (size_t)list[i] * k;
        bool nonzero = false;
        for (int j = 0; j < k && !nonzero; j++) nonzero = row[j] != 0.0;
        if (nonzero) list[kept++] = list[i];
    }
    return kept;
}

double dot(const double* a, const double* b, int k)
{
    double s = 0;
    for (int j = 0; j < k; j++) s += a[j] * b[j];
    return s;
}

}  // namespace

const char* hypothesis_name(int form) { return hypothesis_name_of(form); }
const char* generator_matrix_name(int form) { return generator_name(form); }

// Returns 1 when the term is itself in the set, 2 when it contains all the set's variables plus
// further categorical ones, and 0 otherwise. A Break comes back as a negative code so that it
// cannot be taken for a class.
int term_classify(const design_ref& d, int off, const term_set* t)
{
    const int n = term_nvars(d.chain, off);
    int16_t vars[ANOVA_MAX_TERM_VARS];
    uint8_t flags[ANOVA_MAX_TERM_VARS];
    for (int i = 0; i < n; i++) {
        vars[i] = (int16_t)term_var(d.chain, off, i);
        flags[i] = (uint8_t)(term_cflag(d.chain, off, i, d.current) != 0);
    }
    // Sorting makes the order of crossing irrelevant, so a#b and b#a compare equal against the
    // set's sorted lists.
    shorts_sort(vars, d.current ? flags : nullptr, n);
    // The set's terms lie end to end in one array and ends[k] is one past the last slot of term k.
    // With ends {1, 3}, term 0 is slot 0 and term 1 is slots 1 and 2. Repeated variables still
    // count here, so the lengths must agree exactly.
    int start = 0;
    for (int k = 0; k < t->nterms; k++) {
        const int end = t->ends[k];
        if (end - start == n) {
            bool same = true;
            for (int i = 0; i < n && same; i++)
                same = vars[i] == t->sorted[start + i] &&
                       (!d.current || flags[i] == (t->sorted_cflags[start + i] != 0));
            if (same) return 1;
        }
        start = end;
    }
    // Containment is judged on distinct variables, so repeats are squeezed out. Since the list is
    // sorted, comparing with the last kept entry is enough: 3, 3, 7 becomes 3, 7 with m = 2.
    int m;
    if (d.current) {
        m = flagged_unique(n, flags, vars);
    } else {
        m = 0;
        for (int i = 0; i < n; i++)
            if (m == 0 || vars[i] != vars[m - 1]) vars[m++] = vars[i];
    }
    // A containing term needs strictly more distinct variables than the set. For a set holding x,
    // the term x#x has one distinct variable and so gets class 0.
    if (m <= t->ndistinct) return 0;
    bool marked[ANOVA_MAX_TERM_VARS] = {};
    for (int e = 0; e < t->ndistinct; e++) {
        if (poll_step()) return -g_break.pending;
        int found = -1;
        for (int i = 0; i < m && found < 0; i++)
            if (vars[i] == t->distinct[e] && (!d.current || flags[i] == (t->distinct_cflags[e] != 0))) found = i;
        if (found < 0) return 0;
        marked[found] = true;
    }
    // Each variable beyond those of the set must be categorical. When a is tested, a#b gives 2 for
    // a categorical b, but a#x gives 0 for a continuous x.
    for (int i = 0; i < m; i++)
        if (!marked[i] && variable_continuous(d, vars[i], flags[i])) return 0;
    return 2;
}

// Appends the design columns of the tested terms to A and those of the containing terms to B, in
// ordinal order. Both arrays must have room for all the columns that may be listed.
int term_columns_classify(const design_ref& d, const term_set* t, int* nA, int* A, int* nB, int* B)
{
    *nA = *nB = 0;
    for (int ord = 0; ord < d.nterms; ord++) {
        if (poll_step()) return g_break.pending;
        const int off = term_find_by_ordinal(d, ord);
        if (off < 0) continue;
        const int cls = term_classify(d, off, t);
        if (cls < 0) return -cls;
        if (cls == 0) continue;
        const int E = term_ncells(d.chain, off);
        if (E == 0) continue;
        // One lookup, for the term's first cell, places the whole term: the other cells are taken
        // to occupy the E - 1 columns that follow it.
        const int first = design_column_index(d, cell_column(d.chain, term_cells_at(d.chain, off, d.current)));
        int* list = cls == 1 ? A : B;
        int* count = cls == 1 ? nA : nB;
        for (int e = 0; e < E; e++) list[(*count)++] = first + e;
    }
    return 0;
}

// W must have room for matsize x matsize values and is addressed with a row stride of matsize. It
// serves first for the cross products of the containing rows and ends up with the hypothesis rows.
// On success A lists the *nA columns behind those rows.
int term_hypothesis(const design_ref& d, const term_set* t, int* nA, int* A, double* W)
{
    const int ms = g_set.matsize;
    const char* out = hypothesis_name_of(d.form);
    *nA = 0;
    // The previous hypothesis goes first, so a return without rows leaves nothing that the Wald or
    // rank routines could read as the current one.
    mat_drop_kind(mat_cur_kind, out);
    matrix_handle g;
    int k = 0;
    std::vector<double> G;
    if (mat_lookup(generator_name(d.form), &g)) {
        if (g.rows > ms || g.cols > ms) return rc_message(RC_MATSIZE);
        k = g.cols;
        G.assign((size_t)k * k, 0.0);
        // The copy is k x k even when the generator has fewer rows. The rows it lacks stay zero
        // and are later removed by drop_zero_rows.
        for (int i = 0; i < g.rows && i < k; i++)
            for (int j = 0; j < k; j++) G[(size_t)i * k + j] = mat_get(&g, i, j);
    }
    std::vector<int> B((size_t)ms + 1);
    int nB = 0;
    int rc = term_columns_classify(d, t, nA, A, &nB, B.data());
    if (rc) return rc;
    // Columns beyond the generator (none when it is absent) and zero rows go.
    auto in_range = [&](int* list, int n) {
        int kept = 0;
        for (int i = 0; i < n; i++)
            if (list[i] >= 0 && list[i] < k) list[kept++] = list[i];
        return kept;
    };
    *nA = drop_zero_rows(G, k, A, in_range(A, *nA));
    nB = drop_zero_rows(G, k, B.data(), in_range(B.data(), nB));
    // Without containing terms there is nothing to project out, so the generator's own rows are
    // the hypothesis.
    if (nB == 0) {
        if (*nA == 0) return 0;
        for (int i = 0; i < *nA; i++)
            for (int j = 0; j < k; j++) W[(size_t)i * ms + j] = G[(size_t)A[i] * k + j];
        if (!mat_store(out, MAT_SPARSE, W, ms, 0, 0, *nA - 1, k - 1)) return rc_message(RC_NO_MEMORY);
        return 0;
    }
    if (nB > ms || *nA > ms) return rc_message(RC_MATSIZE);
    // C = G_B G_B' and its generalized inverse.
    for (int i = 0; i < nB; i++)
        for (int j = i; j < nB; j++) {
            if (poll_step_inner()) return g_break.pending;
            W[(size_t)i * ms + j] = W[(size_t)j * ms + i] =
                dot(&G[(size_t)B[i] * k], &G[(size_t)B[j] * k], k);
        }
    rc = sweep_block(W, nB);
    if (rc) return rc == RC_BREAK ? rc : rc_message(RC_NO_MEMORY);
    // Cc = C^- G_B (nB x k).
    std::vector<double> Cc((size_t)nB * k, 0.0);
    // The inverse has to be used up here, in a separate array, because the next loop overwrites W
    // with the hypothesis rows.
    for (int i = 0; i < nB; i++) {
        if (poll_step_inner()) return g_break.pending;
        double* row = &Cc[(size_t)i * k];
        for (int j = 0; j < nB; j++) {
            const double c = W[(size_t)i * ms + j];
            if (c == 0.0) continue;
            const double* gb = &G[(size_t)B[j] * k];
            for (int l = 0; l < k; l++) row[l] += c * gb[l];
        }
    }
    // H_i = G_Ai - sum_j (G_Ai . G_Bj) Cc_j.
    for (int i = 0; i < *nA; i++) {
        const double* ga = &G[(size_t)A[i] * k];
        double* h = W + (size_t)i * ms;
        for (int l = 0; l < k; l++) h[l] = ga[l];
        for (int j = 0; j < nB; j++) {
            if (poll_step_inner()) return g_break.pending;
            // The product uses the original row ga, not the partly reduced h, because the inverse
            // already accounts for overlap among the B rows. With G_A = (1, 1) and G_B = (1, 0), C
            // is 1, ac is 1 and h becomes (0, 1), orthogonal to G_B.
            const double ac = dot(ga, &G[(size_t)B[j] * k], k);
            if (ac == 0.0) continue;
            const double* cc = &Cc[(size_t)j * k];
            for (int l = 0; l < k; l++) h[l] -= ac * cc[l];
        }
    }
    if (*nA > 0) {
        if (!mat_store(out, MAT_SPARSE, W, ms, 0, 0, *nA - 1, k - 1)) return rc_message(RC_NO_MEMORY);
    } else {
        // The tested columns were all dropped while containing terms exist:
        // the hypothesis has no rows, which later tests read as rank 0.
    }
    return g_break.pending;
}

namespace {

// Z = H V H' (q x q) into W, with V read through its handle.
void quad_form(const matrix_handle* H, const matrix_handle* V, int q, int k, double* W, std::vector<double>& v)
{
    // For each row i it forms v = V h_i' and then takes products with rows 0 to i, mirroring each
    // into the other triangle. The scratch v needs at least k entries and is overwritten.
    const int ms = g_set.matsize;
    std::vector<double> hrows((size_t)q * k);
    for (int i = 0; i < q; i++)
        for (int l = 0; l < k; l++) hrows[(size_t)i * k + l] = mat_get(H, i, l);
    for (int i = 0; i < q; i++) {
        poll_step();
        const double* hi = &hrows[(size_t)i * k];
        for (int j = 0; j < k; j++) {
            double s = 0;
            for (int l = 0; l < k; l++)
                if (hi[l] != 0.0) s += mat_get(V, j, l) * hi[l];
            v[(size_t)j] = s;
        }
        for (int j = 0; j <= i; j++)
            W[(size_t)i * ms + j] = W[(size_t)j * ms + i] = dot(&hrows[(size_t)j * k], v.data(), k);
    }
}

}  // namespace

// Computes (Hb)' (H V H')^- (Hb). With one row, Hb = 2 and H V H' = 0.5, the inverse is 2, so ss =
// 8 and df = 1; s2 = 4 then gives F = 2. When a needed matrix is absent or the rank is 0, ss and F
// stay missing and df stays 0.
int hypothesis_wald_ss(int form, double* ss, double* F, int* df, double s2)
{
    const int ms = g_set.matsize;
    *ss = *F = MISSING_DOT;
    *df = 0;
    matrix_handle b, H, V;
    if (!mat_lookup("_b", &b)) return 0;
    if (b.rows > ms || b.cols > ms) return rc_message(RC_MATSIZE);
    if (!mat_lookup(hypothesis_name_of(form), &H) || H.rows == 0) return g_break.pending;
    if (!mat_lookup("VCE", &V)) return 0;
    const int q = H.rows, k = H.cols;
    if (q > ms || k > ms) return rc_message(RC_MATSIZE);
    double* W = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!W) return rc_message(RC_OS_MEMORY);
    std::vector<double> v((size_t)ms > (size_t)k ? (size_t)ms : (size_t)k);
    quad_form(&H, &V, q, k, W, v);
    // Hb can go into v only now, since quad_form used v as scratch. Coefficients past the end of b
    // count as zero.
    for (int i = 0; i < q; i++) {
        double s = 0;
        for (int l = 0; l < k && l < b.cols; l++) s += mat_get(&b, 0, l) * mat_get(&H, i, l);
        v[(size_t)i] = s;
    }
    int rc = sweep_block(W, q);
    if (rc) {
        mem_free(W);
        return rc == RC_BREAK ? rc : rc_message(RC_OS_MEMORY);
    }
    // The rank is the number of nonzero diagonals left by the sweep. Three rows of which one
    // depends on the others give 2, not 3.
    int r = 0;
    for (int i = 0; i < q; i++)
        if (W[(size_t)i * ms + i] != 0.0) r++;
    if (r > 0) {
        double s = 0;
        for (int i = 0; i < q; i++) {
            double t = 0;
            // Only the upper triangle of the symmetric inverse is read, and the off-diagonal part
            // is doubled to make up for the lower one.
            for (int j = i + 1; j < q; j++) t += v[(size_t)j] * W[(size_t)i * ms + j];
            s += v[(size_t)i] * v[(size_t)i] * W[(size_t)i * ms + i] + 2 * v[(size_t)i] * t;
        }
        *ss = s;
        *df = r;
        if (s2 > 0) *F = s / (s2 * r);
    }
    mem_free(W);
    return g_break.pending;
}

// Overwrites W with H V H' and its inverse, so hypothesis rows still wanted by the caller must
// have been stored beforehand. An absent or empty hypothesis is rank 0, not an error.
int hypothesis_rank(int form, int* r, double* W)
{
    const int ms = g_set.matsize;
    *r = 0;
    matrix_handle H, V;
    if (!mat_lookup(hypothesis_name_of(form), &H) || H.rows == 0) return g_break.pending;
    if (!mat_lookup("VCE", &V)) return 0;
    const int q = H.rows, k = H.cols;
    if (q > ms || k > ms) return rc_message(RC_MATSIZE);
    std::vector<double> v((size_t)ms > (size_t)k ? (size_t)ms : (size_t)k);
    quad_form(&H, &V, q, k, W, v);
    int rc = sweep_block(W, q);
    if (rc) return rc == RC_BREAK ? rc : rc_message(RC_OS_MEMORY);
    for (int i = 0; i < q; i++)
        if (W[(size_t)i * ms + i] != 0.0) (*r)++;
    return g_break.pending;
}

// The same W serves both steps: term_hypothesis stores its rows as a matrix before hypothesis_rank
// reuses the space. After a Break or an error in one step the next is skipped, but the term set is
// still freed.
int term_df(const design_ref& d, int off, int* df, double* W)
{
    *df = 0;
    term_set* t = termset_new(d);
    std::vector<int> A((size_t)(d.workcap > g_set.matsize ? d.workcap : g_set.matsize) + 1);
    if (!t) return rc_message(RC_OS_MEMORY);
    int rc = termset_from_term(off, t, d);
    int nA = 0;
    if (!rc) rc = term_hypothesis(d, t, &nA, A.data(), W);
    if (!rc) rc = hypothesis_rank(d.form, df, W);
    anova_terms_free(t);
    return rc;
}

// Builds one unit row per tested column of the terms after offset t, or of all terms when t is
// negative. It returns the number of rows, or a negative code on failure. The index array collects
// the columns to leave out.
int seq_hypothesis_rows(const design_ref& d, int t, double* W, int* index)
{
    const int ms = g_set.matsize;
    const char* out = hypothesis_name_of(d.form);
    mat_drop_kind(mat_cur_kind, out);
    matrix_handle V, G;
    if (!mat_lookup("VCE", &V)) return 0;
    if (V.cols > ms) return -RC_MATSIZE;
    const bool have_g = mat_lookup(generator_name(d.form), &G) != nullptr;
    const int k = V.cols;
    int nidx = 0;
    auto listed = [&](int c) {
        for (int i = 0; i < nidx; i++)
            if (index[i] == c) return true;
        return false;
    };
    // Columns aliased with a dropped column of the terms up to t are not tested.
    if (t >= 0 && have_g) {
        // The bound off <= t relies on offsets growing along the chain; t is an offset, not an
        // ordinal.
        for (int off = term_next(d, -1); off >= 0 && off <= t; off = term_next(d, off)) {
            const int E = term_ncells(d.chain, off);
            int cell = term_cells_at(d.chain, off, d.current);
            for (int e = 0; e < E; e++, cell += term_cell_size(term_nvars(d.chain, off))) {
                if (poll_step()) return -g_break.pending;
                const int c = design_column_index(d, cell_column(d.chain, cell));
                // A zero diagonal marks column c as dropped, and nonzero entries above it name the
                // columns it is aliased with. If G(4,4) = 0 and G(1,4) = -1, column 1 is listed.
                // The listed() check keeps duplicates out of index.
                if (c < 0 || c >= G.rows || c >= G.cols || mat_get(&G, c, c) != 0.0) continue;
                for (int j = 0; j < c; j++)
                    if (mat_get(&G, j, c) != 0.0 && !listed(j)) index[nidx++] = j;
            }
        }
    }
    int n = 0;
    const int first = t < 0 ? term_next(d, -1) : term_next(d, t);
    for (int off = first; off >= 0; off = term_next(d, off)) {
        const int E = term_ncells(d.chain, off);
        int cell = term_cells_at(d.chain, off, d.current);
        for (int e = 0; e < E; e++, cell += term_cell_size(term_nvars(d.chain, off))) {
            if (poll_step()) return -g_break.pending;
            const int c = design_column_index(d, cell_column(d.chain, cell));
            // A column with zero variance would give a unit row that adds nothing to the rank, so
            // it gets no row.
            if (c < 0 || c >= k || mat_get(&V, c, c) == 0.0 || listed(c)) continue;
            if (n + 1 >= ms) return -RC_MATSIZE;
            double* row = W + (size_t)n * ms;
            for (int j = 0; j < k; j++) row[j] = 0.0;
            row[c] = 1.0;
            n++;
        }
    }
    // With no rows nothing is stored, and as the old matrix was dropped at the start, later tests
    // find no hypothesis.
    if (n > 0 && !mat_store(out, MAT_SPARSE, W, ms, 0, 0, n - 1, k - 1)) return -RC_NO_MEMORY;
    return n;
}
