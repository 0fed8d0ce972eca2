// What each design column of a saved anova or manova design stands for: the
// manova column labels of the constraint listings ("2.a#1.b", "a[2]*b[1]"),
// and the column descriptions of `anovadef`, stored in r() or listed.
#include "stats/anova/anova.h"
#include "stats/anova/manova.h"

#include <cstdio>
#include <functional>
#include <string>

#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

}  // namespace

// Finds the term and cell that hold a stored column. Returns the term's chain offset and sets
// *cell to the cell's offset; when no cell has the column it returns -1 and leaves *cell alone.
int design_find_column(const design_ref& d, int col, int* cell)
{
    for (int off = term_next(d, -1); off >= 0; off = term_next(d, off)) {
        const int n = term_ncells(d.chain, off);
        // A term without cells has no last cell to test below.
        if (n <= 0) continue;
        const int first = term_cells_at(d.chain, off, d.current);
        const int size = term_cell_size(term_nvars(d.chain, off));
        // Columns rise within a term, so if the last cell lies before col the whole term can be
        // skipped.
        if (cell_column(d.chain, first + (n - 1) * size) < col) continue;
        for (int i = 0; i < n; i++)
            if (cell_column(d.chain, first + i * size) == col) {
                *cell = first + i * size;
                return off;
            }
    }
    return -1;
}

namespace {

// The name of a cell: "2.a#3.b" in the current forms, "a[2]*b[3]" in
// version 10 (a variable without a level shows its name alone).
std::string cell_name(const uint8_t* chain, int off, int cell, bool v10, const std::function<std::string(int)>& var_name)
{
    std::string s;
    const int n = term_nvars(chain, off);
    for (int i = 0; i < n; i++) {
        const std::string name = var_name(term_var(chain, off, i));
        const int level = cell_level(chain, cell, i);
        // The two styles also tell continuous variables apart differently: version 10 by a level
        // of 0, the current forms by a nonzero flag on the term. Level 2 of a crossed with
        // continuous x reads "a[2]*x" or "2.a#x".
        if (v10) {
            s += name;
            if (level != 0) s += "[" + std::to_string(level) + "]";
            if (i + 1 < n) s += "*";
        } else {
            if (term_cflag(chain, off, i, true) == 0) s += std::to_string(level) + ".";
            s += name;
            if (i + 1 < n) s += "#";
        }
    }
    return s;
}

// Name of distinct variable i from the form's variable stripe.
std::string dl_varname(const char* stripe, int i)
{
    // A missing stripe, a position out of range or an entry that is not a plain variable gives an
    // empty name, not an error.
    const matrix_stripe* s = stripe_find(STRIPE_EST, stripe);
    if (!s || i < 0 || i >= s->nel || !s->slots[i].el || !s->slots[i].el->term) return "";
    const stripe_term* t = s->slots[i].el->term;
    return t->kind == STRIPE_PLAIN ? ((const stripe_pterm*)t->detail)->name : "";
}

// Version 10 marks a continuous variable by level 0 in the cell, while the current forms keep a
// flag per variable of the term, where 0 means categorical.
bool dl_categorical(const design_ref& d, int off, int cell, int i)
{
    return d.current ? term_cflag(d.chain, off, i, true) == 0 : cell_level(d.chain, cell, i) != 0;
}

// Prints the cell's key, whereas cell_name prints its level. The number format pads with blanks,
// which are trimmed so that the text fits inside "(a==3)".
std::string dl_value(const uint8_t* chain, int cell, int i)
{
    char buf[FMT_RESULT_BYTES];
    std::string s = fmt_number_to_buffer("%9.0g", (double)cell_key(chain, cell, i), buf);
    const size_t a = s.find_first_not_of(' ');
    const size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// One form as anovadef reads it.
struct dl_form {
    // Points into the loaded design, which must stay allocated while the form is in use.
    design_ref ref;
    const char* stripe;   // variable-name stripe
    int ncols;            // columns of the design matrix
    int ncells;           // non-constant columns
    int ndep;             // manova: responses
};

// Stored column of 1-based column j, or 0 for the constant.
int dl_column(const dl_form& f, int j)
{
    // The reverse of design_column_index, for a 1-based j. Version-10 anova maps j = 2 to stored
    // column 2 with a constant, and j = 1 to 2 without. Version-10 manova with 3 responses reaches
    // stored column 4 in the same two cases. In the current forms the constant follows the ncells
    // other columns, so with 5 of them it is j = 6.
    const bool cons = f.ref.constant != 0;
    switch (f.ref.form) {
    case FORM_ANOVA10: return cons && j == 1 ? 0 : (cons ? j : j + 1);
    case FORM_MANOVA10: return cons && j == 1 ? 0 : (cons ? j - 1 + f.ndep : j + f.ndep);
    case FORM_YANOVA: return cons && j == f.ncells + 1 ? 0 : j;
    default: return cons && j == f.ncells + 1 ? 0 : f.ndep + j - 1;
    }
}

// Description, names text and levels text of column j.
void dl_describe(const dl_form& f, int j, std::string* desc, std::string* names, std::string* levels)
{
    // The outputs are cleared first and stay empty when no cell holds the column; the callers test
    // for that before storing a result.
    desc->clear();
    names->clear();
    levels->clear();
    const int col = dl_column(f, j);
    if (col == 0) {
        *desc = "1";
        *names = "1";
        *levels = "c";
        return;
    }
    int cell = 0;
    const int off = design_find_column(f.ref, col, &cell);
    if (off < 0) return;
    const int n = term_nvars(f.ref.chain, off);
    // The three texts grow in step, one entry per variable. Level 2 of a crossed with continuous x
    // gives "(a==2)*x", "a x" and "2 c".
    for (int i = 0; i < n; i++) {
        const std::string name = dl_varname(f.stripe, term_var(f.ref.chain, off, i));
        const bool cat = dl_categorical(f.ref, off, cell, i);
        const std::string value = cat ? dl_value(f.ref.chain, cell, i) : "c";
        if (i) {
            *desc += "*";
            *names += " ";
            *levels += " ";
        }
        *desc += cat ? "(" + name + "==" + value + ")" : name;
        *names += name;
        *levels += value;
    }
}

// Walks the columns once, either listing them or storing each description in r(tid1), r(tid2) and
// so on. A nonzero return from poll_step ends the walk at once, so results stored up to then
// remain.
int dl_order(const dl_form& f, bool show, bool trailer)
{
    if (show) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("\n Order of columns in the design matrix\n");
    }
    char name[32];
    for (int j = 1; j <= f.ncols; j++) {
        if (const int rc = poll_step()) return rc;
        std::string desc, names, levels;
        dl_describe(f, j, &desc, &names, &levels);
        if (show) {
            // The listing names the constant, while r() keeps the "1" from dl_describe.
            if (dl_column(f, j) == 0) desc = "_cons";
            out_msg_class = OUT_TEXT;
            out_qmrkf("{ralign 8:%d:}", j);
            out_msg_class = OUT_RESULT;
            out_qmrkf("{col 10}%s\n", desc.c_str());
        } else if (!desc.empty()) {
            std::snprintf(name, sizeof name, "tid%d", j);
            res_set_r_macro(name, desc.c_str(), RES_VISIBLE);
        }
    }
    if (show && trailer && f.ndep > 1) {
        out_msg_class = OUT_TEXT;
        out_qmrkf(" repeated for each of the %d dependent variables\n", f.ndep);
    }
    out_msg_class = OUT_TEXT;
    return g_break.pending;
}

// Stores names and levels apart, in r(tn#) and r(tl#), so a caller can match them word by word
// without taking a description to pieces.
int dl_alt(const dl_form& f)
{
    char name[32];
    for (int j = 1; j <= f.ncols; j++) {
        if (const int rc = poll_step()) return rc;
        std::string desc, names, levels;
        dl_describe(f, j, &desc, &names, &levels);
        if (!names.empty()) {
            std::snprintf(name, sizeof name, "tn%d", j);
            res_set_r_macro(name, names.c_str(), RES_VISIBLE);
        }
        if (!levels.empty()) {
            std::snprintf(name, sizeof name, "tl%d", j);
            res_set_r_macro(name, levels.c_str(), RES_VISIBLE);
        }
    }
    return g_break.pending;
}

// Reads the number kept with a saved result. If the result is absent, the -1 makes a loop over
// columns from 1 run zero times.
int value_word(const char* name)
{
    int v = 0;
    return nobj_find(name, NK_EST_RESULT, &v) ? v : -1;
}

// Turns the decimal comma off for the command and back on at its end.
struct dp_guard {
    // Restoring in the destructor covers the early returns too, so the user's setting comes back
    // whichever way the command ends.
    uint8_t saved;
    dp_guard() : saved(g_set.dp) { g_set.dp = 0; }
    ~dp_guard() { g_set.dp = saved; }
};

}  // namespace

// Labels 0-based column j within one equation. The constant is column 0 in version 10 and column
// ncells in the current form, so it is settled before any search of the chain.
std::string manova_column_label(int j, const manova_design* d)
{
    const design_ref ref = design_ref_of(d);
    const bool v10 = d->form == FORM_MANOVA10;
    if (v10 ? (j == 0 && d->constant) : (j == d->ncells && d->constant)) return "_cons";
    // With 2 responses, version 10 reaches stored column 3 from j = 1 after a constant or from j =
    // 0 without one; the current form starts at stored column 2.
    const int col = v10 ? j + d->ndep + (d->constant ? 0 : 1) : j + d->ndep;
    int cell = 0;
    int off = design_find_column(ref, col, &cell);
    if (off < 0) {
        // A column that no cell holds takes the label of the first cell of the first term. Only a
        // design without terms gives an empty label.
        off = term_next(ref, -1);
        if (off < 0) return "";
        cell = term_cells_at(d->chain, off, ref.current);
    }
    return cell_name(d->chain, off, cell, v10, [](int pos) { return std::string(manova_varname(pos)); });
}

// Lists the order for a design still in memory, with the column count given by the caller, and
// leaves out the line about dependent variables.
int manova_show_order(const manova_design* d, int ncols)
{
    const dl_form f{design_ref_of(d), d->form == FORM_MANOVA10 ? "mvn" : "mvns", ncols, d->ncells, d->ndep};
    dp_guard g;
    return dl_order(f, true, false);
}

int anovadef_run(int form, bool alt, bool show)
{
    int rc = 0;
    dp_guard g;
    // A missing object is reported here as missing estimates, which lets a null from the loads
    // below be reported as lack of memory.
    if (!nobj_find_quiet(anova_form_name(form), NK_EST_RESULT)) return rc_message(RC_NO_ESTIMATES);
    const bool manova = form == FORM_MANOVA10 || form == FORM_ZMANOVA;
    // Manova keeps the column count with its own saved design; for anova it comes from the saved
    // "regress" result.
    const int ncols = value_word(manova ? anova_form_name(form) : "regress");
    dl_form f{};
    anova_design* ad = nullptr;
    manova_design* md = nullptr;
    switch (form) {
    case FORM_ANOVA10: ad = anova_design_load(nullptr); break;
    case FORM_YANOVA: ad = yanova_design_load(nullptr); break;
    case FORM_MANOVA10: md = manova10_design_load(nullptr); break;
    default: md = zmanova_design_load(nullptr); break;
    }
    if (!ad && !md) return rc_message(RC_OS_MEMORY);
    if (ad) {
        f = {design_ref_of(ad), form == FORM_ANOVA10 ? "vn" : "vns", ncols, ad->ncells, 0};
    } else {
        f = {design_ref_of(md), form == FORM_MANOVA10 ? "mvn" : "mvns", ncols, md->ncells, md->ndep};
    }
    rc = alt ? dl_alt(f) : dl_order(f, show, true);
    // f still refers to the design during the listing, so the free comes after it, by the function
    // that matches the form.
    switch (form) {
    case FORM_ANOVA10: anova_design_free(ad); break;
    case FORM_YANOVA: yanova_design_free(ad); break;
    case FORM_MANOVA10: manova10_design_free(md); break;
    default: zmanova_design_free(md); break;
    }
    return rc;
}

// Names 0-based column col, or gives an empty string if no cell holds it. The shift to stored
// numbers depends on the form: version 10 takes column 1 to 2 after a constant and column 0 to 2
// without one, while the current form takes column 0 to 1.
std::string anova_column_name(int col, const anova_design* d)
{
    const design_ref ref = design_ref_of(d);
    const bool v10 = d->form == FORM_ANOVA10;
    if (d->constant && (v10 ? col == 0 : col == d->ncells)) return "_cons";
    const int entry = v10 ? col + (d->constant ? 1 : 2) : col + 1;
    int cell = 0;
    const int off = design_find_column(ref, entry, &cell);
    if (off < 0) return "";
    return cell_name(d->chain, off, cell, v10, [d](int pos) { return anova_var_name(d, pos); });
}

// Fills up to three lines for one column: the term's label, only on the term's first cell, then
// the levels. Unused lines are left empty, which is how anova10_coef_listing knows to skip them.
void anova_column_label_lines(int col, const anova_design* d, std::string lines[3])
{
    for (int i = 0; i < 3; i++) lines[i].clear();
    const design_ref ref = design_ref_of(d);
    const bool v10 = d->form == FORM_ANOVA10;
    if (d->constant && (v10 ? col == 0 : col == d->ncells)) {
        lines[0] = "_cons";
        return;
    }
    const int entry = v10 ? col + (d->constant ? 1 : 2) : col + 1;
    int cell = 0;
    const int off = design_find_column(ref, entry, &cell);
    if (off < 0) return;
    int line = 0;
    if (cell == term_cells_at(d->chain, off, ref.current)) {
        char label[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
        anova_term_label(d, off, 78, label);
        for (auto& l : label) lines[0] += l;
        line = 1;
    }
    const int n = term_nvars(d->chain, off);
    // The indent lines up the right edges of short terms. A level is at least 2 wide with a blank
    // between, so one variable gives 10 + 2 and two give 7 + 5, both 12.
    std::string text = n == 1 ? std::string(10, ' ') : n == 2 ? std::string(7, ' ') : std::string();
    bool any_level = false;
    for (int i = 0; i < n; i++) {
        const bool shows = v10 ? cell_level(d->chain, cell, i) != 0 : term_cflag(d->chain, off, i, true) == 0;
        if (shows) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%2d", cell_level(d->chain, cell, i));
            text += buf;
            any_level = true;
        } else {
            // A continuous variable leaves two blanks, so the levels after it keep their places.
            text += "  ";
        }
        // The fourth level ends a line if more follow. With five variables, the first cell of a
        // term fills all three lines: label, four levels, one level.
        if (i == 3 && i + 1 < n) {
            if (line < 3) lines[line++] = text;
            text.clear();
        } else if (i + 1 < n) {
            text += " ";
        }
    }
    if (line < 3) lines[line] = text;
    // A term with only continuous variables has nothing but blanks for levels, so just its label
    // is kept.
    if (!any_level) lines[1].clear(), lines[2].clear();
}

// The design must be an anova_design, passed untyped. A name longer than max - 1 characters is
// cut, and the text is still terminated.
void anova_test_label(const void* design, int j, char* out, int max)
{
    const std::string s = anova_column_name(j, (const anova_design*)design);
    std::snprintf(out, (size_t)max, "%s", s.c_str());
}

void manova_test_label(const void* design, int j, char* out, int max)
{
    const manova_design* d = (const manova_design*)design;
    int q = 0;
    nobj_find(anova_form_name(d->form), NK_EST_RESULT, &q);
    // Without a usable column count, q becomes 1 so that the division and remainder below are
    // defined.
    if (q <= 0) q = 1;
    // j counts through the equations one after another, q columns each: with q = 5, j = 12 is
    // column 2 of the response at index 2.
    const std::string s = manova_column_label(j % q, d);
    std::snprintf(out, (size_t)max, "[%s]%s", manova_depname(d, j / q), s.c_str());
}
