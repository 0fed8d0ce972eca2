// Coefficient-table rows drawn one at a time by ado-code: _ms_element_info
// (the description of one row in r()), _ms_display (the row itself) and
// _ms_eq_display (the label rows that open an equation).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Draws single coefficient-table rows and equation headings and describes them in r(), for a
// caller that builds a table piece by piece. Two commands share one routine that resolves the
// matrix reference, narrows it to an equation, builds the row's label and stores its parts; one of
// them also prints the row. The equation command classifies the equation's name and then prints a
// single line, several label lines, or a header with one label per variable. All three read the
// label-column options through the same function, which has to run before the check for unused
// options.
enum { EQ_TEXT_MAX = 127, MIN_WIDTH = 7, DEFAULT_WIDTH = 12 };

int flag(const char* name, int min, int dflt)
{
    return parse_opt_flag(&g_tok, &g_parse, name, min, dflt);
}

// The label-column options shared by the row commands.
int read_display_opts(ms_display_opts* ms)
{
    *ms = ms_display_opts{};
    ms->indent = parse_opt_int(&g_tok, &g_parse, "indent", 6, 0);
    // Out-of-range numbers are corrected here without a message: a negative indent becomes 0 and a
    // width below 7 becomes 7.
    if (ms->indent < 0) ms->indent = 0;
    ms->width = parse_opt_int(&g_tok, &g_parse, "width", 1, DEFAULT_WIDTH);
    if (ms->width < MIN_WIDTH) ms->width = MIN_WIDTH;
    ms->nextra = parse_opt_int(&g_tok, &g_parse, "nextra", 6, 0);
    ms->wextra = parse_opt_int(&g_tok, &g_parse, "wextra", 6, 0);
    ms->first = (uint8_t)flag("first", 3, 0);
    ms->constant = (uint8_t)flag("constant", 1, 1);
    ms->name = (uint8_t)flag("name", 1, 1);
    ms->vbar = (uint8_t)flag("vbar", 4, 1);
    ms->v0bar = (uint8_t)flag("v0bar", 5, 0);
    ms->v1bar = (uint8_t)flag("v1bar", 5, 1);
    ms->v1space = (uint8_t)flag("v1space", 5, 0);
    ms->nolevel = parse_opt_find(&g_tok, &g_parse, "nolevel", 5, 0) ? 1 : 0;
    ms->sem = (uint8_t)flag("sem", 3, 0);
    // The two modes have separate options, and those of the other mode are not looked up. They
    // keep the zeros from the reset above.
    if (!ms->sem) {
        ms->compare = (uint8_t)flag("compare", 7, 0);
        ms->coding = (uint8_t)flag("coding", 6, 0);
        ms->joint = (uint8_t)flag("joint", 5, 0);
        // Joint implies coding and is applied before the conflict test, so compare together with
        // joint is refused as well.
        if (ms->joint) ms->coding = 1;
        if (ms->compare && ms->coding) {
            ms_error("only one of compare or coding is allowed\n");
            return RC_SYNTAX;
        }
    } else {
        ms->star = (uint8_t)flag("star", 4, 0);
        ms->label = (uint8_t)flag("label", 3, 1);
        ms->wrap = parse_opt_int(&g_tok, &g_parse, "wrap", 4, 0);
        if (ms->wrap < 0) ms->wrap = 0;
    }
    // This has to come before the test below: a bar on the last line forces bars on the other
    // lines, and the extra columns are kept only when those bars are drawn.
    if (ms->vbar) ms->v1bar = 1;
    // Both counts are zeroed together when either is unusable, so the drawing code can loop over
    // nextra without further tests.
    if (!(ms->v1bar && ms->nextra > 0 && ms->wextra > 0)) ms->nextra = ms->wextra = 0;
    return 0;
}

// Stores list items: item 0 as r(stem), later non-empty items as r(stem1) ...,
// and r(k_stem) the number of lines less one.
int store_lines(const char* stem, const strlist* list)
{
    char name[RES_NAME_BYTES];
    int rc = 0;
    // A null list counts as empty: no text is stored and only r(k_stem) is set, to 0.
    const int n = list ? list->count : 0;
    if (n > 0 && (rc = ms_r_macro(stem, list->items[0]))) return rc;
    int k = 0;
    for (int i = 1; i < n; i++) {
        if (!list->items[i][0]) continue;
        // The suffix advances only for items with text, so the numbering has no gaps: "a", "", "b"
        // under the stem term gives r(term) = a and r(term1) = b.
        std::snprintf(name, sizeof name, "%s%d", stem, ++k);
        if ((rc = ms_r_macro(name, list->items[i]))) return rc;
    }
    std::snprintf(name, sizeof name, "k_%s", stem);
    return ms_r_scalar(name, n > 0 ? n - 1 : 0);
}

// The element results of one row.
int store_element_results(const fv_row_label& row, bool first, bool skip)
{
    // Old results go first because several of the values below are stored only in some cases, and
    // their absence carries meaning.
    res_clear_r_force();
    int rc;
    if ((rc = ms_r_scalar("skip", skip ? 1 : 0)) || (rc = ms_r_scalar("first", first ? 1 : 0)))
        return rc;
    if ((rc = store_lines("term", row.name))) return rc;
    if ((rc = store_lines("operator", row.op))) return rc;
    const bool has_level = row.level && row.level->count > 0;
    if ((rc = ms_r_scalar("k", has_level ? 1 : 0))) return rc;
    if (has_level) {
        // The count r(k_level) is set on both paths, so a caller can read it without first testing
        // r(k).
        if ((rc = store_lines("level", row.level))) return rc;
    } else if ((rc = ms_r_scalar("k_level", 0))) {
        return rc;
    }
    // When several marks are set, only the first applies, in the order base, empty, omitted. A row
    // without a mark gets no r(note).
    const char* note = row.base ? "(base)" : row.empty ? "(empty)" : row.omitted ? "(omitted)" : nullptr;
    if (note && (rc = ms_r_macro("note", note))) return rc;
    if (row.term_kind == FV_ROW_FACTOR) {
        rc = ms_r_macro("type", "factor");
    } else if (row.term_kind == FV_ROW_INTERACTION || row.term_kind == FV_ROW_PRODUCT) {
        // Products are reported under the same type as interactions. Only these two kinds get
        // r(fullfactorial).
        rc = ms_r_macro("type", "interaction");
        if (!rc) rc = ms_r_scalar("fullfactorial", row.lower_order ? 1 : 0);
    } else {
        rc = ms_r_macro("type", "variable");
    }
    if (rc) return rc;
    // Missing numbers are left out of r() and not stored as missing, so a matrix that supplies no
    // estimates yields no r(b) or r(se).
    if (!is_missing(row.coef) && (rc = ms_r_scalar("b", row.coef))) return rc;
    if (!is_missing(row.se) && (rc = ms_r_scalar("se", row.se))) return rc;
    if (!is_missing(row.stdcoef) && (rc = ms_r_scalar("beta", row.stdcoef))) return rc;
    return 0;
}

// The value columns of a row of the current estimates.
void print_values(const fv_row_label& row)
{
    auto blanks = [](int n) { out_qmrkf("{space %d}", n); };
    out_msg_class = OUT_TEXT;
    // A marked row shows its note in place of all the numbers, chosen in the same order as
    // r(note).
    if (row.base || row.empty || row.omitted) {
        blanks(2);
        out_print_text(row.base ? "(base)" : row.empty ? "(empty)" : "(omitted)");
        return;
    }
    // The statistics routine is given a variance, so the standard error is squared first: .5
    // becomes .25. A missing one is passed on as missing.
    const double v = is_missing(row.se) ? MISSING_DOT : row.se * row.se;
    est_row_stats st;
    const int df = est_table_df();
    est_table_row_stats(row.coef, v, 0, df, parse_cur_level, !is_missing(row.se), &st);
    out_msg_class = OUT_RESULT;
    blanks(2);
    fmt_print_number("%9.0g", st.coef);
    // Without a standard error there is nothing to test, so the row ends after the coefficient.
    if (is_missing(row.se)) return;
    blanks(2);
    fmt_print_number("%9.0g", st.se);
    blanks(1);
    fmt_print_number("%8.2f", st.stat);
    blanks(3);
    fmt_print_number("%5.3f", st.p);
    blanks(4);
    fmt_print_number("%9.0g", st.lo);
    blanks(3);
    fmt_print_number("%9.0g", st.hi);
}

// _ms_element_info (display 0) and _ms_display (display 1).
int element_row(int display)
{
    int rc = parse_options_rest();
    if (rc) return rc;
    const int element = parse_opt_int(&g_tok, &g_parse, "element", 2, 0);
    const int row_opt = parse_opt_find(&g_tok, &g_parse, "row", 3, 0) ? 1 : 0;
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    char eqtext[EQ_TEXT_MAX + 1];
    ms_opt_text("equation", 2, eqtext, sizeof eqtext);
    // Without an equation option the first equation is used, written in the same form a user could
    // type.
    if (!eqtext[0]) std::snprintf(eqtext, sizeof eqtext, "#1");
    est_display_opts dopts{};
    // Only the printing command accepts these display options. The other one leaves them unread
    // and later passes null for them.
    if (display && (rc = est_display_opts_parse(&dopts, &g_parse, 1, 1))) return rc;
    ms_display_opts ms;
    if ((rc = read_display_opts(&ms))) return rc;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;

    ms_ref ref;
    if ((rc = ms_ref_resolve(mname, 0, &ref))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_stripe(&ref, row_opt, &s))) return rc;
    if ((rc = stripe_finalize(s))) return rc;
    // The whole stripe is the default range. When it has equations, both numbers are replaced by
    // the range of the chosen one, so element() counts within that equation.
    int first = 0, count = s->nel;
    if (stripe_has_eqs(s)) {
        int number = 0;
        if ((rc = stripe_eq_lookup(s, nullptr, &number, eqtext, 0))) return rc;
        if ((rc = stripe_eq_range(s, number, &first, &count, 0))) return rc;
    }
    // Zero is the default and therefore stands for an option that was not given. The range test
    // below then sees only negative or too large numbers.
    if (element == 0) {
        ms_error("option element() required\n");
        return RC_SYNTAX;
    }
    if (element < 1 || element > count) {
        out_msg_class = OUT_ERROR;
        out_printf("option element() invalid; %s\n", element < 1 ? "value too small" : "value too large");
        return RC_NUMLIST_RANGE;
    }
    // Turns the number counted from 1 into a position in the stripe: if the equation starts at 5,
    // element(2) is position 6.
    const int pos = first + element - 1;
    fv_row_label row;
    if (fv_row_label_new(&row)) return rc_message(RC_NO_MEMORY);
    // From here on errors are carried in rc and not returned at once, because the label must reach
    // the release call at the end. With first, the row itself is passed as the starting position
    // instead of the start of the equation.
    rc = fv_row_label_build(pos, &ms, s, &row, display ? &dopts : nullptr, ms.first ? pos : first);
    if (!rc && (row.term_kind == FV_ROW_FACTOR || row.term_kind == FV_ROW_INTERACTION) &&
        stripe_element_is_base(s, pos)) {
        // A base level is reported as base before anything else, also in a
        // posted stripe whose sums of weights were never computed.
        row.base = 1;
        // The other marks are cleared so that the visibility test, r(note) and the printed text
        // all see a base level and nothing else.
        row.empty = row.omitted = 0;
    }
    if (!rc) {
        // Decided once and used twice: r(skip) is its opposite, and a hidden row is not printed.
        const bool shown = fv_row_visible(display ? &dopts : nullptr, &row);
        rc = store_element_results(row, ms.first || row.new_group, !shown);
        if (!rc && display) {
            const bool cons = row.name && row.name->count > 0 && !std::strcmp(row.name->items[0], "_cons");
            int output = 0;
            // The constant is recognised by its label text "_cons" and is held back when the
            // constant option is off. Its results are stored all the same.
            if ((ms.constant || !cons) && shown) {
                fv_row_print(&dopts, &row, &ms);
                // The value columns are drawn only when the reference stands for current
                // estimates; otherwise the line ends after the label.
                if (ref.est) print_values(row);
                out_newline();
                output = 1;
            }
            // Tells the caller whether a line was really written, since a hidden row or a
            // suppressed constant is not an error.
            rc = ms_r_scalar("output", output);
        }
    }
    fv_row_label_free(&row);
    return rc ? rc : g_break.pending;
}

// One label cell: indent, bars, the text aligned in width, extra columns.
void label_cell(const ms_display_opts& ms, int indent, const char* text, int width, bool right,
                bool lead_bar, bool trail_bar, bool colour, bool extras)
{
    out_msg_class = OUT_TEXT;
    if (indent > 0) out_qmrkf("{space %d}", indent);
    if (lead_bar) out_print_qmrk("{c |} ");
    if (colour) out_msg_class = OUT_RESULT;
    const int len = (int)std::strlen(text);
    // Both alignments fill width + 1 columns so that the bar lines up. For "mpg" in 12 columns,
    // right alignment writes 9 blanks, the text and 1 blank; left alignment writes the text and 10
    // blanks. A longer text is not cut, only its padding disappears.
    if (right) {
        if (width - len > 0) out_qmrkf("{space %d}", width - len);
        out_print_text(text);
        out_print_qmrk(" ");
    } else {
        out_print_text(text);
        if (width - len + 1 > 0) out_qmrkf("{space %d}", width - len + 1);
    }
    // Resets the class so that the bar and the extra columns never take the highlight of the
    // label.
    out_msg_class = OUT_TEXT;
    out_print_qmrk(trail_bar ? "{c |}" : " ");
    if (extras)
        for (int k = 0; k < ms.nextra; k++) out_qmrkf("{space %d}{c |}", ms.wextra);
}

// The type of an equation name (STRIPE_SPECIAL_*), its body and whether
// it is an element with operators.
struct eq_form {
    int type;          // STRIPE_SPECIAL_*
    // Can be set together with plain_var: a plain variable with an operator such as L.x has both.
    bool has_ops;      // a body with operators or factor parts
    bool plain_var;    // a plain variable body
    stripe_spec body;  // the parsed body
};

eq_form classify(const char* name)
{
    eq_form f{};
    char text[STRIPE_EQ_BYTES];
    std::snprintf(text, sizeof text, "%s", name);
    int ok = 0, special = 0;
    stripe_spec_init(&f.body);
    // When the text cannot be read this way, the form keeps type 0 and no flags, and the equation
    // is then printed as an ordinary name.
    if (stripe_text_special(nullptr, &f.body, &ok, &special, text)) return f;
    f.type = special;
    if (ok) {
        const stripe_spec& b = f.body;
        f.plain_var = b.kind == STRIPE_PLAIN;
        f.has_ops = b.kind != STRIPE_PLAIN || (b.nvars > 0 && b.vars[0].op[0]) || b.omitted;
    }
    return f;
}

const char* eq_name_at(matrix_stripe* s, int q)
{
    // Accepts positions outside the list and returns an empty name, as it does for a slot without
    // an equation, so the result is never null.
    if (q < 0 || q >= s->neq || !s->slots[q].eq) return "";
    return s->slots[q].eq->name;
}

// The first variable name of a typed equation's body.
std::string first_var(const eq_form& f)
{
    return f.body.nvars > 0 ? f.body.vars[0].name : "";
}

}  // namespace

int fv_cmd_ms_element_info(int)
{
    return element_row(0);
}

int fv_cmd_ms_display(int)
{
    return element_row(1);
}

int fv_cmd_ms_eq_display(int)
{
    int rc = parse_options_rest();
    if (rc) return rc;
    // The default of 0 lies below the valid range, so leaving the option out gives the same error
    // as a wrong number.
    const int number = parse_opt_int(&g_tok, &g_parse, "equation", 2, 0);
    const int row_opt = parse_opt_find(&g_tok, &g_parse, "row", 3, 0) ? 1 : 0;
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    const int astext = parse_opt_find(&g_tok, &g_parse, "astext", 6, 0) ? 1 : 0;
    const int aux_opt = parse_opt_find(&g_tok, &g_parse, "aux", 3, 0) ? 1 : 0;
    ms_display_opts ms;
    if ((rc = read_display_opts(&ms))) return rc;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_find_stripe(mname, 0, row_opt, &s))) return rc;
    // A stripe without equations counts as having one, so equation(1) is accepted for it.
    const int neq = s->neq > 0 ? s->neq : 1;
    if (number < 1 || number > neq) {
        ms_error("invalid equation number\n");
        return RC_NOT_FOUND;
    }
    const int q = number - 1;
    bool colour = !astext, aux = aux_opt != 0, slash = aux_opt != 0;
    if (aux) colour = false;
    res_clear_r_force();
    const char* raw = eq_name_at(s, q);
    // An unnamed equation is shown and stored as "_", while the empty original text is what gets
    // classified.
    const std::string name = raw[0] ? raw : "_";
    if ((rc = ms_r_macro("eq", name.c_str()))) return rc;
    const eq_form f = classify(raw);
    // A typed equation ignores the auxiliary layout altogether. A body with factor parts loses
    // only the slash and stays right-aligned.
    if (f.type) aux = slash = false;
    if (f.has_ops && !f.plain_var) slash = false;

    const int cap = fv_label_line_bytes();
    std::vector<char> scratch((size_t)cap);
    char key[RES_NAME_BYTES];
    if (!f.type && !f.has_ops) {
        // One line: the name shortened to the column, "/" before it with aux.
        char shortened[64];
        // The slash takes one of the columns, so with a width of 12 the name is shortened to 11
        // and the two together still fit.
        fv_label_shorten(name.c_str(), slash ? ms.width - 1 : ms.width, shortened, sizeof shortened);
        const std::string text = (slash ? "/" : "") + std::string(shortened);
        label_cell(ms, ms.indent, text.c_str(), ms.width, aux, ms.v0bar, ms.vbar, colour, false);
        out_newline();
        if ((rc = ms_r_macro("eq1", text.c_str())) || (rc = ms_r_scalar("k", 1))) return rc;
        if ((rc = ms_r_scalar("output", 1))) return rc;
        return g_break.pending;
    }
    // The list is owned by this function, so each return from here on has to free it first.
    strlist* lines = strlist_new("_ms_eq_display");
    if (!lines) return rc_message(RC_NO_MEMORY);
    int k = 0;
    if (!f.type) {
        rc = stripe_spec_label_lines(lines, slash ? ms.width - 1 : ms.width, 0, &f.body, 0,
                                     scratch.data(), cap);
        for (int i = 0; !rc && i < lines->count; i++) {
            std::string text = (i == 0 && slash ? "/" : "") + std::string(lines->items[i]);
            const bool last = i + 1 == lines->count;
            // Only the last line gets the closing bar setting. The lines before it use the setting
            // for continued lines and also draw the extra columns.
            label_cell(ms, ms.indent, text.c_str(), ms.width, aux, ms.v0bar, last ? ms.vbar : ms.v1bar,
                       colour, !last);
            out_newline();
            std::snprintf(key, sizeof key, "eq%d", ++k);
            rc = ms_r_macro(key, text.c_str());
        }
    } else {
        // Indexed by the type of the equation, with entry 0 for an untyped name, so the order must
        // follow the STRIPE_SPECIAL_ values. The range test below guards the lookup.
        static const char* const headers[] = {"", "Mean", "Variance", "Covariance", "Correlation"};
        if (f.type < STRIPE_SPECIAL_MEAN || f.type > STRIPE_SPECIAL_CORR) {
            strlist_free(lines);
            return rc_message(RC_FV_GENERIC);
        }
        // At either end of the list the neighbour is an empty form of type 0, which differs from
        // every typed equation.
        const eq_form prev = q > 0 ? classify(eq_name_at(s, q - 1)) : eq_form{};
        const eq_form next = q + 1 < s->neq ? classify(eq_name_at(s, q + 1)) : eq_form{};
        if ((rc = ms_r_macro("header", headers[f.type]))) {
            strlist_free(lines);
            return rc;
        }
        // The heading appears once for a run of equations of the same type. r(header) is stored
        // for each of them, printed or not.
        if (prev.type != f.type) {
            label_cell(ms, ms.indent, headers[f.type], ms.width, false, ms.v0bar, ms.v1bar, true, true);
            out_newline();
        }
        // One label per variable of the body; a first variable that repeats
        // the previous equation's is not printed again.
        const bool pair = f.type == STRIPE_SPECIAL_COV || f.type == STRIPE_SPECIAL_CORR;
        // Covariances and correlations label every variable of the body, means and variances only
        // the first.
        const int nv = pair ? f.body.nvars : (f.body.nvars > 0 ? 1 : 0);
        // After the covariance of x and y, that of x and z prints only z. A change of type between
        // the two brings x back, because the new heading starts a fresh block.
        const bool same_first = pair && prev.type == f.type && first_var(prev) == first_var(f);
        for (int v = 0; !rc && v < nv; v++) {
            if (v == 0 && same_first) continue;
            stripe_spec one;
            stripe_spec_init(&one);
            // An error term is marked either for the body as a whole or for the single variable,
            // and both cases lead to the same kind of label.
            const bool error_term = f.body.kind == STRIPE_EMPTY || f.body.var_empty[v];
            one.kind = error_term ? STRIPE_EMPTY : STRIPE_PLAIN;
            one.nvars = 1;
            one.vars[0] = f.body.vars[v];
            one.var_empty[0] = error_term ? 1 : 0;
            // Each call adds to the same list, so the lines of both variables are printed by one
            // loop. The width is 2 less because the labels are indented by 2 more, which keeps the
            // right edge in place.
            rc = stripe_spec_label_lines(lines, ms.width - 2, 0, &one, 0, scratch.data(), cap);
        }
        // Only the equation's first line stands at the left; when the first
        // variable was left out every printed line continues the one above.
        for (int i = 0; !rc && i < lines->count; i++) {
            const bool last = i + 1 == lines->count;
            const bool continuation = i > 0 || same_first;
            label_cell(ms, ms.indent + 2, lines->items[i], ms.width - 2, continuation, ms.v0bar,
                       last ? ms.vbar : ms.v1bar, true, !last);
            out_newline();
            std::snprintf(key, sizeof key, "eq%d", ++k);
            rc = ms_r_macro(key, lines->items[i]);
        }
        // The test for a following equation is needed because the empty form used past the end
        // would also count as a change of type.
        if (!rc) rc = ms_r_scalar("sep", next.type != f.type && q + 1 < s->neq ? 1 : 0);
        if (!rc)
            rc = ms_r_scalar("covsep", (f.type == STRIPE_SPECIAL_COV || f.type == STRIPE_SPECIAL_CORR) &&
                                               next.type == f.type && first_var(next) != first_var(f)
                                           ? 1 : 0);
    }
    strlist_free(lines);
    // Counts the label lines stored as r(eq1) onwards. The heading line is not included.
    if (!rc) rc = ms_r_scalar("k", k);
    if (!rc) rc = ms_r_scalar("output", 1);
    return rc ? rc : g_break.pending;
}
