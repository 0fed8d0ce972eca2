// Rows of stripe-driven tables: display options, row building, visibility
// and the label column.
#include "kernel/estimation/coef_rows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"

namespace {

// Builds one row of a stripe-driven table, decides whether it is shown and prints its label
// column. fv_row_label_build composes the label lines and, for the stripe of the current
// estimates, has fv_row_stats fill the numbers; fv_row_visible reads the marks this leaves, and
// fv_row_print sends the lines one at a time through fv_label_line_print. So a row must be built
// before it is tested or printed. ms_display_opts carries state between rows: a build may clear
// sem, a print uses up pending and sets previous_rows. coef_rows_shown runs build and test on a
// temporary row for callers that need just the answer.
bool flag_on(uint8_t f)
{
    return f == COEF_ROWS_FLAG_ON || f == COEF_ROWS_FLAG_UNSET;
}

// Element k of a matrix read row by row; missing beyond it.
double element_at(const matrix_handle& m, int k)
{
    if (!m.values || m.cols <= 0 || k < 0 || k >= m.rows * m.cols) return MISSING_DOT;
    // With 3 columns, k = 5 reads row 1, column 2.
    return mat_get(&m, k / m.cols, k % m.cols);
}

// For these classes fv_row_stats multiplies the VCE diagonal by the mse of the regress record;
// EST_CLASS_REGRESS2 is not among them, so its diagonal is used as stored.
bool is_regress_class(int cls)
{
    return cls == EST_CLASS_REGRESS || cls == EST_CLASS_ANOVA10 || cls == EST_CLASS_ANOVA_REG;
}

// Whether a line holds an interaction separator.
bool has_separator(const char* text)
{
    return std::strpbrk(text, "#*|@") != nullptr;
}

}  // namespace

void fv_row_stats(int col, fv_row_label* row)
{
    if (col < 0) return;
    const int cls = est_kind();
    const bool reg = is_regress_class(cls);
    const bool with_std = reg || cls == EST_CLASS_REGRESS2;
    double mse = MISSING_DOT;
    if (reg) {
        const regress_record* r = est_regress();
        if (r) mse = r->mse;
    }
    // mat_cur_kind is global and steers the lookups below, so it is put back as soon as they are
    // done.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle b{}, s2{}, V{};
    const bool has_b = mat_lookup("_b", &b) != nullptr;
    const bool has_s2 = mat_lookup("s2", &s2) != nullptr;
    const bool has_v = mat_lookup("VCE", &V) != nullptr;
    mat_cur_kind = saved;

    // coef is set for each column of 0 or more, while stdcoef and se keep what row already held
    // when their matrices or conditions fail.
    row->coef = has_b ? element_at(b, col) : MISSING_DOT;
    if (with_std && has_s2) {
        // Element 0 is the common divisor and column col has its own entry at col + 1. With s0 =
        // 16, sc = 4 and a coefficient of 3 the result is sqrt(4/16) * 3 = 1.5.
        const double s0 = element_at(s2, 0), sc = element_at(s2, col + 1);
        if (s0 != 0 && sc != 0 && !(s0 >= MISSING_DOT) && !(sc >= MISSING_DOT) &&
            !(row->coef >= MISSING_DOT))
            row->stdcoef = std::sqrt(sc / s0) * row->coef;
    }
    if (has_v && col < V.rows && col < V.cols) {
        double v = mat_get(&V, col, col);
        // Without a regress record mse is still missing, and the standard error then becomes
        // missing instead of being shown unscaled.
        if (reg) v = mse >= MISSING_DOT ? MISSING_DOT : v * mse;
        row->se = v >= MISSING_DOT || v < 0 ? MISSING_DOT : std::sqrt(v);
    }
}

int fv_row_label_build(int i, ms_display_opts* ms, matrix_stripe* s, fv_row_label* row,
                       const est_display_opts* dopts, int first)
{
    char* mark = mem_scratch_mark();
    char* scratch = mem_scratch_take();  // prints "unexpectedly out of memory" itself
    if (!scratch) {
        mem_scratch_release(mark);
        return RC_NO_SCRATCH;
    }
    if (ms->sem) {
        // Equation forms only make sense in a stripe that names its equations.
        const bool named = s->neq > 1 || (s->neq == 1 && s->slots[0].eq && s->slots[0].eq->name[0]);
        if (!named) ms->sem = 0;
    }
    const int rc = fv_row_label_compose(i, ms, s, row, dopts, first, scratch, g_scratch.block);
    // Released before rc is tested, so a failing composer does not leave the scratch block taken.
    mem_scratch_release(mark);
    if (rc) return rc;
    // Compared by address: i is a column of _b and VCE for this very stripe, not for another one
    // with equal names.
    if (s == stripe_find(STRIPE_EST, "colnames")) {
        fv_row_stats(i, row);
        const bool marked = i < s->nslots && s->slots[i].el && s->slots[i].el->omitted;
        // Both must be exactly 0. A missing standard error is a large number, so a zero
        // coefficient without a variance is not marked here.
        if (!marked && row->coef == 0 && row->se == 0) row->omitted = 1;
    }
    return 0;
}

bool fv_row_visible(const est_display_opts* dopts, const fv_row_label* row)
{
    if (dopts) {
        if (row->base && !flag_on(dopts->baselevels)) return false;
        if (row->omitted && !flag_on(dopts->omitted)) return false;
        if (row->empty && !flag_on(dopts->emptycells)) return false;
        // A base cell that passed the baselevels test needs allbaselevels as well when it belongs
        // to a lower-order interaction or product.
        if (row->base && row->lower_order &&
            (row->term_kind == FV_ROW_INTERACTION || row->term_kind == FV_ROW_PRODUCT) &&
            !flag_on(dopts->allbaselevels))
            return false;
    } else if (row->base) {
        // Without options just base rows are dropped here; omitted and empty ones go on to the
        // test of the constant.
        return false;
    }
    const int cls = est_kind();
    // An omitted constant is hidden when the regress record has hascons set, whatever the display
    // options say.
    if ((cls == EST_CLASS_REGRESS || cls == EST_CLASS_REGRESS2) && row->omitted &&
        row->term_kind == FV_ROW_SIMPLE && row->name && row->name->count > 0 &&
        !std::strcmp(row->name->items[0], "_cons")) {
        const regress_record* r = est_regress();
        if (r && r->hascons) return false;
    }
    return true;
}

void fv_label_line_print(const char* text, const ms_display_opts* ms, int spacing, int bars)
{
    out_msg_class = OUT_TEXT;
    if (ms->label) spacing = 0;
    if (ms->v0bar) out_print_qmrk("{c |} ");
    const int len = (int)std::strlen(text);
    int lead, trail = 0;
    if (ms->pending) {
        lead = ms->indent + ms->pending_amount;
        trail = ms->width - len;
    } else {
        // The text shifts by spacing and the blanks after it make up for that, so the bar keeps
        // its column. With width 12, no indent and spacing 0, "mpg" gets 9 blanks before and 1
        // after, and the bar stands in column 14.
        lead = ms->indent + ms->width + spacing - len;
    }
    if (lead > 0) out_qmrkf("{space %d}", lead);
    out_print_qmrk(text);
    if (trail > 0) out_qmrkf("{space %d}", trail);
    if (spacing == -1) out_print_qmrk("  ");
    else if (spacing == 0) out_print_qmrk(" ");
    if (ms->vbar || (bars && ms->v1bar)) out_print_qmrk("{c |}");
    else if (ms->v1space) out_print_qmrk(" ");
    if (bars)
        for (int k = 0; k < ms->nextra; k++) out_qmrkf("{space %d}{c |}", ms->wextra);
    out_flush_if_visible();
}

void fv_row_print(const est_display_opts* dopts, const fv_row_label* row, ms_display_opts* ms)
{
    // A row built with a pending indent (the equation-form factor rows) was
    // built for a label column narrowed by that amount; its lines print in
    // that column too, so that its bar stands where every other row's does.
    const int saved_width = ms->width;
    if (ms->pending) ms->width -= ms->pending_amount;
    // Unlike the flags read by flag_on, vsquish that was not given does not count as on.
    const bool vsquish = dopts && dopts->vsquish == COEF_ROWS_FLAG_ON;
    bool started = false;
    auto line = [&](const char* text, int spacing, int bars) {
        if (started) out_newline();
        started = true;
        fv_label_line_print(text, ms, spacing, bars);
    };
    if (ms->name && !vsquish && ms->previous_rows && (row->separate || ms->first)) {
        fv_label_line_print("", ms, 0, 1);
        out_newline();
    }
    const int nname = row->name ? row->name->count : 0;
    const int nop = row->op ? row->op->count : 0;
    const int nlevel = row->level ? row->level->count : 0;
    const bool levels_follow = nlevel > 0 && !ms->nolevel;
    const bool interaction =
        row->term_kind == FV_ROW_INTERACTION || row->term_kind == FV_ROW_PRODUCT;

    if (ms->name && nname > 0 && (ms->first || row->new_group || row->compact)) {
        // A list of one item prints that item; a longer one skips item 0 and prints from item 1.
        // The operator and level lists below follow the same rule.
        const int from = nname == 1 ? 0 : 1;
        const bool more = (nop > 0 || nlevel > 0) && !ms->nolevel;
        for (int k = from; k < nname; k++) {
            const char* t = row->name->items[k];
            const int spacing = interaction && from == 1 && has_separator(t) ? 1 : 0;
            line(t, spacing, k + 1 < nname || more);
        }
    }

    // The builder's pending indent holds for the rest of this row only: it
    // is taken back below, so that rows built one after another in the same
    // table do not push the label column further right each time.
    const int saved_indent = ms->indent;
    // Moving the amount from pending to indent switches from left-aligned to right-aligned lines.
    // With width 12 and an amount of 2, width is now 10 and indent 2, so the text still ends in
    // column 12.
    if (ms->pending) {
        ms->indent += ms->pending_amount;
        ms->pending = 0;
    }

    if (nop == 1) {
        line(row->op->items[0], 0, levels_follow);
    } else {
        for (int k = 1; k < nop; k++)
            line(row->op->items[k], k + 1 < nop ? -1 : 0, k + 1 < nop || levels_follow);
    }

    if (levels_follow) {
        if (ms->star) {
            line("[*]", -1, 0);
        } else if (nlevel == 1) {
            line(row->level->items[0], -1, 0);
        } else {
            for (int k = 1; k < nlevel; k++) line(row->level->items[k], -1, k + 1 < nlevel);
        }
    }
    ms->indent = saved_indent;
    ms->width = saved_width;
    ms->previous_rows = 1;
}

coef_rows_state g_coef_rows;

bool coef_rows_shown(matrix_stripe* s, int i, int first)
{
    if (!s || i < 0 || i >= s->nel) return true;
    est_display_opts none{};
    // Zero would mean off and hide base, omitted and empty rows, so the flags must be set to unset
    // explicitly.
    none.allbaselevels = none.baselevels = none.emptycells = none.omitted = none.lstretch =
        COEF_ROWS_FLAG_UNSET;
    const est_display_opts* dopts = g_coef_rows.table ? g_coef_rows.table : &none;
    ms_display_opts ms{};
    ms.width = 12;  // the label column of the coefficient table
    ms.name = 1;
    ms.first = i == first;
    fv_row_label row;
    if (fv_row_label_new(&row)) return true;
    // A nonzero build code short-circuits to shown, so fv_row_visible never reads a half-built
    // row.
    const bool shown = fv_row_label_build(i, &ms, s, &row, dopts, first) || fv_row_visible(dopts, &row);
    fv_row_label_free(&row);
    return shown;
}
