// The coefficient listing that `regress` prints after version-10 anova:
// one row per design column under the labels of its term and levels. The
// regression display reaches it through g_est_hooks.anova10_coef_listing.
#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"

// V: "VCE" (stride matsize), b: "_b", s2: the variances for beta (or null).
int anova10_coef_listing(const regress_record& r, int beta, const char* eform, const double* V, const double* b,
                         const double* s2)
{
    // The design is loaded as a private copy, so every path past this point has to reach
    // anova_design_free at the end.
    anova_design* d = anova_design_load(nullptr);
    if (!d) return rc_message(RC_OS_MEMORY);
    const int ms = g_set.matsize;
    const int k = d->ncells + d->constant;
    out_qmrkf("{txt}{hline 78}\n");
    est_table_title_line(r.df_r, eform && eform[0] ? eform : "Coef.", r.depvar, "", 1, beta);
    out_qmrkf("{txt}{hline 13}{char -}{hline 64}\n");
    // Half of the excluded probability goes in each tail: level 95 gives a tail of 0.025.
    const double crit = mathf_invttail((1 - parse_cur_level / 100) / 2, r.df_r);
    // s2[0] belongs to the dependent variable, and design column i has its variance at s2[i + 1].
    const double sy = s2 && k > 0 ? s2[0] : MISSING_DOT;
    char b1[64], b2[64], line[256];
    int rc = 0;
    for (int i = 0; i < k && !rc; i++) {
        std::string lines[3];
        anova_column_label_lines(i, d, lines);
        std::string label;
        // Each label line but the last is printed with its own newline. The last one stays in
        // label, because it shares its row with the numbers.
        for (int l = 0; l < 3; l++) {
            if (lines[l].empty()) continue;
            if (!label.empty()) {
                coef_text(label.c_str());
                coef_text("\n");
            }
            label = lines[l];
        }
        // The numbers start after 16 characters. A 12-character label gets 4 blanks; one of 16 or
        // more ends its line, and 16 blanks open the next.
        if ((int)label.size() < 16) label += std::string((size_t)(16 - (int)label.size()), ' ');
        else label += "\n" + std::string(16, ' ');
        coef_text(label.c_str());
        // V is stored with a stride of matsize, not k, so with matsize 400 the diagonal element of
        // column 2 is V[802].
        const double v = V[(size_t)i * ms + i];
        if (v == 0 && b[i] == 0) {
            coef_text(" (dropped)\n");
        } else {
            // V holds unscaled variances, so the residual mean square has to be multiplied in
            // before the root.
            const double se = std::sqrt(r.mse * v);
            const double t = se > 0 ? b[i] / se : MISSING_DOT;
            const double p = is_missing(t) ? MISSING_DOT : 2 * mathf_ttail(std::fabs(t), r.df_r);
            std::snprintf(line, sizeof line, " %s   %s", fmt_number_to_buffer("%9.0g", b[i], b1),
                          fmt_number_to_buffer("%9.0g", se, b2));
            coef_text(line);
            std::snprintf(line, sizeof line, "%s   %s", fmt_number_to_buffer("%8.2f", t, b1),
                          fmt_number_to_buffer("%5.3f", p, b2));
            coef_text(line);
            // With beta, the standardized coefficient takes the place of the interval: b = 2 with
            // variances 9 for the column and 4 for the response gives 2 * 1.5 = 3. A missing or
            // nonpositive variance gives missing.
            if (beta) {
                const double si = s2 ? s2[i + 1] : MISSING_DOT;
                const double bt = si > 0 && sy > 0 && !is_missing(si) && !is_missing(sy) ? b[i] * std::sqrt(si / sy)
                                                                                        : MISSING_DOT;
                std::snprintf(line, sizeof line, "             %s", fmt_number_to_buffer("%9.0g", bt, b1));
            } else {
                std::snprintf(line, sizeof line, "    %s  %s", fmt_number_to_buffer("%9.0g", b[i] - crit * se, b1),
                              fmt_number_to_buffer("%9.0g", b[i] + crit * se, b2));
            }
            coef_text(line);
            coef_text("\n");
        }
        // A pending break ends the loop after a whole row. The closing rule is then left out, but
        // the design is still freed.
        rc = g_break.pending;
    }
    if (!rc) out_qmrkf("{txt}{hline 78}\n");
    anova_design_free(d);
    return rc;
}

