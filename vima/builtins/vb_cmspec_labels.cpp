// Row stripes of contrast and margins rows, and the pairwise comparisons of
// margins: the labels (equation, element text) of every result row, the
// comparison matrices of every term and their labels.
//
// The sizes count a factor's levels by their exclusion flags while the
// writers skip levels and cells by their drop flags; every writer checks
// its row against the sized result and stops with 9999 before writing
// outside it.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/tsop_eval.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_cmspec.h"
#include "vima/builtins/vb_contrast.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/rterror.h"
#include "vima/vm/vm_regs.h"

namespace {

// LAB_RC_NOMAT is mostly returned silently, after a matrix or string call has failed or a row
// count was too large, while the size and internal codes are printed through rc_message.
// LAB_TEXT_BYTES sizes the buffer in which each element label is built.
enum { LAB_RC_NOMEM = 909, LAB_RC_NOMAT = 950, LAB_RC_MATSIZE = 908, LAB_RC_INTERNAL = 9999,
       LAB_TEXT_BYTES = 4096 };

bool is_eqns(const fv_fvar* f) { return std::strcmp(f->name, "_eqns") == 0; }

// Both runs use this to blank the equation name when there is just one block, since the list
// itself then carries the _eqns factor.
bool spec_has_eqns(const fv_varlist* spec)
{
    for (int i = 0; i < spec->nfvars; ++i)
        if (is_eqns(spec->fvars[i])) return true;
    return false;
}

// The flag decides whether the operator record is read at all; without operators the text is
// empty, never null.
std::string ops_of(const tsop_rec& ops, uint8_t has)
{
    return has ? std::string(tsop_text(&ops, 0)) : std::string();
}

// Codes whose rows are labelled by their position counted from 1 instead of by a level value. The
// range test needs the polynomial codes from FV_CON_P to FV_CON_QW to stay consecutive in their
// enum.
bool numbered_code(int code) { return (code >= FV_CON_P && code <= FV_CON_QW) || code == FV_CON_U; }

// The equation names of blocks [first, last): copied when the design has
// several equations, or one with a name and copy is set.
std::vector<std::string> block_names(matrix_stripe* design, int first, int last, bool copy)
{
    // One entry per block, indexed from first, so block e sits at e - first. Entries not filled
    // below stay empty, and an empty name is what the writer then stores.
    std::vector<std::string> names((size_t)(last - first));
    const bool named = design->neq > 1 || (copy && design->neq == 1 && design->slots[0].eq &&
                                           design->slots[0].eq->name[0]);
    for (int e = first; named && e < last; ++e)
        if (e < design->neq && design->slots[e].eq) names[(size_t)(e - first)] = design->slots[e].eq->name;
    return names;
}

// Operator and name are cut to the fixed fields of the part if they are longer; snprintf keeps
// them terminated.
void part_set(stripe_part* p, const fv_fvar* f, int level)
{
    std::snprintf(p->op, sizeof p->op, "%s", ops_of(f->ops, f->has_ops).c_str());
    std::snprintf(p->name, sizeof p->name, "%s", f->name);
    p->level = level;
}

// The rows of one term counted as the sizes count them: contrast mode
// (level_all 0) its contrast rows; margins mode its levels not excluded.
int factor_rows(fv_fvar* f, int contrast)
{
    return contrast ? fv_factor_contrast_rows(1, f, 0) : fv_factor_contrast_rows(0, f, 1);
}

// Multiplies the rows of the positions. A user group counts once, with its number of contrasts: a
// group of 2 contrasts over two factors, joined to a factor with 3 rows, gives 2 * 3 = 6. A
// product above the int range returns -1, which the caller must test before adding it up.
int interaction_rows(fv_iterm* it, int contrast)
{
    int64_t rows = 1;
    // Margins count levels at every position; a contrast list does so only from the first '@' or
    // '|' on.
    bool level_mode = !contrast;
    for (int i = 0; i < it->nf; ++i) {
        // join[i] is the operator between factors i - 1 and i, so position 0 has none to look at.
        if (i > 0 && (it->join[i] == '@' || it->join[i] == '|')) level_mode = true;
        if (it->ucon_span[i] > 0 && it->ucon_count[i] > 0) {
            rows *= it->ucon_count[i];
            // Moves to the last member of the group; the loop's own increment then steps past it.
            i += it->ucon_span[i] - 1;
            continue;
        }
        rows *= fv_factor_contrast_rows(contrast && !level_mode ? 1 : 0, it->f[i], level_mode);
    }
    return rows > 2147483647 ? -1 : (int)rows;
}

// The drop flags of an interaction's cells: a cell is dropped at the first
// position where a user group's contrast number is not below its count, or
// the factor's level is dropped (left of any '@' or '|') or excluded (from
// the first of them on).
std::vector<uint8_t> cell_drops(const fv_iterm* it)
{
    std::vector<uint8_t> drop((size_t)it->ncells, 0);
    for (int cell = 0; cell < it->ncells; ++cell) {
        // Each cell owns FV_MAX_PARTS positions in the index, however few factors the interaction
        // has.
        const int32_t* pos = it->cell_index + (int64_t)cell * FV_MAX_PARTS;
        bool seen_op = false;
        for (int i = 0; i < it->nf && !drop[(size_t)cell]; ++i) {
            if (i > 0 && (it->join[i] == '@' || it->join[i] == '|')) seen_op = true;
            if (it->ucon_span[i] > 0 && it->ucon_count[i] > 0) {
                // Reads the members' positions as the digits of one number, the last member
                // fastest. With positions 1 and 2, and 3 levels in the second factor, it is 1 * 3
                // + 2 = 5; a group with 2 contrasts keeps just the cells numbered 0 and 1.
                int64_t number = 0;
                for (int p = i; p < i + it->ucon_span[i] && p < it->nf; ++p)
                    number = number * it->f[p]->nlevels + pos[p];
                if (number >= it->ucon_count[i]) drop[(size_t)cell] = 1;
                i += it->ucon_span[i] - 1;
                continue;
            }
            const fv_fvar* f = it->f[i];
            // The two flags differ: a level can be dropped without being excluded, so which side
            // of the operator a factor stands on can decide whether the cell gets a row.
            if (seen_op ? fv_level_excluded(f, pos[i]) : fv_level_dropped(f, pos[i])) drop[(size_t)cell] = 1;
        }
    }
    return drop;
}

// Writes one labelled row into the string result, after checking it lies
// inside the sized rows.
struct label_writer {
    // The writer owns only its text buffer. The result and the string behind eq belong to the
    // caller and must outlive it, and eq must be set before the first put.
    value_object* result;
    int64_t rows;         // rows of the result
    int64_t row;          // next row
    const std::string* eq;
    std::vector<char> text;
    // Returns 0 or a code. The row number advances only after both strings are stored, so a failed
    // put leaves it on the same row.
    int put(const stripe_spec& spec)
    {
        // Tested before the label is built, so nothing is stored past the limit in rows, which the
        // callers set to the end of the current block.
        if (row >= rows) return rc_message(LAB_RC_INTERNAL);
        if (int rc = stripe_spec_text(&spec, 0, text.data(), nullptr, (int)text.size(), 1))
            return rc_message(rc);
        if (vm_string_set(result, row * 2, eq->c_str(), (int)eq->size()) ||
            vm_string_set(result, row * 2 + 1, text.data(), (int)std::strlen(text.data())))
            return LAB_RC_NOMAT;
        // The result has two columns stored row by row: row 3 uses slots 6 (equation) and 7
        // (element).
        ++row;
        return 0;
    }
};

// The row count arrives as 64 bits and must be tested before the cast to int for the reshape. Too
// many rows set the error slot here, so the caller just passes the code on.
int shape_strings(value_object* result, int64_t rows)
{
    if (rows > 2147483647) {
        vm_set_error(3900);
        return LAB_RC_NOMAT;
    }
    if (vm_reshape(result, VM_STRING, VM_REP_ARRAY, (int)rows, 2)) return LAB_RC_NOMAT;
    return 0;
}

// The factor's own contrast code picks the form of the label. For levels 2, 5, 9 and j = 1, a
// numbered code shows 2 with no reference, and another code shows level 5 with its reference
// level.
int contrast_stripe_factor(label_writer& W, fv_fvar* f)
{
    for (int j = 0; j < f->nlevels; ++j) {
        // Skipped levels do not renumber the later ones: the label uses j, not a count of rows
        // written.
        if (fv_level_dropped(f, j)) continue;
        stripe_spec spec;
        stripe_spec_init(&spec);
        spec.kind = STRIPE_FACTOR;
        spec.nfactors = 1;
        spec.contrast[0] = f->contrast;
        if (numbered_code(f->contrast)) {
            part_set(&spec.factors[0], f, j + 1);
            spec.refs[0] = -1;
        } else {
            part_set(&spec.factors[0], f, f->levels[j]);
            spec.refs[0] = fv_contrast_reference_level(f, j);
        }
        if (int rc = W.put(spec)) return rc;
    }
    return 0;
}

// Fills what all cells of the term share. Levels start at 0 and references at -1, meaning none;
// the caller sets them for each cell.
void interaction_spec(stripe_spec* spec, const fv_iterm* it)
{
    stripe_spec_init(spec);
    spec->kind = STRIPE_INTERACTION;
    spec->nfactors = it->nf;
    for (int i = 0; i < it->nf; ++i) {
        part_set(&spec->factors[i], it->f[i], 0);
        // The separator is stored with the factor before it, while join keeps it with the factor
        // after it. For a@b, join[1] becomes seps[0]; joins other than '@' and '|' become 0.
        const uint8_t next = i + 1 < it->nf ? it->join[i + 1] : 0;
        spec->seps[i] = next == '@' || next == '|' ? next : 0;
        spec->refs[i] = -1;
    }
    spec->nvars = it->nc;
    for (int k = 0; k < it->nc; ++k) {
        std::snprintf(spec->vars[k].op, sizeof spec->vars[k].op, "%s",
                      ops_of(it->c[k]->ops, it->c[k]->has_ops).c_str());
        std::snprintf(spec->vars[k].name, sizeof spec->vars[k].name, "%s", it->c[k]->name);
    }
}

int contrast_stripe_interaction(label_writer& W, fv_iterm* it, int contrast)
{
    const std::vector<uint8_t> drop = cell_drops(it);
    for (int cell = 0; cell < it->ncells; ++cell) {
        if (drop[(size_t)cell]) continue;
        const int32_t* pos = it->cell_index + (int64_t)cell * FV_MAX_PARTS;
        stripe_spec spec;
        interaction_spec(&spec, it);
        for (int i = 0; i < it->nf; ++i) {
            const fv_fvar* f = it->f[i];
            if (it->ucon_span[i] > 0 && it->ucon_count[i] > 0) {
                const int last = i + it->ucon_span[i] - 1;
                // All members of a user group get the same code and the same number, the last
                // member's position counted from 1.
                for (int p = i; p <= last && p < it->nf; ++p) {
                    spec.contrast[p] = FV_CON_U;
                    spec.factors[p].level = pos[last] + 1;
                }
                i = last;
                continue;
            }
            spec.contrast[i] = contrast ? f->contrast : 0;
            // Margins rows always show the level value and carry neither a contrast code nor a
            // reference.
            spec.factors[i].level = contrast && numbered_code(f->contrast) ? pos[i] + 1 : f->levels[pos[i]];
            spec.refs[i] = contrast ? fv_contrast_reference_level(f, pos[i]) : -1;
        }
        if (int rc = W.put(spec)) return rc;
    }
    return 0;
}

// Levels of a factor taking part in comparisons: those not excluded.
int levels_taking_part(const fv_fvar* f)
{
    int n = 0;
    for (int j = 0; j < f->nlevels; ++j) n += !fv_level_excluded(f, j);
    return n;
}

// Returns how many levels or cells are compared and sets *base to the position of the base among
// them, counted from 0. base_index counts from 1; a smaller value selects the first level.
int term_levels(const fv_term* t, int* base)
{
    if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        *base = f->base_index >= 1 ? f->base_index - 1 : 0;
        return levels_taking_part(f);
    }
    const fv_iterm* it = (const fv_iterm*)t->rec;
    int64_t L = 1, b = 0;
    for (int i = 0; i < it->nf; ++i) {
        const fv_fvar* f = it->f[i];
        const int n = levels_taking_part(f);
        // Builds the base cell's number with the last factor fastest. With 3 and 4 levels and
        // base_index 2 and 3, b goes 0 * 3 + 1 = 1, then 1 * 4 + 2 = 6, out of L = 12 cells.
        b = b * n + (f->base_index >= 1 ? f->base_index - 1 : 0);
        L *= n;
    }
    *base = (int)b;
    // Capped instead of wrapped, so a huge term still reaches the matrix routine as a large
    // positive count.
    return L > 2147483647 ? 2147483647 : (int)L;
}

// Writes one label per comparison, the later level or cell against the earlier one as reference.
// Levels 1, 2, 3 give 2 against 1, 3 against 1, then 3 against 2. A factor finds its base from its
// own record; base_cell serves interactions alone.
int pairwise_stripe(label_writer& W, const fv_term* t, int against_base, int base_cell)
{
    if (t->kind == FV_TERM_FACTOR) {
        fv_fvar* f = (fv_fvar*)t->rec;
        stripe_spec spec;
        stripe_spec_init(&spec);
        spec.kind = STRIPE_FACTOR;
        spec.nfactors = 1;
        const int bpos = f->base_index >= 1 ? f->base_index - 1 : 0;
        for (int k = 0; k < f->nlevels; ++k) {
            if (fv_level_dropped(f, k)) continue;
            if (against_base) {
                // The base is not compared with itself, so k levels with rows give k - 1 labels
                // when the base is one of them.
                if (k == bpos) continue;
                part_set(&spec.factors[0], f, f->levels[k]);
                spec.refs[0] = f->base_value;
                if (int rc = W.put(spec)) return rc;
                continue;
            }
            for (int l = k + 1; l < f->nlevels; ++l) {
                if (fv_level_dropped(f, l)) continue;
                part_set(&spec.factors[0], f, f->levels[l]);
                spec.refs[0] = f->levels[k];
                if (int rc = W.put(spec)) return rc;
            }
        }
        return 0;
    }
    fv_iterm* it = (fv_iterm*)t->rec;
    const std::vector<uint8_t> drop = cell_drops(it);
    // Pairs run over positions in this list, not over cell numbers, and base_cell is compared with
    // these positions too.
    std::vector<int> kept;
    for (int cell = 0; cell < it->ncells; ++cell)
        if (!drop[(size_t)cell]) kept.push_back(cell);
    auto levels_of = [&](int cell, int i) {
        const int p = it->cell_index[(int64_t)cell * FV_MAX_PARTS + i];
        // A position outside the factor's levels gives -1 instead of reading past the level array.
        return p >= 0 && p < it->f[i]->nlevels ? it->f[i]->levels[p] : -1;
    };
    stripe_spec spec;
    for (size_t a = 0; a < kept.size(); ++a) {
        if (against_base) {
            if ((int)a == base_cell) continue;
            interaction_spec(&spec, it);
            for (int i = 0; i < it->nf; ++i) {
                spec.factors[i].level = levels_of(kept[a], i);
                spec.refs[i] = base_cell < (int)kept.size() ? levels_of(kept[(size_t)base_cell], i) : -1;
            }
            if (int rc = W.put(spec)) return rc;
            continue;
        }
        for (size_t b = a + 1; b < kept.size(); ++b) {
            // The spec is rebuilt for each pair, which clears the levels and references of the
            // pair before.
            interaction_spec(&spec, it);
            for (int i = 0; i < it->nf; ++i) {
                spec.factors[i].level = levels_of(kept[b], i);
                spec.refs[i] = levels_of(kept[a], i);
            }
            if (int rc = W.put(spec)) return rc;
        }
    }
    return 0;
}

}  // namespace

int contrast_finish_flags(fv_varlist* spec, int lincom)
{
    // Runs before the flags are touched, so a list refused here leaves the loop below undone.
    if (int rc = fv_contrasts_normalise(spec, lincom)) return rc;
    for (int i = 0; i < spec->nfvars; ++i) {
        fv_fvar* f = spec->fvars[i];
        if (fv_fvar_flags_alloc(f)) return rc_message(LAB_RC_NOMAT);
        for (int j = 0; j < f->nlevels; ++j) {
            const bool out = f->ignored && f->ignored[j];
            // Existing flags are only added to, never cleared, so flags set earlier survive.
            f->excl[j] = f->excl[j] || out;
            // Comes after the exclusion flag is final, so that an excluded level is also dropped.
            // The reverse does not hold: a level dropped for another reason stays not excluded.
            f->drop[j] = f->drop[j] || f->excl[j];
        }
    }
    return 0;
}

int contrast_row_stripe_run(int last, int first, matrix_stripe* design, fv_varlist* spec,
                            int contrast, int zero_fill, value_object* result)
{
    // Also guarantees at least one block, which the use of names[0] below relies on.
    if (first >= last) return rc_message(LAB_RC_INTERNAL);
    const int B = last - first;
    std::vector<std::string> names = block_names(design, first, last, zero_fill != 0);
    if (B == 1 && spec_has_eqns(spec)) names[0].clear();
    // First pass: the rows of one block, the same for every block. The result must have its full
    // size before any label is written.
    int64_t rows = 0;
    for (int t = 0; t < spec->nterms; ++t) {
        const fv_term* term = spec->terms[t];
        int r;
        if (term->kind == FV_TERM_FACTOR) r = factor_rows((fv_fvar*)term->rec, contrast);
        else if (term->kind == FV_TERM_INTER) r = interaction_rows((fv_iterm*)term->rec, contrast);
        else return rc_message(LAB_RC_INTERNAL);
        if (r < 0) return LAB_RC_NOMAT;
        rows += r;
    }
    if (int rc = shape_strings(result, rows * B)) return rc;
    label_writer W{result, rows * B, 0, nullptr, std::vector<char>(LAB_TEXT_BYTES)};
    for (int b = 0; b < B; ++b) {
        W.eq = &names[(size_t)b];
        // Each block begins at its own offset, whatever the block before wrote.
        W.row = (int64_t)b * rows;
        // The limit is the end of this block, not of the result. With 5 rows a block, block 1 may
        // write rows 5 to 9, and a sixth label stops with 9999 instead of spilling into block 2.
        W.rows = (int64_t)(b + 1) * rows;
        for (int t = 0; t < spec->nterms; ++t) {
            const fv_term* term = spec->terms[t];
            // Anything that is not a factor can be cast to an interaction here because the sizing
            // pass has already refused other kinds.
            const int rc = term->kind == FV_TERM_FACTOR
                               ? contrast_stripe_factor(W, (fv_fvar*)term->rec)
                               : contrast_stripe_interaction(W, (fv_iterm*)term->rec, contrast);
            if (rc) return rc;
        }
    }
    return 0;
}

int pairwise_run(int last, matrix_stripe* design, int first, fv_varlist* spec, int against_base,
                 value_object* matrices, value_object* stripe_result)
{
    if (first >= last) return rc_message(LAB_RC_INTERNAL);
    const int B = last - first, T = spec->nterms;
    // Kept from the matrix pass for the label pass, so both use the same base.
    std::vector<int> base_cells((size_t)T, 0);
    if (vm_reshape(matrices, VM_POINTER, VM_REP_ARRAY, B * T, 1)) return LAB_RC_NOMAT;
    int64_t total = 0, rows = 0;
    for (int t = 0; t < T; ++t) {
        const fv_term* term = spec->terms[t];
        if (term->kind != FV_TERM_FACTOR && term->kind != FV_TERM_INTER) return rc_message(LAB_RC_INTERNAL);
        int base = 0;
        const int L = term_levels(term, &base);
        base_cells[(size_t)t] = base;
        value_object* m = nullptr;
        if (int rc = contrast_pairwise_matrix(&m, L, against_base, base, g_set.matsize)) return rc;
        // Counts the rows over all blocks, although each matrix is built once: 6 comparisons in 3
        // blocks count as 18 against matsize. rows counts a single block and later sizes the
        // stripe.
        total += (int64_t)B * m->rows;
        rows += m->rows;
        if (total > g_set.matsize) {
            // The new matrix is in no slot yet; taking a link and releasing it frees it.
            vm_link(m);
            vm_release(m);
            return rc_message(LAB_RC_MATSIZE);
        }
        // This link keeps the matrix alive while the slots of all blocks are pointed at it, and is
        // given back afterwards.
        vm_link(m);
        for (int b = 0; b < B; ++b) vm_set_pointer_slot(matrices, (int64_t)b * T + t, m);
        vm_release(m);
    }
    std::vector<std::string> names = block_names(design, first, last, true);
    // A first block without a name clears the names of all the others as well, so that the stripe
    // never mixes blank and named equations because of it.
    if (names[0].empty() || (B == 1 && spec_has_eqns(spec)))
        for (std::string& n : names) n.clear();
    if (int rc = shape_strings(stripe_result, rows * B)) return rc;
    label_writer W{stripe_result, rows * B, 0, nullptr, std::vector<char>(LAB_TEXT_BYTES)};
    for (int b = 0; b < B; ++b) {
        W.eq = &names[(size_t)b];
        W.row = (int64_t)b * rows;
        // As in the row stripe, each block has its own start and end, so a term with fewer labels
        // than matrix rows cannot shift the next block.
        W.rows = (int64_t)(b + 1) * rows;
        for (int t = 0; t < T; ++t)
            if (int rc = pairwise_stripe(W, spec->terms[t], against_base, base_cells[(size_t)t])) return rc;
    }
    return 0;
}
