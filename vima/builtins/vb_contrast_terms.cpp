// Term-level pieces of the contrast and margins builders: the '/' group
// codes of the terms, the Kronecker product of an interaction's factor
// contrasts, the grouping of contrast rows into jointly tested effects and
// the pairwise-comparison matrices.
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/fv/fv.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/vm/rtobj.h"

namespace {

// Turns term and factor descriptions into the matrices and codes needed for joint tests. The
// Kronecker product and the effect grouping number their rows alike, with the last factor fastest,
// so both must be given the factors in the same order for their rows to correspond. Sizes that are
// products are formed in 64 bits and checked before being narrowed to int for the allocation. User
// vectors arrive as a packed stream of lengths and elements, which a shared reader expands into
// zero-padded rows.
enum { CONTRAST_TERMS_RC_NOMAT = 950, CONTRAST_TERMS_RC_MATSIZE = 908 };

}  // namespace

// The result must hold blocks * nterms values. A set slash flag closes a group, whose terms get 2
// plus the index of its last term, or 0 when it ends at the final term. Flags {0,1,0} give
// {3,3,-1}.
void contrast_term_groups(double* result, int blocks, const fv_varlist* spec)
{
    const int t = spec->nterms;
    for (int i = 0; i < t; ++i) result[i] = 0;
    if (spec->has_slash && spec->slash) {
        int j = 0;  // first term not yet grouped
        for (int i = 0; i < t; ++i) {
            if (spec->slash[i]) {
                double code = 2 + i;
                if (i == t - 1) {
                    code = 0;
                    // After an earlier group has closed, the final group's first term is left as
                    // it stands. Flags {1,0,1} therefore give {2,-1,0}, and when that group is a
                    // single term the loop below is empty and its initial 0 remains.
                    if (j != 0) ++j;
                }
                for (int m = j; m <= i; ++m) result[m] = code;
                j = i + 1;
            } else if (i == j) {
                // Marks a term that opens a group without closing it. The value is provisional:
                // closing the group may overwrite it.
                result[i] = -1;
            }
        }
    }
    for (int b = 1; b < blocks; ++b) std::memcpy(result + (size_t)b * t, result, sizeof(double) * (size_t)t);
}

int contrast_kronecker(value_object** out, value_object* const* mats, int k)
{
    int64_t rows = 1, cols = 1;
    bool missing = false;
    for (int i = 0; i < k; ++i) {
        rows *= mats[i]->rows;
        cols *= mats[i]->cols;
        // Looks at the first element alone, which suffices for matrices the kernels filled
        // entirely with missing values. One such factor makes the whole product missing.
        if ((int64_t)mats[i]->rows * mats[i]->cols > 0 && is_missing(vm_reals(mats[i])[0])) missing = true;
    }
    if (rows > 2147483647 || cols > 2147483647) return CONTRAST_TERMS_RC_NOMAT;
    if (int rc = contrast_zero_matrix(out, (int)rows, (int)cols)) return rc;
    double* r = vm_reals(*out);
    for (int64_t a = 0; a < rows; ++a)
        for (int64_t c = 0; c < cols; ++c) {
            double x = 1;
            if (missing) {
                x = MISSING_DOT;
            } else {
                // Mixed-radix digits, the last factor fastest.
                int64_t ra = a, rc = c;
                for (int i = k - 1; i >= 0; --i) {
                    const int nr = mats[i]->rows, nc = mats[i]->cols;
                    // Each factor takes its own digit of the row and column numbers. With factors
                    // of 2 and 3 rows, product row 4 uses row 4 % 3 = 1 of the last factor and row
                    // 4 / 3 = 1 of the first.
                    x *= vm_reals(mats[i])[(ra % nr) * nc + rc % nc];
                    ra /= nr;
                    rc /= nc;
                }
            }
            r[a * cols + c] = x;
        }
    return 0;
}

// Each row gets a single 1 in the column of its effect, and rows sharing a column are tested
// together. Columns are numbered by the digits of the operated factors alone.
int contrast_effect_matrix(value_object** out, int n, const int* rows, const uint8_t* operated, int k)
{
    int64_t e = 1;
    for (int i = 0; i < k; ++i)
        if (operated[i]) e *= rows[i];
    if (e > 2147483647) return CONTRAST_TERMS_RC_NOMAT;
    // With one effect all rows belong to it, so the result is a column of ones.
    if (e == 1) {
        if (int rc = contrast_zero_matrix(out, n, 1)) return rc;
        for (int i = 0; i < n; ++i) vm_reals(*out)[i] = 1;
        return 0;
    }
    if (int rc = contrast_zero_matrix(out, n, (int)e)) return rc;
    for (int i = 0; i < n; ++i) {
        int64_t rest = i, digit_value = 0, scale = 1;
        for (int p = k - 1; p >= 0; --p) {
            // The digit of a factor that is not operated is still divided out, because the digits
            // before it depend on that. With rows {2,3} and only the first operated, row 4 has
            // digits 1 and 1 and lands in column 1.
            const int64_t d = rows[p] > 0 ? rest % rows[p] : 0;
            if (rows[p] > 0) rest /= rows[p];
            if (operated[p]) {
                digit_value += d * scale;
                scale *= rows[p];
            }
        }
        vm_reals(*out)[(int64_t)i * e + digit_value] = 1;
    }
    return 0;
}

int contrast_pairwise_matrix(value_object** out, int levels, int against_base, int base, int matsize)
{
    *out = nullptr;
    if (levels < 2) {
        out_print_error("invalid pairwise comparison;\n");
        out_print_error("term with only one level not allowed\n");
        return 322;
    }
    // Range checks on the base are left to the reference kernel, and matsize is not consulted on
    // this path.
    if (against_base) return contrast_reference(out, levels, nullptr, nullptr, base);
    const int64_t pairs = (int64_t)levels * (levels - 1) / 2;
    if (pairs > matsize) return rc_message(CONTRAST_TERMS_RC_MATSIZE);
    if (int rc = contrast_zero_matrix(out, (int)pairs, levels)) return rc;
    double* r = vm_reals(*out);
    int64_t row = 0;
    // Pairs run with the lower level outermost and the higher level positive. Three levels give
    // (-1,1,0), (-1,0,1) and (0,-1,1).
    for (int a = 0; a + 1 < levels; ++a)
        for (int b = a + 1; b < levels; ++b, ++row) {
            r[row * levels + a] = -1;
            r[row * levels + b] = 1;
        }
    return 0;
}

namespace {

// Rows of user contrast vectors (each its length, then its elements) over
// ncols columns; *too_long is set when a vector has more elements.
int contrast_user_rows(value_object** out, int nvec, const double* data, int ncols, bool* too_long)
{
    *too_long = false;
    if (int rc = contrast_zero_matrix(out, nvec, ncols)) return rc;
    const double* p = data;
    for (int i = 0; i < nvec; ++i) {
        const int c = (int)*p++;
        if (c > ncols) {
            // Rows already filled are given up, so the caller gets no partial matrix. The flag
            // lets it print its own message, which an allocation failure does not trigger.
            vm_release(*out);
            *out = nullptr;
            *too_long = true;
            return 503;
        }
        for (int j = 0; j < c; ++j) vm_reals(*out)[(int64_t)i * ncols + j] = p[j];
        p += c;
    }
    return 0;
}

}  // namespace

int contrast_user_matrix(const fv_fvar* f, value_object** out)
{
    *out = nullptr;
    const int levels = f->nlevels, nvec = f->ncontrasts;
    if (nvec > levels) {
        char text[96];
        std::snprintf(text, sizeof text, "too many user defined contrasts on %s\n", f->name);
        out_print_error(text);
        return 503;
    }
    bool too_long = false;
    const int rc = contrast_user_rows(out, nvec, f->contrasts, levels, &too_long);
    if (too_long) {
        out_print_error("too many contrast elements supplied to factor ");
        out_print_error(f->name);
        out_print_error("\n");
    }
    return rc;
}

int contrast_user_interaction_matrix(int position, value_object** out, const fv_iterm* it)
{
    *out = nullptr;
    int64_t cells = 1;
    // The columns are the cells of the factors spanned from this position, so factors with 2 and 3
    // levels give 6. The second bound stops the span at the interaction's last factor.
    for (int i = position; i < position + it->ucon_span[position] && i < it->nf; ++i) cells *= it->f[i]->nlevels;
    const int nvec = it->ucon_count[position];
    if (nvec > cells) {
        out_print_error("too many user defined contrasts on interaction\n");
        return 503;
    }
    bool too_long = false;
    const int rc = contrast_user_rows(out, nvec, it->ucon[position], (int)cells, &too_long);
    if (too_long) out_print_error("too many contrast elements supplied to interaction\n");
    return rc;
}
