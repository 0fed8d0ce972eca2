// The header of the maximum-likelihood estimators above the coefficient
// table: title and number of observations, the convergence note, the
// chi-squared (or F) test of the model, the criterion and the pseudo R2.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/ml.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"

namespace {

constexpr double CHI2_FIXED_MAX = 10000000;  // larger statistics print in e format
constexpr double R2_FIXED_MAX = 1000;        // larger pseudo R2 values print in e format

enum {
    RIGHT_COL = 50,         // column of the right-hand statistics
    STAT_LABEL_W = 16,      // the statistic's label is padded to this width
    NOT_CONVERGED_W = 24,   // printed width of "convergence not achieved"
    LINE_BYTES = 160,
    TEXT_BYTES = 64
};

// "%9.0g" of x without leading blanks.
void g9(double x, char* out)
{
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%9.0g", x, buf);
    const char* p = buf;
    while (*p == ' ') p++;
    std::snprintf(out, TEXT_BYTES, "%s", p);
}

// The convergence note on the left of the statistic line.
void tolerance_note(const ml_opts* o, char* out)
{
    char tol[TEXT_BYTES];
    out[0] = '\0';
    switch (o->state) {
    case ML_STATE_COEF:
        if (!o->tolerance_given) break;
        g9(o->tolerance, tol);
        std::snprintf(out, LINE_BYTES, "(coefficient tolerance %s)", tol);
        break;
    case ML_STATE_CRIT:
        if (!o->ltolerance_given) break;
        g9(o->ltolerance, tol);
        std::snprintf(out, LINE_BYTES, "(log-likelihood tolerance %s)", tol);
        break;
    case ML_STATE_MAXITER:
        std::snprintf(out, LINE_BYTES, "(stopped after %d iterations)", (int)o->iter);
        break;
    case ML_STATE_RIDGED:
        std::snprintf(out, LINE_BYTES, "(estimated coefficients questionable)");
        break;
    default:
        break;
    }
}

// "Log likelihood = " and the final criterion: the criterion label with its
// first letter in upper case.
void criterion_text(const ml_opts* o, char* out)
{
    char label[ML_CRITTYPE_MAX + 1];
    std::snprintf(label, sizeof label, "%s", o->crittype);
    label[0] = (char)std::toupper((unsigned char)label[0]);
    char value[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%10.0g", o->ll, value);
    std::snprintf(out, LINE_BYTES, "%s = %s", label, value);
}

}  // namespace

int est_ml_header_top(const char* title, const ml_opts* opts)
{
    out_newline();
    int col = 0;
    if (opts && (opts->state == ML_STATE_MAXITER || opts->state == ML_STATE_RIDGED)) {
        if (title) coef_text(title);
        out_newline();
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{bf:convergence not achieved}");
        col = NOT_CONVERGED_W;
    } else if (title) {
        coef_text(title);
        col = (int)std::strlen(title);
    }
    coef_blanks(RIGHT_COL - col);
    coef_text("Number of obs   = ");
    char n[TEXT_BYTES];
    std::snprintf(n, sizeof n, "%10d", opts ? (int)opts->N : 0);
    out_msg_class = OUT_RESULT;
    out_print_text(n);
    out_newline();
    return g_break.pending;
}

int est_ml_header_stats(const ml_opts* opts)
{
    double chi2 = MISSING_DOT, df_m = MISSING_DOT, r2 = MISSING_DOT;
    if (!coef_e_number("chi2", &chi2) || coef_missing(chi2)) {
        chi2 = MISSING_DOT;
        coef_e_number("F", &chi2);
    }
    coef_e_number("df_m", &df_m);
    const int d = coef_missing(df_m) ? 0 : (int)std::floor(df_m + 0.5);
    const bool has_r2 = coef_e_number("r2_p", &r2);
    char type[TEXT_BYTES] = "";
    const bool has_type = res_lookup_e("chi2type") == RES_FOUND_MACRO;
    if (has_type) res_found_as_text(type, sizeof type);

    // Line 1: the convergence note and the model test.
    char left[LINE_BYTES] = "";
    if (opts) tolerance_note(opts, left);
    coef_text(left);
    coef_blanks(RIGHT_COL - (int)std::strlen(left));
    char label[LINE_BYTES];
    std::snprintf(label, sizeof label, "%s%schi2(%d)", type, has_type ? " " : "", d);
    if (!std::strcmp(type, "Wald") && coef_missing(chi2)) {
        out_msg_class = OUT_TEXT;
        out_print_qmrk("{help j_robustsingular:");
        out_print_text(label);
        out_print_qmrk("}");
    } else {
        coef_text(label);
    }
    coef_blanks(STAT_LABEL_W - (int)std::strlen(label));
    coef_text("= ");
    coef_number(!coef_missing(chi2) && std::fabs(chi2) > CHI2_FIXED_MAX ? "%10.0e" : "%10.2f", chi2);
    out_newline();

    // Then Prob > chi2 and, with a pseudo R2, its own line under it.
    char crit[LINE_BYTES] = "";
    if (opts) criterion_text(opts, crit);
    const double p = mathf_chi2tail(chi2, d);
    if (!has_r2) {
        coef_text(crit);
        coef_blanks(RIGHT_COL - (int)std::strlen(crit));
    } else {
        coef_blanks(RIGHT_COL);
    }
    coef_text("Prob > chi2     = ");
    coef_number("%10.4f", p);
    out_newline();
    if (has_r2) {
        coef_text(crit);
        coef_blanks(RIGHT_COL - (int)std::strlen(crit));
        coef_text("Pseudo R2       = ");
        coef_number(!coef_missing(r2) && std::fabs(r2) > R2_FIXED_MAX ? "%10.0e" : "%10.4f", r2);
        out_newline();
    }
    out_newline();
    return g_break.pending;
}
