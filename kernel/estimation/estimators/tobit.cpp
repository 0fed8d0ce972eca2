// The display of censored normal regression results: header, coefficient
// table and the observation summary. The command is in tobit_cmd.cpp.
#include "kernel/estimation/estimators/tobit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const int OUT_QUIET_LEVEL = 3;

// Text-class output; rules and bars ({hline}, {c |}) go as directives.
void text(const char* s)
{
    coef_text_directives(s);
}

void result(const char* s)
{
    coef_result(s);
}

// True when the coefficient stripe has an omitted element, a factor term
// or an interaction term (a fit of such a list is posted but not shown).
bool stripe_not_shown()
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    if (!s) return false;
    return s->nomitted > 0 || s->nfterm > 0 || s->niterm > 0;
}

}  // namespace

void tobit_obs_summary(const tobit_limits* lim, int kind, int cls, const char* depname, int* first)
{
    const double cnt = lim->counts[cls];
    if (cnt == 0) return;
    text(*first ? "  Obs. summary:  " : "                 ");
    *first = 0;
    char buf[64];
    fmt_number_into(cnt, "%9.0g", buf);
    result(buf);
    static const char* const kWhat[3] = {"  left-", "     un", " right-"};
    text(kWhat[cls]);
    text("censored observation");
    text(cnt == 1 ? " " : "s");
    if (kind == ML_KIND_TOBIT && cls != TOBIT_UNCENSORED) {
        text(" at ");
        text(var_name_abbrev(depname, 8));
        text(cls == TOBIT_LEFT ? "<=" : ">=");
        fmt_number_into(cls == TOBIT_LEFT ? lim->lower : lim->upper, "%9.0g", buf);
        result(fmt_skip_spaces(buf));
    }
    text("\n");
}

int tobit_display(tobit_limits* lim, ml_opts* opts, int coef)
{
    if (stripe_not_shown()) return 0;
    if (!ml_record_load(opts)) return rc_message(RC_NO_ESTIMATES);
    void* rec = nobj_find_quiet("tobit", NK_EST_RESULT);
    if (!rec || nobj_head(rec)->size < (int32_t)sizeof *lim) return rc_message(RC_NO_ESTIMATES);
    std::memcpy(lim, rec, sizeof *lim);
    if (opts->n > g_set.matsize) return rc_message(RC_MATSIZE);
    est_set_legacy_results();
    if (coef && out_threshold < OUT_QUIET_LEVEL) {
        const char* title = opts->kind == ML_KIND_TOBIT ? "Tobit estimates"
                                                         : "Censored normal regression";
        int rc = est_ml_header_top(title, opts);
        if (!rc) rc = est_ml_header_stats(opts);
        if (rc) return rc;
        if (g_break.pending) return g_break.pending;
        est_table_top();
        char dep[ML_DEPOP_BYTES + 40];
        if (opts->depop[0]) std::snprintf(dep, sizeof dep, "%s.%s", opts->depop, opts->depname);
        else std::snprintf(dep, sizeof dep, "%s", opts->depname);
        est_table_eq(dep);
        if ((rc = est_table_row("Coef."))) return rc;
        text("{hline 13}{c +}{hline 64}\n");
        if ((rc = est_table_all_rows(0, 1))) return rc;
        if ((rc = est_table_bottom())) return rc;
        text("\n");
        int first = 1;
        for (int c = 0; c < 3; c++) tobit_obs_summary(lim, opts->kind, c, opts->depname, &first);
    }
    if (opts->state == ML_STATE_MAXITER || opts->state == ML_STATE_RIDGED) return RC_NOT_CONVERGED;
    return g_break.pending;
}
