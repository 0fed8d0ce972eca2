// The MANOVA table of a fit: observations, legend and header, the Model
// block, one block per term (error terms shown as label rows above the terms
// they serve), the Residual and Total rows and the footnote.
#include "stats/anova/anova.h"
#include "stats/anova/manova.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "stats/anova/manova_table_rows.h"

namespace {

// e(name) truncated to an int; missing stays a very large value.
int mv_e_int(const char* name)
{
    // A missing e() value comes back as 0. It is tested before the cast because converting a
    // double that does not fit an int is undefined.
    const double x = res_e_scalar_value(name);
    return is_missing(x) ? 0 : (int)x;
}

}  // namespace

// Packs the abbreviated names greedily into lines of at most 23 characters, keeping each operator
// at the end of the line before the next name. With two names of 11 characters, the first takes 12
// with its operator; the second fits if it is the last (12 + 11 = 23), but moves down if another
// follows (24). Unused lines stay empty strings, which manova_table_row relies on.
void manova_label_lines(const manova_design* d, int off, char lines[4][MV_LABEL_BYTES])
{
    for (int i = 0; i < 4; i++) lines[i][0] = 0;
    const bool cur = design_ref_of(d).current;
    const int n = term_nvars(d->chain, off);
    int line = 0;
    for (int i = 0; i < n; i++) {
        const std::string name = var_name_abbrev(manova_varname(term_var(d->chain, off, i)), 11);
        const bool follow = i + 1 < n;
        const int len = (int)std::strlen(lines[line]);
        if (len > 0 && len + (int)name.size() + (follow ? 1 : 0) >= 24) {
            // A label that needs a fifth line is cut here, so its last printed line ends with an
            // operator.
            if (line == 3) break;
            line++;
        }
        std::string add = name;
        if (follow) {
            const int op = term_op(d->chain, off, i, cur);
            add += op == TERM_OP_NEST ? "|" : op == TERM_OP_CROSS ? (cur ? "#" : "*") : "";
        }
        std::strncat(lines[line], add.c_str(), MV_LABEL_BYTES - 1 - std::strlen(lines[line]));
    }
}

// Prints from e() alone what manova_estimate_tests has posted, so it has to run after it. Both
// walk the chain with term_next and count from 1; that shared count is what ties stat_2 and df_2
// to the second term.
int manova_table(const manova_design* d)
{
    if (d->sstype != 1) return RC_INTERNAL_MV_SSTYPE;
    const int df_r = mv_e_int("df_r");
    const int df_m = mv_e_int("df_m");
    const design_ref ref = design_ref_of(d);
    // The width must be settled over all labels before the header, since the rules are drawn with
    // it. Labels of up to 10 characters give 11; the longest possible, 23, gives 24, which still
    // fits the 25 columns left of the bar.
    int width = 10;
    char lines[4][MV_LABEL_BYTES];
    for (int off = term_next(ref, -1); off >= 0; off = term_next(ref, off)) {
        manova_label_lines(d, off, lines);
        for (auto& l : lines) width = std::max(width, (int)std::strlen(l));
    }
    width += 1;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("\n");
    out_print_qmrk("                           Number of obs =");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8d\n", mv_e_int("N"));
    out_msg_class = OUT_RESULT;
    out_print_text(buf);
    out_msg_class = OUT_TEXT;
    if (manova_table_header(width)) return 1;
    const char* model[MV_LABEL_LINES] = {"Model", "", "", ""};
    const char* resid[MV_LABEL_LINES] = {"Residual", "", "", ""};
    const char* total[MV_LABEL_LINES] = {"Total", "", "", ""};
    const int nterms = d->nterms;
    // With a single term the Model block would repeat that term's block, so it is left out.
    if (nterms > 1) {
        manova_table_row("stat_m", NK_E_MATRIX, model, df_m, true);
        manova_table_subrule();
        manova_table_row(nullptr, NK_E_MATRIX, resid, df_r, false);
        manova_table_rule(width);
    }
    // True while the term just printed is tested against the next record, which then has to appear
    // first as a label row.
    bool pending = false;
    int num = 0;
    for (int off = term_next(ref, -1); off >= 0; off = term_next(ref, off)) {
        num++;
        if (const int rc = poll_step()) return rc;
        manova_label_lines(d, off, lines);
        const char* lp[MV_LABEL_LINES] = {lines[0], lines[1], lines[2], lines[3]};
        char name[32];
        std::snprintf(name, sizeof name, "df_%d", num);
        const int df = mv_e_int(name);
        // The buffer is reused, so the df must be read before this; from here on it names the
        // statistics matrix.
        std::snprintf(name, sizeof name, "stat_%d", num);
        const int link = term_link(d->chain, off);
        if (link == TERM_LINK_ERROR) {
            manova_table_row(nullptr, NK_E_MATRIX, lp, df, false);
            manova_table_rule(width);
            pending = false;
            continue;
        }
        // This record is the error term of the one above and also has a test of its own: it is
        // printed twice, first as a bare error row and, below a rule, with statistics.
        if (pending) {
            manova_table_row(nullptr, NK_E_MATRIX, lp, df, false);
            manova_table_rule(width);
        }
        manova_table_row(name, NK_E_MATRIX, lp, df, true);
        if (link == TERM_LINK_RESIDUAL) {
            if (nterms > 1) manova_table_subrule();
            pending = false;
        } else {
            manova_table_subrule();
            pending = link == num;  // the error term is the next record
        }
    }
    // The loop skips this line for a lone term tested against the residual, so it is drawn here,
    // above the Residual row.
    if (nterms == 1) manova_table_subrule();
    manova_table_row(nullptr, NK_E_MATRIX, resid, df_r, false);
    manova_table_rule(width);
    // The sum is N less the constant: with N = 50, 6 coefficients and a constant, 5 + 44 = 49.
    manova_table_row(nullptr, NK_E_MATRIX, total, df_m + df_r, false);
    manova_table_bottom(width);
    out_print_qmrk("                         ");
    out_msg_class = OUT_TEXT;
    out_print_qmrk("  e = exact, a = approximate, u = upper bound on F\n");
    poll_step();
    return g_break.pending;
}
