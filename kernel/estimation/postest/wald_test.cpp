// The Wald test of `_test` and `_anovatest` (wald_test_cmd.cpp): build the
// rows R*b = r of a hypothesis into the internal matrix "Rr", list them and
// report the Wald statistic, as F when the results carry residual degrees of
// freedom and as chi2 otherwise.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/hyp.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"

namespace {

enum { WT_NAME_MAX = 33 };

struct wald_opts {
    uint8_t accumulate;   // keep the rows already in "Rr"
    uint8_t constant;     // whole-equation forms include _cons
    uint8_t common;       // equations compared on shared coefficients only
    uint8_t test;         // compute the statistic (off with notest)
    uint8_t minimum;      // leave out coefficients with zero variance once the others are swept
    char matvlc[WT_NAME_MAX];  // user matrix for R*V*R', empty when not asked
    const void* label_design;  // anova and manova results: the loaded design labelling the rows
    void (*design_label)(const void* design, int j, char* out, int max);  // its labels, or null
    uint8_t legacy_refs;  // version-10 results: _b[...] names design cells, the columns have no names
};

// True when word is an abbreviation of full at least min characters long.
bool abbrev(const char* word, size_t len, const char* full, size_t min)
{
    return len >= min && len <= strlen(full) && strncmp(word, full, len) == 0;
}

// Parses the options text (after the comma). 0 or 198 / the name's code.
int parse_options(const char* p, wald_opts* o)
{
    for (;;) {
        while (*p == ' ' || *p == ',') p++;
        if (!*p) return 0;
        const char* w = p;
        while (*p && *p != ' ' && *p != '(' && *p != ',') p++;
        const size_t len = p - w;
        const char* arg = nullptr;
        size_t alen = 0;
        if (*p == '(') {
            arg = ++p;
            while (*p && *p != ')') p++;
            if (*p != ')') return rc_message(198);
            alen = p - arg;
            p++;
        }
        if (!arg && abbrev(w, len, "accumulate", 1)) o->accumulate = 1;
        else if (!arg && abbrev(w, len, "constant", 4)) o->constant = 1;
        else if (!arg && abbrev(w, len, "common", 3)) o->common = 1;
        else if (!arg && abbrev(w, len, "test", 1)) o->test = 1;
        else if (!arg && len > 2 && !strncmp(w, "no", 2) && abbrev(w + 2, len - 2, "test", 1)) o->test = 0;
        else if (!arg && abbrev(w, len, "minimum", 3)) o->minimum = 1;
        else if (arg && abbrev(w, len, "matvlc", 6)) {
            while (alen && *arg == ' ') arg++, alen--;
            while (alen && arg[alen - 1] == ' ') alen--;
            char name[HYP_TEST_TEXT_MAX];
            if (alen >= sizeof name) alen = sizeof name - 1;
            memcpy(name, arg, alen);
            name[alen] = 0;
            if (alen == 0 || alen > 32) return rc_invalid_name(name);
            int rc = name_check(name, 1);
            if (rc) return rc;
            strcpy(o->matvlc, name);
        } else {
            char bad[HYP_TEST_TEXT_MAX];
            snprintf(bad, sizeof bad, "%.*s", (int)(p - w), w);
            out_qmrkf("{err}option %s not allowed\n", bad);
            return 198;
        }
    }
}

// Splits text at its first comma outside brackets and parentheses: the
// options start after it (null when none); the comma becomes a NUL.
char* split_options(char* text)
{
    int depth = 0;
    for (char* p = text; *p; p++) {
        if (*p == '[' || *p == '(') depth++;
        else if ((*p == ']' || *p == ')') && depth > 0) depth--;
        else if (*p == ',' && depth == 0) {
            *p = 0;
            return p + 1;
        }
    }
    return nullptr;
}

bool est_internal(const char* name, matrix_handle* h)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const bool found = mat_lookup(name, h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

int est_internal_work(const char* name, double* a)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const int rc = mat_get_work(name, a);
    mat_cur_kind = saved;
    return rc;
}

// Residual degrees of freedom (-1 none) and the variance scale of the class.
int stat_sources(int klass, int* df_r, double* scale)
{
    *df_r = -1;
    *scale = 1;
    if (klass == EST_CLASS_REGRESS || klass == EST_CLASS_ANOVA10 || klass == EST_CLASS_ANOVA_REG ||
        klass == EST_CLASS_REGRESS2) {
        regress_record* r = est_regress();
        if (!r) return rc_message(301);
        *df_r = r->df_r;
        if (klass != EST_CLASS_REGRESS2) *scale = r->mse;
        return 0;
    }
    if (klass == EST_CLASS_QREG || klass == EST_CLASS_NONE) return rc_message(301);
    const double d = res_e_scalar_value("df_r");
    if (d < MISSING_DOT) *df_r = (int)floor(d + 0.5);
    return 0;
}

struct wald_work {
    double* A;     // matsize x matsize
    double* V;     // matsize x matsize
    double* R;     // matsize x matsize (rows of "Rr")
    double* b;     // matsize
    double* d;     // matsize
    int* part;     // matsize: coefficient takes part
};

void wald_free(wald_work* w)
{
    mem_free(w->A);
    mem_free(w->V);
    mem_free(w->R);
    mem_free(w->b);
    mem_free(w->d);
    mem_free(w->part);
}

int wald_compute_in(wald_work* w, int klass, int minimum, const char* matvlc)
{
    const int ms = g_set.matsize;
    int df_r = -1;
    double scale = 1;
    int rc = stat_sources(klass, &df_r, &scale);
    if (rc) return rc;
    matrix_handle hb, hr, hv;
    if (!est_internal("_b", &hb) || !est_internal("Rr", &hr)) return rc_message(301);
    if (!est_internal("VCE", &hv)) return rc_message(321);
    const int k = hb.rows * hb.cols;
    const int q = hr.rows;
    if (k >= ms || q > ms || hr.cols != k + 1 || hv.rows != k) return rc_message(908);
    // b as one row
    if (est_internal_work("_b", w->A)) return rc_message(908);
    for (int i = 0; i < hb.rows; i++)
        for (int j = 0; j < hb.cols; j++) w->b[i * hb.cols + j] = w->A[(int64_t)i * ms + j];
    if (est_internal_work("Rr", w->R) || est_internal_work("VCE", w->V)) return rc_message(908);

    for (int j = 0; j < k; j++) w->part[j] = 1;
    if (minimum) {
        int* first = (int*)mem_alloc(sizeof(int) * (k + 1));
        if (!first) return rc_message(909);
        int nf = 0;
        for (int j = 0; j < k; j++) {
            bool zero = true;
            for (int i = 0; i < q && zero; i++) zero = w->R[(int64_t)i * ms + j] == 0;
            if (zero) first[nf++] = j;
        }
        first[nf] = -1;
        memcpy(w->A, w->V, sizeof(double) * (int64_t)ms * k);
        rc = mat_invsym_sweep(w->A, 0, k - 1, first, -1);
        mem_free(first);
        if (rc) return rc;
        for (int j = 0; j < k; j++)
            if (w->A[(int64_t)j * ms + j] == 0) w->part[j] = 0;
    }

    // d = r - R b
    for (int i = 0; i < q; i++) {
        const double* row = w->R + (int64_t)i * ms;
        double s = row[k];
        for (int j = 0; j < k; j++) s -= row[j] * w->b[j];
        w->d[i] = s;
    }
    // A = R V R' over the coefficients taking part
    for (int i = 0; i < q; i++) {
        if (g_break.pending) return g_break.pending;
        const double* ri = w->R + (int64_t)i * ms;
        for (int l = 0; l <= i; l++) {
            const double* rl = w->R + (int64_t)l * ms;
            double s = 0;
            for (int a = 0; a < k; a++) {
                if (!w->part[a] || ri[a] == 0) continue;
                double t = 0;
                for (int c = 0; c < k; c++)
                    if (w->part[c] && rl[c] != 0) t += w->V[(int64_t)a * ms + c] * rl[c];
                s += ri[a] * t;
            }
            w->A[(int64_t)i * ms + l] = s;
            w->A[(int64_t)l * ms + i] = s;
        }
    }
    if (matvlc && matvlc[0]) {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_MATRIX;
        matrix_handle h;
        rc = mat_post_default_names(&h, matvlc, MAT_FULL, q, q);
        if (!rc)
            for (int i = 0; i < q; i++)
                for (int l = 0; l < q; l++) mat_put(&h, i, l, w->A[(int64_t)i * ms + l] * scale);
        mat_cur_kind = saved;
        if (rc) return rc_message(rc);
    }
    rc = mat_invsym(w->A, 0, q - 1, -1);
    if (rc) return rc;

    int kept = 0, ndrop = 0;
    for (int i = 0; i < q; i++) {
        if (w->A[(int64_t)i * ms + i] == 0) {
            out_qmrkf("{txt}       Constraint %d dropped\n", i + 1);
            char name[32];
            snprintf(name, sizeof name, "dropped_%d", ++ndrop);
            res_set_r_scalar(i + 1, name, RES_VISIBLE);
        } else {
            kept++;
        }
    }
    res_set_r_scalar(ndrop ? 1 : 0, "drop", RES_VISIBLE);
    if (kept == 0) {
        res_legacy[3] = 0;
        res_set_r_scalar(0, "df", RES_VISIBLE);
        if (df_r >= 0) {
            res_legacy[5] = df_r;
            res_set_r_scalar(df_r, "df_r", RES_VISIBLE);
            res_set_r_scalar(MISSING_DOT, "F", RES_VISIBLE);
        } else {
            res_set_r_scalar(MISSING_DOT, "chi2", RES_VISIBLE);
        }
        res_set_r_scalar(MISSING_DOT, "p", RES_VISIBLE);
        return 0;
    }
    double W = 0;
    for (int i = 0; i < q; i++) {
        if (w->A[(int64_t)i * ms + i] == 0) continue;
        for (int l = 0; l < q; l++) {
            if (w->A[(int64_t)l * ms + l] == 0) continue;
            W += w->d[i] * w->A[(int64_t)i * ms + l] * w->d[l];
        }
    }
    const double denom = kept * scale;
    const double F = denom > 0 ? W / denom : MISSING_DOT;
    out_printf("\n");
    if (df_r < 0) {
        const double chi2 = F < MISSING_DOT ? F * kept : MISSING_DOT;
        const double p = chi2 < MISSING_DOT ? mathf_chi2tail(chi2, kept) : MISSING_DOT;
        out_qmrkf("{txt}           chi2(%3d) ={res}%8.2f\n", kept, chi2);
        out_qmrkf("{txt}         Prob > chi2 ={res}%10.4f\n", p);
        res_set_r_scalar(chi2, "chi2", RES_VISIBLE);
        res_set_r_scalar(kept, "df", RES_VISIBLE);
        res_set_r_scalar(p, "p", RES_VISIBLE);
        res_legacy[3] = kept;
        res_legacy[6] = chi2;
    } else {
        const double p = F < MISSING_DOT ? mathf_ftail(F, kept, df_r) : MISSING_DOT;
        out_qmrkf("{txt}       F(%3d,%6ld) ={res}%8.2f\n", kept, (long)df_r, F);
        out_qmrkf("{txt}            Prob > F ={res}%10.4f\n", p);
        res_set_r_scalar(df_r, "df_r", RES_VISIBLE);
        res_set_r_scalar(F, "F", RES_VISIBLE);
        res_set_r_scalar(kept, "df", RES_VISIBLE);
        res_set_r_scalar(p, "p", RES_VISIBLE);
        res_legacy[5] = df_r;
        res_legacy[3] = kept;
        res_legacy[6] = F;
    }
    out_printf("\n");
    return 0;
}

// Runs the statistic over all rows of "Rr".
int wald_compute(int klass, int minimum, const char* matvlc)
{
    const int64_t ms = g_set.matsize;
    wald_work w{};
    w.A = (double*)mem_alloc(sizeof(double) * ms * ms);
    w.V = (double*)mem_alloc(sizeof(double) * ms * ms);
    w.R = (double*)mem_alloc(sizeof(double) * ms * ms);
    w.b = (double*)mem_alloc(sizeof(double) * ms);
    w.d = (double*)mem_alloc(sizeof(double) * ms);
    w.part = (int*)mem_alloc(sizeof(int) * ms);
    int rc = (!w.A || !w.V || !w.R || !w.b || !w.d || !w.part) ? rc_message(909)
                                                                : wald_compute_in(&w, klass, minimum, matvlc);
    wald_free(&w);
    return rc;
}

// The coefficient test of one hypothesis text (options already split off).
int test_generic(char* hyp, int form, int klass, int design, const wald_opts* o)
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    matrix_handle hb;
    if (!s || !est_internal("_b", &hb)) return rc_message(301);
    hyp_request req{};
    req.name = "Rr";
    req.klass = klass;
    req.label_design = o->label_design;
    req.legacy_refs = o->legacy_refs;
    req.design_label = o->design_label;
    req.form = form;
    req.accumulate = o->accumulate || form == HYP_FORM_EMPTY;
    req.common = o->common;
    req.constant = o->constant;
    req.display = 1;
    req.blank_line = 1;
    req.design = (uint8_t)design;
    req.stripe = s;
    req.k = hb.cols;
    req.total = klass == EST_CLASS_MLOGIT ? hb.rows * hb.cols : hb.cols;
    // A multinomial stripe naming every coefficient under its equation is
    // searched whole; one naming a single equation's columns covers hb.cols.
    if (klass == EST_CLASS_MLOGIT) req.k = s && s->nel >= req.total ? req.total : hb.cols;
    int rc;
    if (form == HYP_FORM_EQUATION) {
        char* eq = hyp_find_equals(hyp);
        if (!eq) return rc_message(198);
        *eq = 0;
        const char* right = eq + 1;
        while (*right == ' ') right++;
        if (!*right) {
            out_qmrkf("{err}=exp required\n");
            return 100;
        }
        rc = hyp_row_from_text(&req, hyp, right);
    } else {
        rc = hyp_rows_build(&req, hyp, nullptr, 1);
    }
    if (rc) return rc;
    if (o->test) rc = wald_compute(klass, o->minimum, o->matvlc);
    return rc;
}

}  // namespace

int est_wald_test(int arg, int klass, char* text)
{
    bool generic = !(klass == EST_CLASS_ANOVA10 || klass == EST_CLASS_ANOVA_REG);
    if (!generic) {
        const char* p = text;
        while (*p == ' ') p++;
        if (*p == ',') {
            p++;
            while (*p == ' ') p++;
            size_t n = 0;
            while (p[n] && p[n] != ' ' && p[n] != ',') n++;
            if (abbrev(p, n, "notest", 3)) generic = true;
        }
        if (klass == EST_CLASS_ANOVA_REG && arg == 0) generic = true;
    }
    const int form = cns_parse_expr(text);
    if (form == HYP_FORM_INVALID) return rc_message(198);
    if ((klass == EST_CLASS_MANOVA10 || (klass == EST_CLASS_MANOVA && arg == 1)) &&
        form != HYP_FORM_EQUATION && form != HYP_FORM_EMPTY)
        return rc_message(198);
    matrix_handle hv;
    if (!est_internal("VCE", &hv)) return rc_message(321);
    if (!generic && form != HYP_FORM_EQUATION) {
        bool no_terms = false;
        int rc = anova_test_text(text, &no_terms, klass == EST_CLASS_ANOVA10 ? FORM_ANOVA10 : FORM_YANOVA);
        if (rc || !no_terms) return rc;
    }
    wald_opts o{};
    o.test = 1;
    char* opts = split_options(text);
    if (opts) {
        int rc = parse_options(opts, &o);
        if (rc) return rc;
    }
    // After anova and manova the rows are listed with the design's column
    // labels: version 10 (a[2]*b[1], [y1]a[2]) in place of the c1, c2 ...
    // names, which also makes _b[...] name design cells; the current forms
    // (2.a#1.b, [y1]2.a) when the test comes through _anovatest, the
    // coefficients keeping their own names for the references.
    const bool current = arg == 1 && (klass == EST_CLASS_ANOVA_REG || klass == EST_CLASS_MANOVA);
    anova_design* ad = nullptr;
    manova_design* md = nullptr;
    if (klass == EST_CLASS_ANOVA10 || (current && klass == EST_CLASS_ANOVA_REG)) {
        const int f = klass == EST_CLASS_ANOVA10 ? FORM_ANOVA10 : FORM_YANOVA;
        if (!(ad = anova_form_load(f, nullptr))) return rc_message(301);
        o.label_design = ad;
        o.design_label = anova_test_label;
    } else if (klass == EST_CLASS_MANOVA10 || (current && klass == EST_CLASS_MANOVA)) {
        const int f = klass == EST_CLASS_MANOVA10 ? FORM_MANOVA10 : FORM_ZMANOVA;
        if (!(md = manova_form_load(f, nullptr))) return rc_message(301);
        o.label_design = md;
        o.design_label = manova_test_label;
    }
    o.legacy_refs = klass == EST_CLASS_ANOVA10 || klass == EST_CLASS_MANOVA10;
    const int rc = test_generic(text, form, klass, arg, &o);
    if (ad) (ad->form == FORM_ANOVA10 ? anova_design_free : yanova_design_free)(ad);
    if (md) (md->form == FORM_MANOVA10 ? manova10_design_free : zmanova_design_free)(md);
    return rc;
}
