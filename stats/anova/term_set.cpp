// Term sets: completing a set of typed terms, matching it against a design's
// term chain, and walking that chain. The version-10 forms compare variable
// positions; the current forms compare (position, continuous flag) pairs, so
// c.x and i.x are different variables.
#include "stats/anova/anova.h"

#include "kernel/base/poll.h"
#include "kernel/base/rc.h"

#include <vector>

// Sorts ascending in place, each flag travelling with its value. Flags take no part in the
// comparison, so the order among equal values does not depend on them.
void shorts_sort(int16_t* values, uint8_t* flags, int n)
{
    for (int i = 0; i < n; i++) {
        // The result is ignored so the sort always completes; termset_finish reports a break
        // through g_break afterwards.
        poll_step();
        for (int j = i + 1; j < n; j++) {
            if (values[j] < values[i]) {
                int16_t v = values[j];
                values[j] = values[i];
                values[i] = v;
                if (flags) {
                    uint8_t f = flags[j];
                    flags[j] = flags[i];
                    flags[i] = f;
                }
            }
        }
    }
}

// Compacts in place and returns the new count. Equal pairs must be adjacent: values 1, 1, 2 with
// flags 0, 1, 1 stay three entries, while flags 0, 0, 1 leave two.
int flagged_unique(int n, uint8_t* flags, int16_t* values)
{
    if (n <= 0) return 0;
    int kept = 1;
    for (int i = 1; i < n; i++) {
        if (values[i] == values[kept - 1] && flags[i] == flags[kept - 1]) continue;
        values[kept] = values[i];
        flags[kept] = flags[i];
        kept++;
    }
    return kept;
}

int termset_finish(term_set* t)
{
    // ends holds running totals, so the last term's end is the number of entries in the whole set.
    const int N = t->nterms > 0 ? t->ends[t->nterms - 1] : 0;
    for (int i = 0; i < N; i++) t->distinct[i] = t->entries[i];
    if (t->current) {
        for (int i = 0; i < N; i++) t->distinct_cflags[i] = t->cflags[i];
        // Sorted by position then flag, so c.x and i.x of one variable stay
        // adjacent for the compaction however they were typed.
        for (int i = 1; i < N; i++) {
            const int16_t v = t->distinct[i];
            const uint8_t f = t->distinct_cflags[i];
            int j = i - 1;
            while (j >= 0 && (t->distinct[j] > v || (t->distinct[j] == v && t->distinct_cflags[j] > f))) {
                t->distinct[j + 1] = t->distinct[j];
                t->distinct_cflags[j + 1] = t->distinct_cflags[j];
                j--;
            }
            t->distinct[j + 1] = v;
            t->distinct_cflags[j + 1] = f;
        }
        t->ndistinct = flagged_unique(N, t->distinct_cflags, t->distinct);
    } else {
        shorts_sort(t->distinct, nullptr, N);
        // The write index never passes the read index, so the sorted list can be compacted within
        // itself.
        int kept = 0;
        for (int i = 0; i < N; i++)
            if (kept == 0 || t->distinct[i] != t->distinct[kept - 1]) t->distinct[kept++] = t->distinct[i];
        t->ndistinct = kept;
    }
    for (int i = 0; i < N; i++) {
        t->sorted[i] = t->entries[i];
        if (t->current) t->sorted_cflags[i] = t->cflags[i];
    }
    // Each term's slice is sorted on its own, which lets term_find_by_vars match a term whatever
    // order it was typed in, while entries keeps the typed order.
    int start = 0;
    for (int k = 0; k < t->nterms; k++) {
        const int end = t->ends[k];
        shorts_sort(t->sorted + start, t->current ? t->sorted_cflags + start : nullptr, end - start);
        start = end;
    }
    return g_break.pending;
}

// Pass -1 to start; -1 comes back at the end of the chain or for an empty one. Records of 22 and
// 18 bytes give offsets 0 and 22, then -1, since the length at 40 is zero.
int term_next(const design_ref& d, int off)
{
    if (off < 0) return term_length(d.chain, 0) ? 0 : -1;
    const int len = term_length(d.chain, off);
    if (len == 0) return -1;
    const int next = off + len;
    return term_length(d.chain, next) ? next : -1;
}

// k counts from 0; a position past the last term yields -1.
int term_at_position(const design_ref& d, int k)
{
    int off = term_next(d, -1);
    for (int i = 0; i < k && off >= 0; i++) off = term_next(d, off);
    return off;
}

int term_find_by_ordinal(const design_ref& d, int ordinal)
{
    for (int off = term_next(d, -1); off >= 0; off = term_next(d, off))
        if (term_ordinal(d.chain, off) == ordinal) return off;
    return -1;
}

// The caller's list must already be sorted, because the record's variables are sorted here and
// then compared one by one. Operators are not compared, so a term matches on its variables alone,
// and null flags leave the flag comparison out.
int term_find_by_vars(const design_ref& d, const int16_t* sorted, const uint8_t* flags, int n)
{
    std::vector<int16_t> vars((size_t)(d.workcap > ANOVA_MAX_TERM_VARS ? d.workcap : ANOVA_MAX_TERM_VARS));
    std::vector<uint8_t> fl(vars.size());
    for (int off = term_next(d, -1); off >= 0; off = term_next(d, off)) {
        const int m = term_nvars(d.chain, off);
        if (m != n) continue;
        for (int i = 0; i < m; i++) {
            vars[(size_t)i] = (int16_t)term_var(d.chain, off, i);
            // Reduced to 0 or 1 here, and compared below by truth value only.
            fl[(size_t)i] = (uint8_t)(term_cflag(d.chain, off, i, d.current) != 0);
        }
        shorts_sort(vars.data(), d.current ? fl.data() : nullptr, m);
        bool same = true;
        for (int i = 0; i < m && same; i++) {
            if (vars[(size_t)i] != sorted[i]) same = false;
            else if (d.current && flags && (fl[(size_t)i] != 0) != (flags[i] != 0)) same = false;
        }
        if (same) return off;
    }
    return -1;
}

// Needs termset_finish first, since it searches with the sorted slices. On success each term's
// entries, operators and flags are replaced by the design's own, so a*b typed for a stored b*a
// ends up as b*a. Terms handled before a failure stay rewritten.
int termset_resolve(term_set* t, const design_ref& d)
{
    int start = 0;
    for (int k = 0; k < t->nterms; k++) {
        if (poll_step()) return g_break.pending;
        const int end = t->ends[k];
        const int n = end - start;
        const int off = term_find_by_vars(d, t->sorted + start, t->current ? t->sorted_cflags + start : nullptr, n);
        if (off < 0) return RC_TERM_NOT_IN_MODEL;
        for (int i = 0; i < n; i++) {
            t->entries[start + i] = (int16_t)term_var(d.chain, off, i);
            t->ops[start + i] = (uint8_t)term_op(d.chain, off, i, d.current);
            if (t->current) t->cflags[start + i] = (uint8_t)term_cflag(d.chain, off, i, true);
        }
        start = end;
    }
    return 0;
}

// off must be the offset of an existing record. The one-term set goes through termset_finish so
// that its distinct and sorted lists are filled as for a typed set.
int termset_from_term(int off, term_set* t, const design_ref& d)
{
    const int n = term_nvars(d.chain, off);
    t->nterms = 1;
    t->ends[0] = n;
    for (int i = 0; i < n; i++) {
        t->entries[i] = (int16_t)term_var(d.chain, off, i);
        t->ops[i] = (uint8_t)term_op(d.chain, off, i, d.current);
        if (t->current) t->cflags[i] = (uint8_t)(term_cflag(d.chain, off, i, true) != 0);
    }
    return termset_finish(t);
}
