// One-way analysis of variance: the between- and within-group sums of
// squares, the F test, Bartlett's test for equal variances and the
// Bonferroni, Scheffe and Sidak comparisons of every pair of group means.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "stats/tabulate/tabulate.h"

namespace {

// The first three values are method codes that index HEADS in oneway_mc_table, so they must stay 1
// to 3 in that order. MC_PANEL_COLS is no method: it is the number of mean columns printed per
// panel when wrap is off.
enum { MC_BONFERRONI = 1, MC_SCHEFFE = 2, MC_SIDAK = 3, MC_PANEL_COLS = 6 };

// Source, 14 characters, then SS, df and MS.
int anova_row(const char* label, double ss, long df, double ms)
{
    char buf[64];
    // Each caller passes a label padded to exactly 14 characters, as in " Within groups"; a
    // shorter one would shift the numbers. The line stays open, so the caller can add F and its
    // probability or end it.
    std::snprintf(buf, sizeof buf, "%s     ", label);
    int rc = tab_text(buf);
    if (!rc) rc = tab_number(ss, "%11.0g");
    if (!rc) rc = tab_number((double)df, "%7.0f");
    if (!rc) rc = tab_text("  ");
    if (!rc) rc = tab_number(ms, "%11.0g");
    return rc;
}

// Returns the variable label, or the name cut to 12 characters when the label is empty. v is a
// 1-based variable number, hence the index v - 1.
std::string name_or_label(int v)
{
    char buf[VAR_LABEL_MAX + 1];
    var_label_get(v, buf);
    return buf[0] ? buf : var_name_abbrev(ds_current->names[v - 1], 12);
}

int centred(const std::string& line, int width)
{
    char buf[400];
    // Pads on the left only: a line of 20 characters in a width of 78 gets 29 blanks before it.
    std::snprintf(buf, sizeof buf, "%*s%s\n", (width - (int)line.size()) / 2, "", line.c_str());
    return tab_text(buf);
}

}  // namespace

// Adjusted p-value of one pair of means for a nonnegative t. Scheffe refers t * t / (G - 1) to the
// F distribution; the other two adjust the tail probability of t for the number of pairs. Four
// groups make 6 pairs, so a tail of 0.01 becomes 0.06 by Bonferroni and 1 - 0.99^6 = 0.0585 by
// Sidak.
double oneway_mc_p(int method, int G, double df_r, double t)
{
    const double npairs = (double)G * (G - 1) / 2;
    double p;
    if (method == MC_SCHEFFE) {
        p = mathf_ftail(t * t / (G - 1), G - 1, df_r);
    } else {
        const double tp = mathf_tprob(t, df_r);
        // A missing tail is handed back before it enters the arithmetic below, where it would be
        // taken for a number.
        if (is_missing(tp)) return MISSING_DOT;
        p = method == MC_BONFERRONI ? npairs * tp : 1 - std::pow(1 - tp, npairs);
    }
    // This test has to come before the cap, or a missing or infinite result could be reported as
    // 1. The cap itself is needed for Bonferroni: 6 pairs with a tail of 0.3 give 1.8.
    if (is_missing(p) || !std::isfinite(p)) return MISSING_DOT;
    return p > 1 ? 1 : p;
}

namespace {

int mc_title(int resp, int gvar)
{
    const std::string R = name_or_label(resp), V = name_or_label(gvar);
    const std::string one = "Comparison of " + R + " by " + V;
    if ((int)one.size() < 78) return centred(one, 78);
    int rc = 0;
    const std::string a = "Comparison of " + R;
    if ((int)a.size() < 78) rc = centred(a, 78);
    else {
        rc = centred("Comparison of", 78);
        if (!rc) rc = centred(R, 78);
    }
    const std::string b = "by " + V;
    if (!rc) {
        if ((int)b.size() < 78) rc = centred(b, 78);
        else {
            rc = centred("by", 78);
            if (!rc) rc = centred(V, 78);
        }
    }
    return rc;
}

// Prints the value of a group as a row or column head, 8 columns wide. i is the index of the value
// in the tally, not the position in groups, so callers pass groups[...].index.
int mc_group_value(const tab_tally* g, int i, const char* gfmt, vlab_block* lab)
{
    if (g->is_str) return tab_print_value(g, i, nullptr, 8);
    const double x = tab_tally_num(g, i);
    out_msg_class = OUT_TEXT;
    // The label block is passed on only for a value that vlab_check_value accepts with 0; other
    // values print through the format alone.
    return fmt_print_cell(gfmt, x, lab && !vlab_check_value(0, x) ? lab : nullptr, 8);
}

// Prints the lower triangle of pairwise comparisons in panels of columns. Each row takes two
// lines: the row mean minus the column mean, and below it the adjusted p-value. Any output error
// ends the loops through rc.
int oneway_mc_table(int method, const tab_summary_opts* o, const tab_tally* g,
                    const std::vector<tab_group_stat>& groups, double df_r, double msr)
{
    static const char* const HEADS[4] = {"", "(Bonferroni)\n", "(Scheffe)\n", "(Sidak)\n"};
    const int G = (int)groups.size();
    int rc = tab_text("\n");
    if (!rc) rc = mc_title(o->resp, o->g1);
    const char* head = HEADS[method];
    char buf[200];
    std::snprintf(buf, sizeof buf, "%*s%s", (78 - (int)strlen(head)) / 2, "", head);
    if (!rc) rc = tab_text(buf);
    char vfmt[FMT_TEXT_BYTES], gfmt[FMT_TEXT_BYTES];
    // vfmt follows the display format of the response and serves the mean differences; gfmt
    // follows that of the group variable and serves the heads.
    fmt_combine_formats("%8.0g", ds_current->formats[o->resp - 1], vfmt);
    fmt_combine_formats("%8.0g", ds_current->formats[g->var - 1], gfmt);
    vlab_block* lab = tab_var_labels(g->var, o->label);
    // With wrap all G - 1 columns share one panel. Otherwise 9 groups give columns 0 to 5 in the
    // first panel and 6 to 7 in the second. With a single group the loop does not run and only the
    // titles appear.
    const int per = o->wrap ? std::max(G - 1, 1) : MC_PANEL_COLS;
    for (int s = 0; s < G - 1 && !rc; s += per) {
        const int e = std::min(s + per, G - 1);  // columns s .. e-1
        if (s > 0) rc = tab_text("\n");
        if (!rc) rc = tab_text("Row Mean-");
        if (!rc) rc = out_print_qmrk("{c |}");
        if (!rc) rc = tab_text("\nCol Mean ");
        if (!rc) rc = out_print_qmrk("{c |}");
        for (int j = s; j < e && !rc; j++) {
            rc = tab_text("   ");
            if (!rc) rc = mc_group_value(g, groups[(size_t)j].index, gfmt, lab);
        }
        if (!rc) rc = tab_text("\n");
        // A column is 11 wide: three blanks and an 8-column value, or two blanks and a 9-column
        // p-value. Three columns therefore need 33 dashes, and a change to either cell must be
        // made here too.
        std::snprintf(buf, sizeof buf, "{hline 9}{c +}{hline %d}\n", 11 * (e - s));
        if (!rc) {
            out_msg_class = OUT_TEXT;
            rc = out_print_qmrk(buf);
        }
        // Rows start one past the first column of the panel, because earlier groups have no cell
        // below the diagonal here. The test j < i in the loops below cuts each row at the
        // diagonal.
        for (int i = s + 1; i < G && !rc; i++) {
            rc = mc_group_value(g, groups[(size_t)i].index, gfmt, lab);
            if (!rc) rc = tab_text(" ");
            if (!rc) rc = out_print_qmrk("{c |}");
            for (int j = s; j < e && j < i && !rc; j++) {
                rc = tab_text("   ");
                if (!rc) rc = tab_number(groups[(size_t)i].mean - groups[(size_t)j].mean, vfmt);
            }
            if (!rc) rc = tab_text("\n         ");
            if (!rc) rc = out_print_qmrk("{c |}");
            for (int j = s; j < e && j < i && !rc; j++) {
                const tab_group_stat& a = groups[(size_t)i];
                const tab_group_stat& b = groups[(size_t)j];
                // The error variance is pooled over all groups, not just these two. Means of 5 and
                // 3, msr 4 and 8 observations in each group give 2 / sqrt(4 * 0.25) = 2.
                const double t = std::fabs(a.mean - b.mean) / std::sqrt(msr * (1 / a.n + 1 / b.n));
                // A zero msr makes t infinite or NaN, and both end as missing. A missing msr needs
                // its own test, since t computed from it may still look finite.
                const double p = is_missing(msr) || !std::isfinite(t) ? MISSING_DOT : oneway_mc_p(method, G, df_r, t);
                if (is_missing(p)) {
                    rc = tab_text("        .");
                } else {
                    rc = tab_text("  ");
                    if (!rc) rc = tab_number(p, "%9.3f");
                }
            }
            if (!rc) rc = tab_text("\n");
            // A line with only the bar separates the rows; the last row of a panel gets none.
            if (!rc && i < G - 1) {
                rc = tab_text("         ");
                if (!rc) rc = out_print_qmrk("{c |}");
                if (!rc) rc = tab_text("\n");
            }
        }
    }
    return rc;
}

}  // namespace

// Computes the analysis of variance, stores its results and then prints what the options ask for.
// tss is the total sum of squares and N the number of observations, or its weighted counterpart,
// supplied by the caller. Storing comes before printing, so the results exist even when output is
// suppressed or fails.
int oneway_anova_table(const tab_summary_opts* o, const tab_tally* g, const std::vector<tab_group_stat>& groups,
                       double tss, double N)
{
    const int G = (int)groups.size();
    double rss = 0;
    for (const tab_group_stat& x : groups) rss += x.ss;
    // The between part is what the groups leave of the total. With 30 observations in 3 groups,
    // tss 100 and rss 54, mss is 46, msm 23, msr 54 / 27 = 2 and F 11.5 on 2 and 27 degrees of
    // freedom.
    const double mss = tss - rss;
    const double msm = G > 1 ? mss / (G - 1) : MISSING_DOT;
    const double msr = N != G ? rss / (N - G) : MISSING_DOT;
    const double mst = N != 1 ? tss / (N - 1) : MISSING_DOT;
    // F is also missing when msr is 0, that is when no group varies within itself; dividing would
    // give infinity or NaN.
    const double F = !is_missing(msm) && !is_missing(msr) && msr != 0 ? msm / msr : MISSING_DOT;
    const double pF = is_missing(F) ? MISSING_DOT : mathf_ftail(F, G - 1, N - G);
    // Bartlett's test over the groups with at least two observations and a
    // positive variance.
    int single = 0, flat = 0, k = 0;
    // Sums over the groups used: observations, pooled sum of squares, log variances weighted by
    // their degrees of freedom, and reciprocals of those degrees of freedom.
    double sn = 0, sv = 0, slv = 0, sinv = 0;
    for (const tab_group_stat& x : groups) {
        if (x.n < 2) {
            single++;
            continue;
        }
        const double s2 = x.ss / (x.n - 1);
        // A zero variance has no finite logarithm. The negated comparison also takes in NaN.
        if (!(s2 > 0)) {
            flat++;
            continue;
        }
        k++;
        sn += x.n;
        sv += (x.n - 1) * s2;
        slv += (x.n - 1) * std::log(s2);
        sinv += 1 / (x.n - 1);
    }
    double bart = MISSING_DOT, df_bart = 0;
    if (k > 1 && sn > k) {
        const double f = sn - k;
        const double sp2 = sv / f;
        // Two groups of 11 with variances 1 and 4 give a pooled variance of 2.5, a numerator of 20
        // * ln 2.5 - 10 * ln 4 = 4.463 and a correction of 1 + (0.2 - 0.05) / 3 = 1.05, so the
        // statistic is 4.25.
        if (sp2 > 0) bart = (f * std::log(sp2) - slv) / (1 + (sinv - 1 / f) / (3.0 * (k - 1)));
        df_bart = k - 1;
    }
    tab_store_result(N, "N", 1);
    tab_store_result(mss, "mss", 2);
    tab_store_result(G - 1, "df_m", 3);
    tab_store_result(rss, "rss", 4);
    tab_store_result(N - G, "df_r", 5);
    tab_store_result(F, "F", 6);
    tab_store_result(bart, "chi2bart", 10);
    tab_store_result(df_bart, "df_bart", 11);
    int rc = 0;
    if (o->anova && out_threshold < 3) {
        rc = tab_text("\n                        Analysis of Variance\n");
        char head[120];
        std::snprintf(head, sizeof head, "    Source%14sSS%9sdf%6sMS%12sF%5sProb > F\n", "", "", "", "", "");
        if (!rc) rc = tab_text(head);
        if (!rc) {
            out_msg_class = OUT_TEXT;
            rc = out_print_qmrk("{hline 72}\n");
        }
        if (!rc) rc = anova_row("Between groups", mss, G - 1, msm);
        if (!rc && !is_missing(F)) {
            rc = tab_text("  ");
            if (!rc) rc = tab_number(F, "%8.2f");
            if (!rc) rc = tab_text("    ");
            if (!rc) rc = tab_number(pF, "%7.4f");
        }
        if (!rc) rc = tab_text("\n");
        if (!rc) rc = anova_row(" Within groups", rss, (long)(N - G), msr);
        if (!rc) rc = tab_text("\n");
        if (!rc) {
            out_msg_class = OUT_TEXT;
            rc = out_print_qmrk("{hline 72}\n");
        }
        if (!rc) rc = anova_row("    Total     ", tss, (long)(N - 1), mst);
        if (!rc) rc = tab_text("\n");
        // df_bart stays 0 unless at least two groups could be used, so it doubles as the sign that
        // the test was made.
        if (!rc && df_bart != 0) {
            double p = mathf_chi2tail(bart, df_bart);
            if (is_missing(p)) p = 0;
            rc = tab_text("\nBartlett's test for equal variances:  chi2(");
            char d[16];
            std::snprintf(d, sizeof d, "%d", (int)df_bart);
            if (!rc) {
                out_msg_class = OUT_RESULT;
                rc = out_print_text(d);
            }
            if (!rc) rc = tab_text(") = ");
            if (!rc) rc = tab_number(bart, "%8.4f");
            if (!rc) rc = tab_text("  Prob>chi2 = ");
            if (!rc) rc = tab_number(p, "%5.3f");
            if (!rc) rc = tab_text("\n");
        }
        // The note depends only on skipped groups, so it can appear even when too few were left
        // for the test.
        if (!rc && (single || flat)) {
            rc = tab_text("\nnote: Bartlett's test performed on cells with positive variance:\n");
            char buf[100];
            if (!rc && single) {
                std::snprintf(buf, sizeof buf, "      %d %s-observation cells not used\n", single, "single");
                rc = tab_text(buf);
            }
            if (!rc && flat) {
                std::snprintf(buf, sizeof buf, "      %d %s-observation cells not used\n", flat, "multiple");
                rc = tab_text(buf);
            }
        }
    }
    if (rc) return rc;
    // Pairs each option with its method code. The comparisons follow in this fixed order, whether
    // or not the variance table was asked for, and the first failure ends them.
    const int methods[3][2] = {{o->bonferroni, MC_BONFERRONI}, {o->scheffe, MC_SCHEFFE}, {o->sidak, MC_SIDAK}};
    for (const auto& m : methods)
        if (m[0] && out_threshold < 3 && (rc = oneway_mc_table(m[1], o, g, groups, N - G, msr))) return rc;
    return 0;
}
