// The ANOVA table: header statistics, one row per source (model, terms,
// residual, total) with SS, df, MS, F and its p-value, from e() or
// recomputed for the other type of sums of squares.
#include "stats/anova/anova.h"

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

const char* fmt(const char* f, double x, char* buf)
{
    return fmt_number_to_buffer(f, x, buf);
}

// The e() name is built from a pattern and the term number, so "ss_%d" with k = 3 reads ss_3.
double e_value(const char* f, int k)
{
    char name[40];
    std::snprintf(name, sizeof name, f, k);
    return res_e_scalar_value(name);
}

int header(const regress_record& reg)
{
    char b1[64];
    // N is a double, and casting one outside the target's range is undefined, so it is held to the
    // int limits first.
    long n = reg.N >= (double)INT_MAX ? INT_MAX : reg.N <= (double)INT_MIN ? INT_MIN : (long)reg.N;
    out_qmrkf("\n");
    out_qmrkf("{txt}%27sNumber of obs ={res}%8ld{txt}     R-squared     =", "", n);
    if (!is_missing(reg.r2)) out_qmrkf("{res}%s", fmt("%8.4f", reg.r2, b1));
    out_qmrkf("\n");
    if (g_break.pending) return RC_BREAK;
    // Without residual degrees of freedom the mean square is taken as 0 and Root MSE prints from
    // that; a negative one prints as missing instead of reaching sqrt.
    const double mse = reg.df_r > 0 ? reg.rss / reg.df_r : 0.0;
    out_qmrkf("{txt}%27sRoot MSE      ={res}%s{txt}     Adj R-squared =", "",
              fmt("%8.0g", mse < 0 ? MISSING_DOT : std::sqrt(mse), b1));
    if (!is_missing(reg.r2_a)) out_qmrkf("{res}%s", fmt("%8.4f", reg.r2_a, b1));
    out_qmrkf("\n");
    return 0;
}

void single_label(const char* text, char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES])
{
    // Every line is cleared because anova_table_row prints label lines until it meets an empty
    // one.
    for (int i = 0; i < ANOVA_LABEL_LINES; i++) lines[i][0] = 0;
    std::snprintf(lines[0], ANOVA_LABEL_BYTES, "%s", text);
}

void term_row(const anova_design* d, int off, double df, double dfden, double ss, double F)
{
    char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    anova_term_label(d, off, ANOVA_LABEL_WIDTH, lines);
    anova_table_row(lines, df, dfden, ss, F);
}

// The body after the header; values from e() or recomputed.
int body(const anova_design* d, const regress_record& reg, bool recompute)
{
    const int w = anova_label_width(d);
    anova_table_header(d->sstype, w);
    char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    single_label("Model", lines);
    anova_table_row(lines, reg.df_m, reg.df_r, reg.mss, reg.F);
    anova_table_blank_row();
    const design_ref r = design_ref_of(d);
    anova_seq_state seq;
    bool pending = false;
    int k = 1, pos = 0;
    // k numbers the terms from 1 for the e() names, while pos counts chain positions from 0 for
    // comparison with the links, so both must advance with each record.
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off), k++, pos++) {
        anova_term_result v;
        if (recompute) {
            int rc = anova_term_values(d, off, reg, &seq, &v);
            if (rc) return rc;
        } else {
            v.link = term_link(d->chain, off);
            v.ss = e_value("ss_%d", k);
            const double df = e_value("df_%d", k);
            // A missing df becomes 0, which makes anova_table_row leave MS, F and the p-value
            // blank.
            v.df = is_missing(df) ? 0 : (double)(long)df;
            v.F = e_value("F_%d", k);
            const double dd = e_value("dfdenom_%d", k);
            v.dfden = is_missing(dd) ? 0 : (double)(long)dd;
        }
        const double ss = recompute ? (v.ss > 0 ? v.ss : 0) : v.ss;
        // pending means the term just printed is tested against this one, so this one first closes
        // that block as its denominator, without an F. With links 1, error, residual at positions
        // 0, 1, 2, position 0 sets pending, position 1 prints once with a rule below it, and
        // position 2 prints as an ordinary row. A pending term that is itself tested gets a second
        // row further down.
        if (pending) {
            term_row(d, off, v.df, 0, ss, MISSING_DOT);
            anova_table_separator(w);
        }
        if (v.link == TERM_LINK_RESIDUAL) {
            term_row(d, off, v.df, reg.df_r, ss, v.F);
            pending = false;
        } else if (v.link == TERM_LINK_ERROR) {
            // The pending branch has already printed an error term that closes a block, so only
            // one that was not pending gets its row here.
            if (!pending) {
                term_row(d, off, v.df, 0, ss, MISSING_DOT);
                anova_table_separator(w);
            }
            pending = false;
        } else {
            term_row(d, off, v.df, v.dfden, ss, v.F);
            // Links hold chain positions from 0, so a block stays open only if its error term is
            // the very next record. When two terms share an error term, only the second sets
            // pending.
            pending = v.link == pos + 1;
        }
    }
    anova_table_blank_row();
    single_label("Residual", lines);
    anova_table_row(lines, reg.df_r, 0, reg.rss, MISSING_DOT);
    anova_table_separator(w);
    single_label("Total", lines);
    anova_table_row(lines, reg.df_t, 0, reg.tss, MISSING_DOT);
    int rc = anova_repeated_tables(d, w, recompute ? 1 : 0);
    if (rc) return rc;
    return poll_step();
}

int table(const anova_design* d, bool recompute)
{
    const regress_record* rp = est_regress();
    if (!rp) return rc_message(RC_NO_ESTIMATES);
    const regress_record reg = *rp;
    int rc = header(reg);
    if (rc) return rc;
    return body(d, reg, recompute);
}

}  // namespace

// The label grows name by name, each followed by its operator, and breaks when the next piece
// would bring the line to width or beyond. With width 20, a line of 10 characters plus a
// 9-character name and its operator reaches 20, so the name moves down.
void anova_term_label(const anova_design* d, int off, int width, char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES])
{
    for (int i = 0; i < ANOVA_LABEL_LINES; i++) lines[i][0] = 0;
    const bool cur = d->form == FORM_YANOVA;
    const int n = term_nvars(d->chain, off);
    int line = 0;
    for (int i = 0; i < n; i++) {
        std::string full = anova_var_name(d, term_var(d->chain, off, i));
        std::string name = var_name_abbrev(full.c_str(), 11);
        const bool sep = i + 1 < n;
        const int len = (int)std::strlen(lines[line]);
        // The len > 0 test keeps a long name from leaving an empty line behind, at which the row
        // printing would stop.
        if (len > 0 && len + (int)name.size() + (sep ? 1 : 0) >= width) {
            // When the lines run out, "etc." replaces the whole last line and the remaining
            // variables are dropped.
            if (line + 1 >= ANOVA_LABEL_LINES) {
                std::snprintf(lines[ANOVA_LABEL_LINES - 1], ANOVA_LABEL_BYTES, "etc.");
                return;
            }
            line++;
        }
        std::string add = name;
        if (sep) add += term_op(d->chain, off, i, cur) == TERM_OP_NEST ? "|" : cur ? "#" : "*";
        std::strncat(lines[line], add.c_str(), ANOVA_LABEL_BYTES - 1 - std::strlen(lines[line]));
    }
}

// The result is the longest label line plus one, with 10 as the least length, so it is never below
// 11.
int anova_label_width(const anova_design* d)
{
    int longest = 10;
    const design_ref r = design_ref_of(d);
    char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        anova_term_label(d, off, ANOVA_LABEL_WIDTH, lines);
        for (auto& l : lines)
            if ((int)std::strlen(l) > longest) longest = (int)std::strlen(l);
    }
    return longest + 1;
}

void anova_table_header(int sstype, int w)
{
    out_qmrkf("\n");
    if (sstype == 1)
        out_qmrkf("{txt}%18sSource {c |}  Partial SS    df       MS           F     Prob > F\n", "");
    else
        out_qmrkf("{txt}%18sSource {c |}    Seq. SS     df       MS           F     Prob > F\n", "");
    anova_table_separator(w);
}

void anova_table_separator(int w)
{
    // Padding and rule add up to 25 columns, the same as "%24s " in a row, which puts the cross
    // under the bar. A w of 11 gives 14 blanks and 11 dashes; the alignment holds for w up to 25.
    out_qmrkf("{txt}%*s{hline %d}{c +}{hline 52}\n", 25 - w, "", w);
}

void anova_table_bottom(int w)
{
    out_qmrkf("{txt}%*s{hline %d}{c BT}{hline 52}\n", 25 - w, "", w);
}

void anova_table_blank_row() { out_qmrkf("{txt}%25s{c |}\n", ""); }

void anova_table_row(char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES], double df, double dfden, double ss, double F)
{
    for (int i = 0; i < ANOVA_LABEL_LINES && lines[i][0]; i++) {
        if (i) out_qmrkf("\n");
        out_qmrkf("{txt}%24s {c |} ", lines[i]);
    }
    // Two buffers are needed because F and its p-value are formatted within one call.
    char b1[64], b2[64];
    if (df == 0) ss = 0;
    out_qmrkf("{res}%s%6ld", fmt("%11.0g", ss, b1), (long)df);
    if (df != 0) {
        out_qmrkf(" %s   ", fmt("%11.0g", ss / df, b1));
        // Callers pass MISSING_DOT for rows that are not tested, which leaves F and p blank; an F
        // of 99999999 or more is left out as well.
        if (!is_missing(F) && F < 99999999)
            out_qmrkf("%s    %s", fmt("%8.2f", F, b1), fmt("%7.4f", mathf_ftail(F, df, dfden), b2));
    }
    out_qmrkf("\n");
}

int anova_table_from_results(const anova_design* d) { return table(d, false); }
int anova_table_recompute(const anova_design* d) { return table(d, true); }

int anova_results(const anova_design* d, int display)
{
    char text[16];
    res_e_macro_text("sstype", sizeof text, text);
    // True when exactly one of the requested and the stored type is partial; the e() values then
    // belong to the other type and the table is recomputed.
    const bool mismatch = (d->sstype == 1) != (std::strcmp(text, "partial") == 0);
    int rc;
    if (!display) rc = anova_post_results(d);
    else rc = mismatch ? anova_table_recompute(d) : anova_table_from_results(d);
    if (rc) return rc;
    return poll_step();
}
