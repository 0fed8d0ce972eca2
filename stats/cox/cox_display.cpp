// The display of Cox results: the title naming the ties method, the shared
// header of the maximum-likelihood estimators with the entry-time note, the
// coefficient table (one section per equation after a fit with time-varying
// covariates), the strata line and the note on the time-varying equation.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"
#include "stats/cox/cox.h"

namespace {

// Shows the stored Cox results from the e() macros and the coefficient stripe: title and header,
// coefficient table, strata line and closing note. cox_display checks the kind of results before
// anything else and loads the stored options, which the header and table then use. e_macro turns
// an absent macro into an empty string, and that emptiness decides which texts appear. A run that
// reaches the end returns the pending Break code.
const int OUT_QUIET_LEVEL = 3;  // output threshold of quietly
const int NOTE_WIDTH_MAX = 78;  // the tvc note wraps at most here
const int STRATA_END_COL = 64;  // "Stratified by " ends the line at column 78

// e(name) as text, cut to cap - 1 characters; empty when absent.
std::string e_macro(const char* name, int cap)
{
    char buf[1024] = "";
    // res_found_as_text takes no name: it reads the entry that res_lookup_e has just found, so the
    // two calls must stay together.
    if (res_lookup_e(name) == RES_FOUND_MACRO) res_found_as_text(buf, cap < (int)sizeof buf ? cap : (int)sizeof buf);
    return buf;
}

}  // namespace

std::string cox_title(const char* strata, const char* ties)
{
    std::string t = strata && strata[0] ? "Stratified Cox regr." : "Cox regression";
    static const char* const kTies[][2] = {{"none", " -- no ties"},
                                           {"breslow", " -- Breslow method for ties"},
                                           {"efron", " -- Efron method for ties"},
                                           {"partial", " -- exact partial likelihood"},
                                           {"marginal", " -- exact marginal likelihood"}};
    // A null or unlisted ties text adds nothing. With strata given and ties "efron" the result is
    // "Stratified Cox regr. -- Efron method for ties".
    for (const auto& row : kTies)
        if (ties && std::strcmp(ties, row[0]) == 0) t += row[1];
    return t;
}

int cox_display(int coef, int hr, int header)
{
    const int kind = est_kind_code;
    if (kind != COX_KIND && kind != COX_KIND_TVC) return rc_message(RC_NO_ESTIMATES);
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    if (!cols) return rc_message(RC_NO_MEMORY);
    if (cols->nomitted > 0 || cols->nfterm > 0 || cols->niterm > 0) return 0;
    ml_opts opts;
    ml_opts_init(&opts);
    ml_record_load(&opts);
    if (out_threshold >= OUT_QUIET_LEVEL) return g_break.pending;
    const std::string strata = e_macro("strata", 170);
    const std::string t0 = e_macro("t0", 33);
    // tvid is looked up only when e(t0) is empty, so the header names a single source of entry
    // times.
    const std::string tvid = t0.empty() ? e_macro("tvid", 33) : std::string();
    if (!coef) return g_break.pending;
    int rc;
    if (header) {
        const std::string ties = e_macro("ties", 33);
        out_msg_class = OUT_TEXT;
        out_newline();
        coef_text(cox_title(strata.c_str(), ties.c_str()).c_str());
        // A tvid of "pid" gives "tvid(pid)", a t0 of "start" gives "Entry time start", and with
        // both empty the text is "Entry time 0".
        std::string left = !tvid.empty() ? "tvid(" + tvid + ")" : "Entry time " + (t0.empty() ? std::string("0") : t0);
        if ((rc = est_ml_header_top(left.c_str(), &opts))) return rc;
        if ((rc = est_ml_header_stats(&opts))) return rc;
    }
    est_vce_footnote();
    est_table_top();
    est_table_eq(opts.depname);
    if ((rc = est_table_row(hr ? "Haz. Ratio" : "Coef."))) return rc;
    if (kind == COX_KIND) {
        // 13 + 1 + 64 makes a rule of 78 columns.
        coef_text_directives("{hline 13}{c +}{hline 64}\n");
        if (est_table_all_rows(hr, 0)) return 1;
    } else {
        const int n = cols->nel;
        char eq[STRIPE_EQ_BYTES], next[STRIPE_EQ_BYTES];
        // Each turn takes the run [first, end) of neighbours with one equation name: names a, a, b
        // give [0, 2) and [2, 3). Coefficients of one equation must stand together, or it would
        // get a second section. Since end starts at first + 1, the loop always advances.
        for (int first = 0; first < n;) {
            stripe_element_eqname(cols, first, eq);
            int end = first + 1;
            while (end < n && stripe_element_eqname(cols, end, next) == 0 && std::strcmp(next, eq) == 0) end++;
            est_table_sep(eq);
            if (est_table_rows(1, hr, 0, first, end, -1)) return g_break.pending;
            first = end;
        }
    }
    if ((rc = est_table_bottom())) return rc;
    if (!strata.empty()) {
        // "Stratified by " has 14 characters, so a 4-character strata text gets 60 spaces and ends
        // at 60 + 14 + 4 = 78. The size test comes first because the subtraction is unsigned and
        // would wrap for longer texts.
        std::string line(strata.size() < (size_t)STRATA_END_COL ? STRATA_END_COL - strata.size() : 0, ' ');
        line += "Stratified by " + strata + "\n";
        out_msg_class = OUT_TEXT;
        out_print_text(line.c_str());
    }
    if (kind == COX_KIND_TVC) {
        // A line size of 100 gives 78, one of 60 stays 60.
        const int width = g_set.linesize < NOTE_WIDTH_MAX ? g_set.linesize : NOTE_WIDTH_MAX;
        char open[40];
        std::snprintf(open, sizeof open, "{p 0 6 0 %d}", width);
        out_newline();
        out_msg_class = OUT_TEXT;
        // The note is put together as one string, so that the opening directive, the e(texp) text
        // and the closing {p_end} go out in a single call.
        std::string para = open;
        para += "Note: second equation contains variables that continuously vary with ";
        para += "respect to time; variables are interacted with current values of ";
        para += e_macro("texp", 1000);
        para += ".{p_end}";
        out_print_qmrk(para.c_str());
    }
    return g_break.pending;
}
