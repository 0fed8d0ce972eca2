// The display of linear regression results: the analysis-of-variance header
// (or its short form for robust and absorbed fits) printed from the
// "regress" record, and the command line that draws the coefficient table
// through the ado-level `_ereturn_display`.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/est_hooks.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_table.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_labels.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"

#include <string>

namespace {

constexpr double F_SHOWN_MAX = 99999;   // larger F statistics are shown missing

enum {
    QUIET_LEVEL = 3,        // output level of quietly: nothing is printed
    RIGHT_COL = 55,         // column of "Number of obs" in the short header
    STAT_INDENT = 44        // blanks before a statistic line of the short header
};

// The record's N as an int: truncated toward zero, clamped to the int range.
int n_as_int(double n)
{
    if (coef_missing(n) || n >= (double)INT_MAX) return INT_MAX;
    if (n <= (double)INT_MIN) return INT_MIN;
    return (int)n;
}

void int_field(const char* fmt, long value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    out_msg_class = OUT_RESULT;
    out_print_text(buf);
}

// "F(df_m,df_r) =", as a link to the note on singular robust variances when
// F is missing and link is set.
void f_label(const regress_record& r, bool link)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "F(%3d,%6ld) =", (int)r.df_m, (long)r.df_r);
    if (link) {
        coef_rule("{help j_robustsingular:");
        coef_text(buf);
        coef_rule("}");
    } else {
        coef_text(buf);
    }
}

void f_value(double F)
{
    coef_number("%8.2f", !coef_missing(F) && F > F_SHOWN_MAX ? MISSING_DOT : F);
    out_newline();
}

// 11 blanks, the label in "%-14s= ", the value in "%7.4f", a line end.
void statistic(const char* label, double value)
{
    char buf[64];
    coef_blanks(11);
    std::snprintf(buf, sizeof buf, "%-14s= ", label);
    coef_text(buf);
    coef_number("%7.4f", value);
    out_newline();
}

double prob_f(const regress_record& r)
{
    return mathf_ftail(r.F, r.df_m, r.df_r);
}

double root_mse(const regress_record& r)
{
    return r.mse < 0 || coef_missing(r.mse) ? MISSING_DOT : std::sqrt(r.mse);
}

void root_mse_line(const regress_record& r)
{
    coef_text("Root MSE");
    coef_blanks(6);
    coef_text("= ");
    coef_number("%7.0g", root_mse(r));
    out_newline();
    out_newline();
}

void separator()
{
    coef_rule("{hline 13}{char +}{hline 30}");
}

// One analysis-of-variance row: label, sum of squares, df and mean square.
void anova_row(const char* label, double ss, int df)
{
    char buf[64];
    coef_blanks(4);
    std::snprintf(buf, sizeof buf, "%8s ", label);
    coef_text(buf);
    coef_rule("{char |} ");
    coef_number("%11.0g", ss);
    int_field("%6ld ", df);
    coef_number("%11.0g", df == 0 ? MISSING_DOT : ss / df);
}

void header_long(const regress_record& r, bool two_stage)
{
    if (r.stepwise >= 0) {
        coef_blanks(68);
        coef_text("(stepwise)");
    } else if (two_stage) {
        out_newline();
        coef_text("Instrumental variables (2SLS) regression");
        out_newline();
    }
    out_newline();
    coef_blanks(6);
    coef_text("Source");
    coef_blanks(1);
    coef_rule("{c |}");
    coef_blanks(7);
    coef_text("SS");
    coef_blanks(7);
    coef_text("df");
    coef_blanks(7);
    coef_text("MS");
    coef_blanks(14);
    coef_text("Number of obs =");
    int_field("%8ld", n_as_int(r.N));
    out_newline();

    separator();
    coef_blanks(11);
    f_label(r, false);
    f_value(r.F);
    anova_row("Model", r.mss, r.df_m);
    statistic("Prob > F", prob_f(r));
    anova_row("Residual", r.rss, r.df_r);
    statistic("R-squared", r.r2);
    separator();
    statistic("Adj R-squared", r.r2_a);
    anova_row("Total", r.tss, r.df_t);
    coef_blanks(11);
    root_mse_line(r);
}

void header_short(const regress_record& r, bool two_stage, bool absorbed)
{
    out_newline();
    char title[128];
    std::snprintf(title, sizeof title, "%segression%s",
                  two_stage ? "Instrumental variables (2SLS) r" : "Linear r",
                  absorbed ? ", absorbing indicators" : "");
    coef_text(title);
    coef_blanks(RIGHT_COL - (int)std::strlen(title));
    coef_text("Number of obs =");
    int_field("%8ld", n_as_int(r.N));
    out_newline();

    coef_blanks(RIGHT_COL);
    f_label(r, coef_missing(r.F));
    f_value(r.F);
    coef_blanks(STAT_INDENT);
    statistic("Prob > F", prob_f(r));
    coef_blanks(STAT_INDENT);
    statistic("R-squared", r.r2);
    if (absorbed) {
        coef_blanks(STAT_INDENT);
        statistic("Adj R-squared", r.r2_a);
    }
    coef_blanks(RIGHT_COL);
    root_mse_line(r);
}

// Loads an internal matrix into a work array of row stride matsize: false
// when a dimension exceeds matsize.
bool load(const char* name, double* a)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const int rc = mat_get_work(name, a);
    mat_cur_kind = saved;
    return rc == 0;
}

bool internal_exists(const char* name)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool found = mat_lookup(name, &h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

// The display body of the regression path; work holds matsize x matsize
// doubles and vec 2 x matsize.
int display_body(int cls, int beta, int header, double* work, double* vec)
{
    const bool absorbed =
        res_lookup_e("df_a") == RES_FOUND_SCALAR && !coef_missing(res_found_as_number());
    const bool two_stage = internal_exists("xrx");
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    const int k = s ? s->nel : 0;

    regress_record* stored = est_regress();
    if (!stored) return rc_message(RC_NO_ESTIMATES);
    const regress_record r = *stored;
    const int ms = g_set.matsize;
    if (!load("VCE", work) || !load("_b", vec) || !load(beta ? "s2" : "mns", vec + ms))
        return rc_message(RC_MATSIZE);

    if (r.hascons) {
        // An appended constant collinear with the user's own is left out;
        // otherwise the user's column was not constant after all.
        const bool dropped = k > 0 && k <= ms && work[(size_t)(k - 1) * ms + (k - 1)] == 0;
        if (!dropped) {
            coef_text("(note: ");
            coef_text("hascons false)\n");
        }
    }
    regress_legacy_results(&r);
    if (out_threshold >= QUIET_LEVEL) return 0;
    if (header) {
        if (cls == EST_CLASS_REGRESS2 || absorbed) header_short(r, two_stage, absorbed);
        else header_long(r, two_stage);
    }
    return g_break.pending;
}

// Appends text to the command line; false when the line would reach its size.
bool append(char* line, int cap, const char* text)
{
    const size_t used = std::strlen(line), n = std::strlen(text);
    if ((long)(used + n) >= (long)cap) return false;
    std::memcpy(line + used, text, n + 1);
    return true;
}

// A flag of the display options: "name" when 1, "noname" when 0.
bool append_flag(char* line, int cap, const char* name, int value)
{
    if (value == 2) return true;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %s%s", value == 0 ? "no" : "", name);
    return append(line, cap, buf);
}

}  // namespace

int regress_display(parse_ctx* ctx, int beta, int header, const char* eform)
{
    const int cls = est_kind();
    if (cls == EST_CLASS_ANOVA10) {
        regress_record* stored = est_regress();
        if (!stored) return rc_message(RC_NO_ESTIMATES);
        const regress_record r = *stored;
        const int ms = g_set.matsize;
        double* work = (double*)mem_alloc(sizeof(double) * ((size_t)ms * ms + 2 * (size_t)ms));
        if (!work) return rc_message(RC_OS_MEMORY);
        double* vec = work + (size_t)ms * ms;
        int rc = 0;
        if (!load("VCE", work) || !load("_b", vec) || (beta && !load("s2", vec + ms))) rc = rc_message(RC_MATSIZE);
        if (!rc) regress_legacy_results(&r);
        if (!rc && out_threshold < QUIET_LEVEL) {
            if (header) header_long(r, false);
            rc = g_est_hooks.anova10_coef_listing
                     ? g_est_hooks.anova10_coef_listing(r, beta, eform, work, vec, beta ? vec + ms : nullptr)
                     : rc_message(RC_NO_ESTIMATES);
        }
        mem_free(work);
        return rc;
    }
    if (cls != EST_CLASS_REGRESS && cls != EST_CLASS_REGRESS2 && cls != EST_CLASS_ANOVA_REG)
        return rc_message(RC_NO_ESTIMATES);
    const int ms = g_set.matsize;
    double* work = (double*)mem_alloc(sizeof(double) * ((size_t)ms * ms + 2 * (size_t)ms));
    if (!work) return rc_message(RC_OS_MEMORY);
    const int rc = display_body(cls, beta, header, work, work + (size_t)ms * ms);
    mem_free(work);
    return rc;
}

int regress_table_line(const est_display_opts* o, int beta, int plus, const char* eform,
                       char* line, int cap)
{
    std::snprintf(line, (size_t)cap, "_ereturn_display, level(%5.2lf)", parse_cur_level);
    bool ok = (int)std::strlen(line) < cap - 1 && (!beta || append(line, cap, " beta"));
    if (o) {
        ok = ok && (!o->vsquish || append(line, cap, " vsquish"));
        ok = ok && append_flag(line, cap, "baselevels", o->baselevels);
        ok = ok && append_flag(line, cap, "allbaselevels", o->allbaselevels);
        ok = ok && append_flag(line, cap, "emptycells", o->emptycells);
        ok = ok && append_flag(line, cap, "omitted", o->omitted);
        ok = ok && append_flag(line, cap, "lstretch", o->lstretch);
        ok = ok && (!o->coeflegend || append(line, cap, " coeflegend"));
        ok = ok && (!o->selegend || append(line, cap, " selegend"));
        const char* names[] = {"cformat", "sformat", "pformat"};
        const char* texts[] = {o->cformat, o->sformat, o->pformat};
        for (int i = 0; i < 3 && ok; i++) {
            if (!texts[i][0]) continue;
            ok = append(line, cap, " ") && append(line, cap, names[i]) && append(line, cap, "(") &&
                 append(line, cap, texts[i]) && append(line, cap, ")");
        }
    }
    ok = ok && (!plus || append(line, cap, " plus"));
    if (ok && eform && eform[0])
        ok = append(line, cap, " eform(") && append(line, cap, eform) && append(line, cap, ")");
    return ok ? 0 : RC_LIMIT;
}

int regress_table_run(const est_display_opts* o, int table, int beta, int plus, const char* eform)
{
    if (!table) return 0;
    // Above the table, as the other estimators' tables have it: the clusters
    // the standard errors were adjusted for.
    est_vce_footnote();
    const int cap = kern_line_len;
    char* line = (char*)mem_alloc((size_t)cap);
    if (!line) return rc_message(RC_NO_MEMORY);
    int rc = regress_table_line(o, beta, plus, eform, line, cap);
    if (rc) {
        mem_free(line);
        return rc_message(rc);
    }
    // The kept-variable mark of the fit survives the table command.
    const int kept = ds_kept_vars;
    rc = est_run_text(line);
    ds_kept_vars = kept;
    mem_free(line);
    return rc;
}
