// Estimation table display: the legacy result slots of `ereturn display` and
// the coefficient table of `matrix mlout`, whose commands are in
// est_table_cmd.cpp.
#include "kernel/estimation/est_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/scratch.h"
#include "kernel/estimation/est_services.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"

namespace {

enum {
    NEQ_ALL = 9999,         // neq(0) or no neq(): every equation
    SLOT_N = 1,             // legacy slot of the observation count
    SLOT_N2 = 3,            // of the second count
    SLOT_DF_R = 5           // of the residual degrees of freedom
};

const char kSepLine[] = "{hline 13}{c +}{hline 64}";
const char kBottomLine[] = "{hline 13}{c BT}{hline 64}";

// The "gamma" record, or null.
const est_gamma_record* gamma_record(const char** title)
{
    void* rec = nobj_find_quiet("gamma", NK_EST_RESULT);
    if (!rec || nobj_head(rec)->size < (int)sizeof(est_gamma_record)) return nullptr;
    const int size = nobj_head(rec)->size;
    if (title) {
        // The title runs to its NUL or the end of the record.
        static std::string text;
        const char* p = (const char*)rec + sizeof(est_gamma_record);
        text.assign(p, strnlen(p, (size_t)(size - (int)sizeof(est_gamma_record))));
        *title = text.c_str();
    }
    return (const est_gamma_record*)rec;
}

// An e() scalar's value, or missing when e(name) is not a number.
double e_number(const char* name)
{
    if (res_lookup_by_type(RES_TYPE_E, name) != RES_FOUND_SCALAR) return MISSING_DOT;
    return res_found_as_number();
}

}  // namespace

void est_display_slots(int cls)
{
    res_clear_r();
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = MISSING_DOT;
    if (cls == 6 || cls == 7) {
        const est_gamma_record* g = gamma_record(nullptr);
        if (g && g->nobs > 0) res_legacy[SLOT_N] = g->nobs;
        if (g && g->nobs2 > 0) res_legacy[SLOT_N2] = g->nobs2;
        res_legacy[SLOT_DF_R] = e_number("df_r");
    } else {
        res_legacy[SLOT_N] = e_number("N");
    }
}

namespace {

// Columns of the current estimates: the "colnames" elements, else the columns of "_b".
int est_columns()
{
    int n = mat_names_count("colnames", NK_EST_RESULT, MAT_COLS);
    if (n >= 0) return n;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle b;
    n = mat_lookup("_b", &b) ? b.cols : 0;
    mat_cur_kind = saved;
    return n;
}

std::string column_equation(int i)
{
    char eq[MAT_LABEL_MAX + 1] = "";
    mat_names_get("colnames", NK_EST_RESULT, MAT_COLS, i, eq, nullptr, nullptr);
    return eq;
}

int print_line(const char* qmrk)
{
    out_print_qmrk(qmrk);
    out_newline();
    return g_break.pending;
}

}  // namespace

int est_table_mlout(int cls, const char* eform, int first, int plus, int neq)
{
    int rc;
    if (neq <= 0) neq = NEQ_ALL;

    const char* title = "";
    const est_gamma_record* g = gamma_record(&title);
    est_display_slots(cls);
    if (!g || !g->table) return g_break.pending;
    const bool multi = g->multi_eq != 0;
    const char* label = eform[0] ? eform : "Coef.";
    const char* eform_arg = eform[0] ? eform : nullptr;

    est_vce_footnote();
    est_table_top();
    est_table_eq(title);
    est_table_header(g->header, label);

    const int ncols = est_columns();
    out_msg_class = OUT_TEXT;
    if (multi && first) {
        if ((rc = print_line(kSepLine))) return rc;
        int end = 1;
        while (end < ncols && est_same_equation(0, end)) end++;
        if ((rc = est_table_rows(eform_arg, 0, ncols > 0 ? end : 0))) return rc;
    } else if (multi) {
        int start = 0;
        for (int q = 0; q < neq && start < ncols; q++) {
            int end = start + 1;
            while (end < ncols && est_same_equation(start, end)) end++;
            est_table_sep(column_equation(start).c_str());
            if ((rc = g_break.pending)) return rc;
            if ((rc = est_table_rows(eform_arg, start, end))) return rc;
            start = end;
        }
    } else {
        if ((rc = print_line(kSepLine))) return rc;
        if ((rc = est_table_rows(eform_arg, 0, ncols))) return rc;
    }
    return print_line(plus ? kSepLine : kBottomLine);
}
