// Contrast operators and user-defined contrasts of factor-variable varlists.
//
// A factor variable records the contrast code of its operator prefix (1 to
// 13) or 14 for user-defined contrasts written "{term numbers}". The vectors
// of a user-defined contrast are kept as one block of doubles per factor
// variable, or per factor position of an interaction: each vector is its
// length followed by its elements. The varlist only records them; the
// contrast machinery of the matrix language reads them back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/base/nobj.h"
#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

#include "kernel/fv/fv_contrast_int.h"

void fv_con_say(const std::string& text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text.c_str());
    out_newline();
}

int fv_con_fail(const std::string& text, int rc)
{
    fv_con_say(text);
    return rc;
}

int fv_con_fail_inter(const std::string& text)
{
    fv_con_say("invalid interaction specification;");
    return fv_con_fail(text, RC_SYNTAX);
}

int fv_con_coding_conflict(const char* name)
{
    return fv_con_fail(std::string(name) + ":  factor variable coding operator conflict", RC_SYNTAX);
}

int fv_con_with_operators()
{
    fv_con_say("invalid interaction specification;");
    out_msg_class = OUT_ERROR;
    out_print_text("user defined contrast not allowed with contrast");
    out_print_text(" operated factor variables");
    out_newline();
    return RC_SYNTAX;
}

bool fv_con_operator_coded(int code)
{
    // Relies on the operator codes being contiguous. Code 0 (none) and code 14 (user-defined) fall
    // outside the range.
    return code >= FV_CON_A && code <= FV_CON_R;
}

namespace {


const double SUM_TOLERANCE = 1e-7;  // a contrast vector's elements must sum to 0 within this
const char ITERM_ARRAY_NAME[] = "fv_iterm";

// Appends n doubles to a vector block held as a named object; the block is
// replaced by a larger one. 0 or 950.
int block_append(double** block, int32_t* nvals, const char* name, int kind, const double* add,
                 int n)
{
    const int old = *nvals;
    // A new object is filled before the old one is freed, so a failed allocation leaves the
    // caller's block and count as they were. A null block with a count of 0 is a valid start.
    double* grown = (double*)nobj_create(name, kind, 0, (int)(sizeof(double) * (size_t)(old + n)));
    if (!grown) return RC_NO_MEMORY;
    if (old > 0) std::memcpy(grown, *block, sizeof(double) * (size_t)old);
    std::memcpy(grown + old, add, sizeof(double) * (size_t)n);
    if (*block) nobj_free(*block);
    *block = grown;
    *nvals = old + n;
    return 0;
}

// Appends one vector (its length, then its elements).
int append_vector(double** block, int32_t* nvals, int32_t* nvectors, const char* name, int kind,
                  const double* values, int count)
{
    std::vector<double> v((size_t)count + 1);
    // The vector 1, -1 is stored as 2, 1, -1, so the block grows by three values and the vector
    // count by one.
    v[0] = count;
    std::memcpy(v.data() + 1, values, sizeof(double) * (size_t)count);
    const int rc = block_append(block, nvals, name, kind, v.data(), count + 1);
    // Counted only once stored, so the count and the block stay in step.
    if (!rc) ++*nvectors;
    return rc;
}

// Normalises one block: trailing zeros trimmed, empty and repeated vectors
// dropped, sums checked unless unchecked. 0, 198 or 950.
int normalise_block(double** block, int32_t* nvals, int32_t* nvectors, const char* name, int kind,
                    int unchecked)
{
    if (!*block || *nvectors <= 0) return 0;
    std::vector<std::vector<double>> kept;
    int at = 0;
    for (int k = 0; k < *nvectors && at < *nvals; ++k) {
        int len = (int)(*block)[at];
        // A stored length that is negative or runs past the block is cut to what remains. With 3
        // values in the block and a length of 5 at the start, 2 elements are read.
        if (len < 0 || at + 1 + len > *nvals) len = std::max(0, *nvals - at - 1);
        std::vector<double> v(*block + at + 1, *block + at + 1 + len);
        // Steps over the full stored length. This must precede the trimming, which shortens v but
        // not the block.
        at += 1 + len;
        while (!v.empty() && v.back() == 0) v.pop_back();
        // A vector of zeros only has been trimmed to nothing and is dropped here.
        if (v.empty()) continue;
        // The comparison is exact and follows the trimming, so 1, -1, 0 repeats 1, -1. The first
        // occurrence is kept, and the order with it.
        bool repeat = false;
        for (const std::vector<double>& e : kept)
            if (e == v) repeat = true;
        if (!repeat) kept.push_back(v);
    }
    // Sums are checked before anything is replaced, so a rejected vector leaves the block
    // unchanged. The elements 1 and -0.5 fail with a sum of 0.5, while 1 and three times
    // -0.33333333 pass with about 1e-8.
    if (!unchecked) {
        for (const std::vector<double>& v : kept) {
            long double sum = 0;
            for (double x : v) sum += x;
            if (std::fabs((double)sum) > SUM_TOLERANCE) return fv_con_fail("invalid contrast vector", RC_SYNTAX);
        }
    }
    std::vector<double> flat;
    for (const std::vector<double>& v : kept) {
        flat.push_back((double)v.size());
        flat.insert(flat.end(), v.begin(), v.end());
    }
    // Stays null with zero counts when no vector survives. Otherwise the vectors 1, -1 and 1, 0,
    // -1 give the seven values 2, 1, -1, 3, 1, 0, -1.
    double* fresh = nullptr;
    int32_t n = 0;
    if (!flat.empty()) {
        const int rc = block_append(&fresh, &n, name, kind, flat.data(), (int)flat.size());
        if (rc) return rc;
    }
    // The old block is released only now that its replacement exists.
    nobj_free(*block);
    *block = fresh;
    *nvals = n;
    *nvectors = (int32_t)kept.size();
    return 0;
}

// ---- the "{term numbers}" element ----

}  // namespace

int fv_contrast_reference_level(const fv_fvar* f, int index)
{
    if (!f || !f->levels || index < 0 || index >= f->nlevels) return -1;
    const int n = f->nlevels;
    // Takes a level's index and returns a level's value, or -1 when there is none. For levels 1,
    // 3, 7: FV_CON_A at index 0 gives 3 and at index 2 gives -1, FV_CON_AR at index 2 gives 3,
    // FV_CON_H answers only at index 1, with 7, and FV_CON_J only at index 1, with 1. FV_CON_R
    // gives the base for any valid index.
    switch (f->contrast) {
    case FV_CON_A: return index + 1 < n ? f->levels[index + 1] : -1;
    case FV_CON_AR: return index >= 1 ? f->levels[index - 1] : -1;
    case FV_CON_H:
    case FV_CON_HW: return n >= 2 && index == n - 2 ? f->levels[n - 1] : -1;
    case FV_CON_J:
    case FV_CON_JW: return index == 1 ? f->levels[0] : -1;
    case FV_CON_R: return f->base_value;
    default: return -1;
    }
}

int fv_user_contrast_attach(fv_varlist* v, int count, const double* values, int term)
{
    if (!v || term < 0 || term >= v->nterms) return rc_message(RC_FV_TERM_RANGE);
    fv_term* t = v->terms[term];
    // The level goes into the object kind, so the block is filed under the same level as its
    // varlist.
    const int level = fv_obj_level(v);
    if (t->kind == FV_TERM_CONT) return rc_message(RC_SYNTAX);
    if (t->kind == FV_TERM_FACTOR) {
        fv_fvar* f = (fv_fvar*)t->rec;
        // A variable that already has user-defined vectors accepts more. Only an operator coding
        // conflicts.
        if (f->contrast != FV_CON_NONE && f->contrast != FV_CON_U) return fv_con_coding_conflict(f->name);
        const int rc = append_vector(&f->contrasts, &f->ncontrast_vals, &f->ncontrasts, f->name,
                                     FV_KIND_FVAR_ARR + level, values, count);
        if (rc) return rc;
        // Set after the append, so a failed allocation does not leave the variable marked as
        // user-coded without its vector.
        f->contrast = FV_CON_U;
        return 0;
    }
    fv_iterm* it = (fv_iterm*)t->rec;
    // A contrast on a whole interaction is kept at position 0 with a span of all nf components.
    // Vectors at a later position, or at position 0 with a smaller span, belong to single parts
    // and cannot be mixed with it: for two factors, a span of 1 conflicts and a span of 2 is
    // extended.
    for (int k = 1; k < FV_MAX_PARTS; ++k)
        if (it->ucon_count[k] > 0) return fv_con_fail_inter("conflicting user defined contrasts");
    if (it->ucon_count[0] > 0 && it->ucon_span[0] != it->nf)
        return fv_con_fail_inter("conflicting user defined contrasts");
    const int rc = append_vector(&it->ucon[0], &it->ucon_vals[0], &it->ucon_count[0],
                                 ITERM_ARRAY_NAME, FV_KIND_ITERM_ARR + level, values, count);
    if (rc) return rc;
    it->ucon_span[0] = it->nf;
    return 0;
}

int fv_ucon_join(fv_ucon_block* into, const fv_ucon_block& from)
{
    // Returns before the span is assigned, so an empty block cannot overwrite the span of into.
    if (from.count <= 0) return 0;
    if (into->count > 0 && into->span != from.span)
        return fv_con_fail_inter("conflicting user defined contrasts");
    into->span = from.span;
    into->count += from.count;
    into->vals.insert(into->vals.end(), from.vals.begin(), from.vals.end());
    return 0;
}

int fv_fvar_user_contrasts_add(fv_fvar* f, int level, const fv_ucon_block& block)
{
    if (block.count <= 0) return 0;
    if (f->contrast != FV_CON_NONE && f->contrast != FV_CON_U) return fv_con_coding_conflict(f->name);
    // The block already holds each vector with its length in front, so it is appended as it is and
    // the count rises by block.count, not by one.
    const int rc = block_append(&f->contrasts, &f->ncontrast_vals, f->name, FV_KIND_FVAR_ARR + level,
                                block.vals.data(), (int)block.vals.size());
    if (rc) return rc;
    f->ncontrasts += block.count;
    f->contrast = FV_CON_U;
    return 0;
}

int fv_iterm_user_contrasts_add(fv_iterm* it, int level, bool existed,
                                const std::vector<fv_ucon_block>& blocks,
                                const std::vector<int>& new_codes)
{
    // Bounds the position loops by the size of the per-position arrays. A blocks vector shorter
    // than nf is allowed, and its absent positions count as holding nothing.
    const int nf = std::min<int>(it->nf, FV_MAX_PARTS);
    auto held = [&](int k) { return k < (int)blocks.size() && blocks[k].count > 0; };
    // These checks go over all positions before the loop below attaches anything, so a conflict at
    // a late position leaves the record unchanged.
    if (existed) {
        for (int k = 0; k < nf; ++k) {
            const bool fresh = held(k);
            const bool old = it->ucon_count[k] > 0;
            if (fresh && old && blocks[k].span != it->ucon_span[k])
                return fv_con_fail_inter("conflicting user defined contrasts");
            if (fresh == old) continue;
            // Vectors on one side only: the other side's components in their
            // span may not be coded by contrast operators.
            const int span = fresh ? blocks[k].span : it->ucon_span[k];
            for (int j = k; j < k + span && j < nf; ++j) {
                // New vectors are checked against the codes of the record's factors, old vectors
                // against the codes the new term wrote, where an absent code counts as 0. New
                // vectors at position 0 with span 2 check components 0 and 1.
                const int code = fresh ? it->f[j]->contrast : j < (int)new_codes.size() ? new_codes[j] : 0;
                if (fv_con_operator_coded(code)) return fv_con_with_operators();
            }
        }
    }
    for (int k = 0; k < nf; ++k) {
        if (!held(k)) continue;
        const fv_ucon_block& b = blocks[k];
        const int rc = block_append(&it->ucon[k], &it->ucon_vals[k], ITERM_ARRAY_NAME,
                                    FV_KIND_ITERM_ARR + level, b.vals.data(), (int)b.vals.size());
        if (rc) return rc;
        it->ucon_count[k] += b.count;
        it->ucon_span[k] = b.span;
    }
    return 0;
}

int fv_contrasts_normalise(fv_varlist* v, int unchecked)
{
    if (!v) return 0;
    const int level = fv_obj_level(v);
    for (int i = 0; i < v->nfvars; ++i) {
        fv_fvar* f = v->fvars[i];
        // Stops at the first failure; blocks handled before it stay normalised. Variables without
        // vectors return at once.
        const int rc = normalise_block(&f->contrasts, &f->ncontrast_vals, &f->ncontrasts, f->name,
                                       FV_KIND_FVAR_ARR + level, unchecked);
        if (rc) return rc;
    }
    for (int i = 0; i < v->niterms; ++i) {
        fv_iterm* it = v->iterms[i];
        for (int k = 0; k < FV_MAX_PARTS; ++k) {
            const int rc = normalise_block(&it->ucon[k], &it->ucon_vals[k], &it->ucon_count[k],
                                           ITERM_ARRAY_NAME, FV_KIND_ITERM_ARR + level, unchecked);
            if (rc) return rc;
        }
    }
    return 0;
}

void fv_iterm_contrasts_free(fv_iterm* it)
{
    for (int k = 0; k < FV_MAX_PARTS; ++k) {
        if (it->ucon[k]) nobj_free(it->ucon[k]);
        // Pointers and counts are reset together, so a second call finds nothing to free.
        it->ucon[k] = nullptr;
        it->ucon_count[k] = it->ucon_vals[k] = it->ucon_span[k] = 0;
    }
}

int fv_iterm_contrasts_copy(fv_iterm* to, const fv_iterm* from, int level)
{
    // The pointers are dropped, not freed, because to is expected to start as a plain copy of from
    // and would still point at its blocks; block_append would otherwise free those. Counts and
    // spans are not written on success, so they must have been copied already.
    for (int k = 0; k < FV_MAX_PARTS; ++k) to->ucon[k] = nullptr;
    for (int k = 0; k < FV_MAX_PARTS; ++k) {
        if (!from->ucon[k]) continue;
        // Starts at 0 and not at the count in to, which already states the full size although no
        // block exists yet.
        int32_t n = 0;
        const int rc = block_append(&to->ucon[k], &n, ITERM_ARRAY_NAME, FV_KIND_ITERM_ARR + level,
                                    from->ucon[k], from->ucon_vals[k]);
        if (rc) {
            // What was copied stays owned by the copy; the rest is cleared.
            for (int j = k; j < FV_MAX_PARTS; ++j) to->ucon_count[j] = to->ucon_vals[j] = 0;
            return rc;
        }
    }
    return 0;
}

void fv_iterm_contrasts_move(fv_iterm* it, int level)
{
    // Only the kind of each block changes. The data stays in place and the block is then listed
    // under the new level.
    for (int k = 0; k < FV_MAX_PARTS; ++k)
        if (it->ucon[k]) nobj_set_kind(it->ucon[k], FV_KIND_ITERM_ARR + level);
}
