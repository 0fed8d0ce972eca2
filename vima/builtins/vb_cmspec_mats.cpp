// The contrast matrix of every term of a contrast list (which
// combinations of its levels or cells are estimated) and its effect-grouping
// matrix (which contrast rows are tested jointly).
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/vm/rtobj.h"

namespace {

enum { MATS_RC_NOMAT = 950, MATS_RC_SYNTAX = 198, MATS_RC_INTERNAL = 9999 };

// Frees a matrix no slot refers to.
void drop_matrix(value_object* v)
{
    if (!v) return;
    vm_link(v);
    vm_release(v);
}

// Position of the base level value among the levels, -1 none.
int base_position(const fv_fvar* f)
{
    if (f->base_value < 0) return -1;
    for (int k = 0; k < f->nlevels; ++k)
        if (f->levels[k] == f->base_value) return k;
    return -1;
}

bool weighted_code(int code)
{
    return code == FV_CON_GW || code == FV_CON_HW || code == FV_CON_JW || code == FV_CON_PW ||
           code == FV_CON_QW;
}

void weights_note(const fv_fvar* f)
{
    std::string text = "{p 0 6 2}\n";
    out_msg_class = OUT_TEXT;
    out_print_qmrk(text.c_str());
    text = "note: weights not available for factor ";
    if (f->has_ops) text += tsop_text(&f->ops, 1);
    text += f->name;
    text += ", unweighted contrast used instead";
    out_print_text(text.c_str());
    out_print_qmrk("{p_end}\n");
}

// The user contrast vectors become the factor's rows: every level first
// loses its row, then each vector's position gets it back.
int user_factor_matrix(fv_fvar* f, value_object** out)
{
    int rc = contrast_user_matrix(f, out);
    if (rc) return rc;
    if (fv_fvar_flags_alloc(f)) {
        drop_matrix(*out);
        *out = nullptr;
        return MATS_RC_NOMAT;
    }
    std::memset(f->drop, 1, (size_t)f->nflags);
    std::memset(f->excl, 1, (size_t)f->nflags);
    for (int i = 0; i < f->ncontrasts && i < f->nflags; ++i) f->drop[i] = f->excl[i] = 0;
    return 0;
}

// Factor positions at and after which factors are not contrasted: the
// position after the first '@' or '|' (nf when there is none); *bar tells
// whether that operator is '|'.
int level_boundary(const fv_iterm* it, bool* bar)
{
    *bar = false;
    for (int i = 1; i < it->nf; ++i)
        if (it->join[i] == '@' || it->join[i] == '|') {
            *bar = it->join[i] == '|';
            return i;
        }
    return it->nf;
}

// Product of the factors' matrices over the rows and columns given by the
// digits (last factor fastest); rows restricted to those whose digits at the
// positions from `nested` on equal q (nested < 0: all rows).
void kronecker_fill(value_object* result, value_object* const* mats, int k, int nested, int64_t q)
{
    const int64_t rows = result->rows, cols = result->cols;
    double* r = vm_reals(result);
    for (int64_t a = 0; a < rows; ++a) {
        if (nested >= 0) {
            int64_t rest = a, digits = 0, scale = 1;
            for (int i = k - 1; i >= nested; --i) {
                digits += (rest % mats[i]->rows) * scale;
                scale *= mats[i]->rows;
                rest /= mats[i]->rows;
            }
            if (digits != q) continue;
        }
        for (int64_t c = 0; c < cols; ++c) {
            double x = 1;
            int64_t ra = a, rc = c;
            for (int i = k - 1; i >= 0; --i) {
                const int nr = mats[i]->rows, nc = mats[i]->cols;
                x *= vm_reals(mats[i])[(ra % nr) * nc + rc % nc];
                ra /= nr;
                rc /= nc;
            }
            r[a * cols + c] = x;
        }
    }
}

// The level position of identity row r of a level-mode factor: the r-th
// level without the drop flag.
int level_of_row(const fv_fvar* f, int r)
{
    for (int j = 0; j < f->nlevels; ++j)
        if (!fv_level_dropped(f, j) && r-- == 0) return j;
    return -1;
}

// Empty levels of the factor at position i within one combination of the
// levels to the right of the bar (pos[p] for p >= nested): a level whose
// cells there hold no data.
std::vector<uint8_t> nested_empty_flags(const fv_iterm* it, int i, int nested, const int* pos)
{
    const fv_fvar* f = it->f[i];
    std::vector<double> sums((size_t)f->nlevels, 0.0);
    const std::vector<double>& ind = contrast_cell_indicator(it);
    for (int cell = 0; cell < it->ncells; ++cell) {
        const int32_t* cp = it->cell_index + (int64_t)cell * FV_MAX_PARTS;
        bool match = true;
        for (int p = nested; p < it->nf && match; ++p) match = cp[p] == pos[p];
        if (!match || cp[i] < 0 || cp[i] >= f->nlevels) continue;
        sums[(size_t)cp[i]] += ind.empty() ? 1.0 : ind[(size_t)cell];
    }
    std::vector<uint8_t> empty((size_t)f->nlevels);
    for (int j = 0; j < f->nlevels; ++j) empty[(size_t)j] = sums[(size_t)j] == 0.0;
    return empty;
}

// The factor's matrix within one nested combination: its contrasts over the
// levels present there, the first of them the base.
int nested_factor_matrix(fv_fvar* f, const std::vector<uint8_t>& empty, value_object** out)
{
    const int saved = f->base_value;
    for (int j = 0; j < f->nlevels; ++j)
        if (!empty[(size_t)j]) {
            f->base_value = f->levels[j];
            break;
        }
    const int rc = contrast_factor_matrix(f, 1, 0, empty.data(), out);
    f->base_value = saved;
    return rc;
}

int interaction_effects(fv_iterm* it, value_object** out, int n)
{
    bool bar = false;
    const int boundary = level_boundary(it, &bar);
    int rows[FV_MAX_PARTS] = {};
    uint8_t operated[FV_MAX_PARTS] = {};
    int k = 0;
    for (int i = 0; i < it->nf; ++i) {
        const bool group = it->ucon_span[i] > 0 && it->ucon_count[i] > 0;
        const bool op = group || it->f[i]->contrast != FV_CON_NONE;
        if (op && i >= boundary) {
            out_msg_class = OUT_ERROR;
            out_print_text(bar ? "contrast operators not allowed to the right of nested within operator '|'\n"
                               : "contrast operators not allowed to the right of simple effects operator '@'\n");
            return MATS_RC_SYNTAX;
        }
        rows[k] = group ? it->ucon_count[i] : fv_factor_contrast_rows(0, it->f[i], i >= boundary);
        operated[k] = op || i >= boundary;
        ++k;
        if (group) i += it->ucon_span[i] - 1;
    }
    return contrast_effect_matrix(out, n, rows, operated, k);
}

}  // namespace

int contrast_factor_matrix(fv_fvar* f, int weights_available, int level_mode,
                           const uint8_t* empty, value_object** out)
{
    *out = nullptr;
    const int base = base_position(f);
    const int n = f->nlevels;
    const uint8_t* drop = f->drop && f->nflags >= n ? f->drop : nullptr;
    if (level_mode) return contrast_identity(out, n, drop, base);
    if (!weights_available && weighted_code(f->contrast)) {
        --f->contrast;
        weights_note(f);
    }
    const double* w = weighted_code(f->contrast) ? f->sumw : nullptr;
    switch (f->contrast) {
    case FV_CON_A: return contrast_adjacent(out, n, drop, empty);
    case FV_CON_AR: return contrast_reverse_adjacent(out, n, drop, empty);
    case FV_CON_G: case FV_CON_GW: return contrast_grand_mean(out, n, drop, w, empty, base);
    case FV_CON_H: case FV_CON_HW: return contrast_helmert(out, n, drop, w, empty);
    case FV_CON_J: case FV_CON_JW: return contrast_reverse_helmert(out, n, drop, w, empty);
    case FV_CON_P: case FV_CON_PW: return contrast_polynomial(out, n, f->levels, drop, w, empty);
    case FV_CON_Q: return contrast_polynomial(out, n, nullptr, drop, nullptr, empty);
    case FV_CON_QW: return contrast_polynomial_qw(out, n, drop, w, empty);
    case FV_CON_U: return user_factor_matrix(f, out);
    default: return contrast_reference(out, n, drop, empty, base);
    }
}

int contrast_interaction_matrix(fv_iterm* it, int weights_available, value_object** out,
                                value_object** mats)
{
    *out = nullptr;
    bool bar = false;
    const int boundary = level_boundary(it, &bar);
    // Matrices by walk position (a user group is one position).
    value_object* walk[FV_MAX_PARTS] = {};
    int first_pos[FV_MAX_PARTS] = {};
    int k = 0, nested = -1;
    int64_t K = 1;
    for (int i = 0; i < it->nf; ++i) {
        int rc;
        first_pos[k] = i;
        if (it->ucon_span[i] > 0 && it->ucon_count[i] > 0) {
            rc = contrast_user_interaction_matrix(i, &mats[i], it);
            if (rc) return rc;
            walk[k++] = mats[i];
            i += it->ucon_span[i] - 1;
            continue;
        }
        rc = contrast_factor_matrix(it->f[i], weights_available, i >= boundary, nullptr, &mats[i]);
        if (rc) return rc;
        walk[k++] = mats[i];
        if (bar && i >= boundary) {
            if (nested < 0) nested = k - 1;
            K *= mats[i]->rows;
        }
    }
    // The product of the factors' matrices, all missing when one of them
    // is; under a bar its rows are made again within each combination of
    // the levels right of it.
    if (int rc = contrast_kronecker(out, walk, k)) return rc;
    if (nested < 0 || ((*out)->rows * (int64_t)(*out)->cols > 0 && is_missing(vm_reals(*out)[0]))) return 0;
    // Within each combination of the levels right of the bar, the factors
    // left of it are contrasted over the levels present there.
    for (int64_t q = 0; q < K; ++q) {
        int pos[FV_MAX_PARTS] = {};
        int64_t rest = q;
        for (int w = k - 1; w >= nested; --w) {
            const int p = first_pos[w];
            pos[p] = level_of_row(it->f[p], (int)(rest % walk[w]->rows));
            rest /= walk[w]->rows;
        }
        value_object* local[FV_MAX_PARTS] = {};
        int rc = 0;
        for (int w = 0; w < nested && !rc; ++w) {
            const int p = first_pos[w];
            if (it->ucon_span[p] > 0 && it->ucon_count[p] > 0) continue;
            rc = nested_factor_matrix(it->f[p], nested_empty_flags(it, p, first_pos[nested], pos), &local[w]);
            if (!rc && (local[w]->rows != walk[w]->rows || local[w]->cols != walk[w]->cols))
                rc = rc_message(MATS_RC_INTERNAL);
        }
        if (!rc) {
            value_object* use[FV_MAX_PARTS];
            for (int w = 0; w < k; ++w) use[w] = local[w] ? local[w] : walk[w];
            kronecker_fill(*out, use, k, nested, q);
        }
        for (int w = 0; w < k; ++w) drop_matrix(local[w]);
        if (rc) {
            drop_matrix(*out);
            *out = nullptr;
            return rc;
        }
    }
    return 0;
}

int contrast_term_matrices(int blocks, fv_varlist* spec, int weights_available, value_object* result)
{
    const int T = spec->nterms;
    for (int t = 0; t < T; ++t) {
        const fv_term* term = spec->terms[t];
        value_object* m = nullptr;
        int rc;
        if (term->kind == FV_TERM_FACTOR) {
            rc = contrast_factor_matrix((fv_fvar*)term->rec, weights_available, 0, nullptr, &m);
        } else if (term->kind == FV_TERM_INTER) {
            value_object* mats[FV_MAX_PARTS] = {};
            rc = contrast_interaction_matrix((fv_iterm*)term->rec, weights_available, &m, mats);
            for (value_object* x : mats) drop_matrix(x);
        } else {
            rc = rc_message(MATS_RC_INTERNAL);
        }
        if (rc) return rc;
        vm_link(m);
        for (int b = 0; b < blocks; ++b) vm_set_pointer_slot(result, (int64_t)b * T + t, m);
        vm_release(m);
    }
    return 0;
}

int contrast_term_effects(value_object* result, int blocks, fv_varlist* spec, value_object* matrices)
{
    const int T = spec->nterms;
    for (int t = 0; t < T; ++t) {
        const fv_term* term = spec->terms[t];
        const value_object* cm = matrices ? vm_slots(matrices)[t] : nullptr;
        value_object* m = nullptr;
        int rc;
        if (term->kind == FV_TERM_FACTOR) {
            fv_fvar* f = (fv_fvar*)term->rec;
            const int n = cm ? cm->rows : f->nlevels;
            if (f->contrast != FV_CON_NONE) {
                rc = contrast_zero_matrix(&m, n, n);
                for (int i = 0; !rc && i < n; ++i) vm_reals(m)[(int64_t)i * n + i] = 1;
            } else {
                rc = contrast_zero_matrix(&m, n, 1);
                for (int i = 0; !rc && i < n; ++i) vm_reals(m)[i] = 1;
            }
        } else if (term->kind == FV_TERM_INTER) {
            fv_iterm* it = (fv_iterm*)term->rec;
            rc = interaction_effects(it, &m, cm ? cm->rows : it->ncells);
        } else {
            rc = rc_message(MATS_RC_INTERNAL);
        }
        if (rc) return rc;
        vm_link(m);
        for (int b = 0; b < blocks; ++b) vm_set_pointer_slot(result, (int64_t)b * T + t, m);
        vm_release(m);
    }
    return 0;
}
