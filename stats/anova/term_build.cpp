// Building the term records and cells of current-form designs: appending a
// term, linking error terms, inserting cells inside a record.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/system/settings/settings.h"

// The counters go in by address, so appending through the returned tables updates the design
// itself.
design_tables design_tables_of(anova_design* d)
{
    return {d->chain, d->chaincap, &d->nvars, d->vars, d->kinds, d->cap, &d->nterms, &d->ncells, -1, 9137};
}

design_tables design_tables_of(manova_design* d)
{
    return {d->chain, d->chaincap, &d->nvars, d->vars, d->kinds, d->cap, &d->nterms, &d->ncells, d->ndep, 9237};
}

namespace {

// Offset of the terminating zero length.
int chain_end(const uint8_t* chain)
{
    int off = 0, len;
    while ((len = chain_i32(chain + off)) != 0) off += len;
    return off;
}

}  // namespace

// A record takes 4n + 14 bytes: length at 0, link at 4, ordinal at 8, variable count at 10, cell
// count at 11, then from 14 the slots (two bytes each), kinds and ops. For n = 2 that is 22 bytes,
// with slots at 14, kinds at 18 and ops at 20.
int design_add_term(design_tables& t, int n, const int16_t* varnums, const uint8_t* kinds,
                    const uint8_t* ops, int after_slash, int* off)
{
    const int end = chain_end(t.chain);
    // 10n + 16 is the record plus one cell of 6n + 2 bytes, so a term is accepted only if its
    // first cell would fit too.
    if (end + 10 * n + 16 > t.chaincap - 1) return RC_TERMS_FULL;
    uint8_t* r = t.chain + end;
    chain_put_i32(r, 4 * n + 14);
    chain_put_i32(r + 4 * n + 14, 0);
    chain_put_i16(r + 8, *t.nterms);
    (*t.nterms)++;
    r[10] = (uint8_t)n;
    chain_put_i16(r + 11, 0);
    r[13] = 0;
    for (int i = 0; i < n; i++) {
        if (kinds[i] > 1) {
            int slot = -1;
            for (int s = 0; s < *t.nvars; s++)
                if (t.vars[s] == varnums[i]) slot = s;
            return slot < 0 ? t.kind_rc : t.kind_rc + 1;
        }
        // The stored kind works as a mask: 1 for a flagged use, 2 for an unflagged one, and 3 once
        // a variable has appeared both ways.
        const uint8_t want = kinds[i] ? 1 : 2;
        int slot = -1;
        for (int s = 0; s < *t.nvars; s++)
            if (t.vars[s] == varnums[i]) {
                slot = s;
                break;
            }
        if (slot < 0) {
            if (*t.nvars >= t.cap) return RC_TERMS_FULL;
            slot = (*t.nvars)++;
            t.vars[slot] = varnums[i];
            t.kinds[slot] = want;
        } else if (t.kinds[slot] != want) {
            t.kinds[slot] = 3;
        }
        chain_put_i16(r + 14 + 2 * i, (int16_t)slot);
        r[14 + 2 * n + i] = kinds[i];
        r[14 + 3 * n + i] = ops[i];
    }
    if (after_slash) {
        design_link_errors(t, end);
        chain_put_i32(r + 4, TERM_LINK_ERROR);
    } else {
        chain_put_i32(r + 4, TERM_LINK_RESIDUAL);
    }
    *off = end;
    return 0;
}

// Terms still linked to the residual now point at the new record's position. An earlier error term
// is relinked only when it directly precedes the new one: for A / B / C, adding C links B to
// position 2, while A keeps its link to 1.
void design_link_errors(design_tables& t, int off)
{
    // Chain position of the new record, and the record just before it.
    int p = 0, prev = -1;
    for (int o = 0; o < off; o += term_length(t.chain, o)) {
        prev = o;
        p++;
    }
    for (int o = 0; o < off; o += term_length(t.chain, o)) {
        const int32_t link = term_link(t.chain, o);
        if (link == TERM_LINK_RESIDUAL || (link == TERM_LINK_ERROR && o == prev))
            chain_put_i32(t.chain + o + 4, p);
    }
}

// Returns the new cell's column, or a negated return code on failure.
int design_add_cell(design_tables& t, int off, const float* values)
{
    const int n = term_nvars(t.chain, off);
    const int size = term_cell_size(n);
    int end = 0, len;
    while ((len = chain_i32(t.chain + end)) != 0) {
        end += len;
        if (poll_step()) return -g_break.pending;
    }
    if (end + 4 + size > t.chaincap) return -RC_TERMS_FULL;
    // With a negative col_base the first cell gets column 1; otherwise it gets col_base itself.
    const int column = t.col_base < 0 ? *t.ncells + 1 : t.col_base + *t.ncells;
    if (column >= g_set.matsize) return -RC_TERMS_FULL;
    // The cell goes after the record's cells; the rest of the chain,
    // terminator included, moves up by one cell.
    const int at = off + term_length(t.chain, off);
    // Offsets of records behind this one grow by size, so any a caller holds must be found again.
    std::memmove(t.chain + at + size, t.chain + at, (size_t)(end + 4 - at));
    uint8_t* c = t.chain + at;
    chain_put_i16(c, (int16_t)column);
    for (int i = 0; i < n; i++) {
        const float v = values[i];
        // The level is the value cut to an integer, with 0 standing for missing; the float is kept
        // beside it unchanged.
        const int16_t level = v == MISSING_FLOAT ? 0 : (int16_t)v;
        chain_put_i16(c + 2 + 6 * i, level);
        chain_put_f32(c + 4 + 6 * i, v);
    }
    chain_put_i32(t.chain + off, term_length(t.chain, off) + size);
    chain_put_i16(t.chain + off + 11, (int16_t)(term_ncells(t.chain, off) + 1));
    (*t.ncells)++;
    return column;
}
