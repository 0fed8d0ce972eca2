// Anova stored results: the partial or sequential sum of squares of every
// term, tested against the residual or against its error term, posted to
// e(); and the variable-name results.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Work memory of one sum of squares: the matsize^2 array and the index list.
struct ss_work {
    double* W = nullptr;
    std::vector<int> idx;
    // The allocation can fail, so users must test W before handing it on. The object owns W and
    // frees it on each way out of the scope, so it must not be copied.
    ss_work() : idx((size_t)g_set.matsize + 1) { W = (double*)mem_alloc(sizeof(double) * (size_t)g_set.matsize * (size_t)g_set.matsize); }
    ~ss_work() { if (W) mem_free(W); }
};

}  // namespace

// While the object lives, the current matrix kind is that of the estimation results. The
// destructor puts the former kind back, also on an early return.
anova_est_namespace::anova_est_namespace() : saved(mat_cur_kind) { mat_cur_kind = NK_EST_RESULT; }
anova_est_namespace::~anova_est_namespace() { mat_cur_kind = saved; }

const char* anova_stripe_name(const anova_design* d) { return d->form == FORM_ANOVA10 ? "vn" : "vns"; }

// pos is a position in the design, not a dataset number. The name kept in the stripe comes first,
// so it does not depend on the data now in memory; the dataset is the fallback, and an empty
// string means neither had it.
std::string anova_var_name(const anova_design* d, int pos)
{
    const matrix_stripe* s = stripe_find(STRIPE_EST, anova_stripe_name(d));
    if (s && pos >= 0 && pos < s->nel && s->slots[pos].el && s->slots[pos].el->term) {
        const stripe_term* t = s->slots[pos].el->term;
        if (t->kind == STRIPE_PLAIN) return ((const stripe_pterm*)t->detail)->name;
    }
    // A position out of range becomes 0, which the test below rejects, as dataset numbers start at
    // 1.
    const int v = pos >= 0 && pos < d->nvars ? d->vars[pos] : 0;
    if (ds_current && v >= 1 && v <= ds_current->k) return ds_current->names[v - 1];
    return "";
}

// Builds the unabbreviated text that goes into the stored results. Crossing is written "#" in the
// current form and "*" in the other, nesting "|" in both.
std::string anova_term_text(const anova_design* d, int off)
{
    const bool cur = d->form == FORM_YANOVA;
    std::string text;
    const int n = term_nvars(d->chain, off);
    for (int i = 0; i < n; i++) {
        text += anova_var_name(d, term_var(d->chain, off, i));
        const int op = term_op(d->chain, off, i, cur);
        if (i + 1 < n) text += op == TERM_OP_NEST ? "|" : cur ? "#" : "*";
    }
    return text;
}

// Turns a term's position, which is what a link holds, into the offset of its record.
int anova_term_at(const anova_design* d, int n)
{
    if (n < 0) return -1;
    return term_at_position(design_ref_of(d), n);
}

// The term becomes a term set, the set becomes hypothesis rows, and those are tested. The order
// matters: hypothesis_wald_ss is handed no rows, only the form and the mean square, so
// term_hypothesis has to succeed first.
int anova_term_partial_ss(const anova_design* d, int off, double mse, double* ss, double* F, int* df)
{
    *ss = *F = MISSING_DOT;
    *df = 0;
    const design_ref r = design_ref_of(d);
    term_set* t = termset_new(r);
    ss_work w;
    if (!t || !w.W) {
        anova_terms_free(t);
        return rc_message(RC_OS_MEMORY);
    }
    anova_est_namespace ns;
    int rc = termset_from_term(off, t, r);
    int nA = 0;
    if (!rc) rc = term_hypothesis(r, t, &nA, w.idx.data(), w.W);
    // Freed before the result code is looked at, so a failed step does not keep the term set.
    anova_terms_free(t);
    if (!rc) rc = hypothesis_wald_ss(d->form, ss, F, df, mse);
    // Without hypothesis df or a positive mean square there is no ratio to report.
    if (!rc && !(*df >= 1 && mse > 0)) *F = MISSING_DOT;
    return rc;
}

// Gives the sum of squares and df that the model still gains after this term. Callers subtract
// them from the model totals to get cumulative values up to and including the term.
int anova_term_seq_drop(const anova_design* d, int off, double mse, double* ss_after, int* df_after)
{
    *ss_after = 0;
    *df_after = 0;
    ss_work w;
    if (!w.W) return rc_message(RC_OS_MEMORY);
    anova_est_namespace ns;
    const int n = seq_hypothesis_rows(design_ref_of(d), off, w.W, w.idx.data());
    // A negative count is an error code with its sign turned. Zero rows means nothing is left to
    // drop, and the zeros set at the top are the answer.
    if (n < 0) return -n;
    if (n == 0) return 0;
    double F;
    int rc = hypothesis_wald_ss(d->form, ss_after, &F, df_after, mse);
    if (is_missing(*ss_after)) *ss_after = 0;
    return rc;
}

// Sequential sum of squares of error term e, starting from the totals reached at term t. Each step
// overwrites the result with the current term's own share, so what remains at the end is that of
// e. With mss 100, 60 reached before e and 15 left after it, the share is (100 - 15) - 60 = 25.
int anova_error_seq_ss(const anova_design* d, int t, int e, double df_m, double mss, double cumSS,
                       double cumDF, double* ss, double* df)
{
    const design_ref r = design_ref_of(d);
    double prevSS = cumSS, prevDF = cumDF;
    *ss = 0;
    *df = 0;
    // The term after e, so that e itself is still processed. It is negative when e is the last
    // term, and the walk then ends by running off the chain.
    const int stop = term_next(r, e);
    int c = t;
    for (;;) {
        c = term_next(r, c);
        if (c == stop) break;
        // Happens when e stands before t in the chain: the walk wraps round, and the totals have
        // to restart with it.
        if (c < 0) {
            // Past the last term: the walk restarts from the empty model.
            prevSS = 0;
            prevDF = 0;
            if (stop == term_next(r, -1)) break;
            continue;
        }
        if (poll_step()) return g_break.pending;
        double after;
        int dfa;
        // A mean square of 0 will do, since only the sum of squares and the df are used.
        int rc = anova_term_seq_drop(d, c, 0.0, &after, &dfa);
        if (rc) return rc;
        *ss = (mss - after) - prevSS;
        *df = (df_m - dfa) - prevDF;
        prevSS = mss - after;
        prevDF = df_m - dfa;
    }
    return 0;
}

// With sstype 1 each term stands alone. Otherwise seq holds the totals of the terms before it, so
// one seq must be passed through all terms in chain order. With mss 100, a first term leaving 40
// and a second leaving 15, the totals are 60 and 85, and the second term gets 25.
int anova_term_values(const anova_design* d, int off, const regress_record& reg, anova_seq_state* seq,
                      anova_term_result* out)
{
    // Zero stands for no residual df, and it makes F missing further down.
    const double mse = reg.df_r > 0 ? reg.rss / reg.df_r : 0.0;
    *out = anova_term_result{};
    out->link = term_link(d->chain, off);
    int rc;
    if (d->sstype == 1) {
        int df;
        rc = anova_term_partial_ss(d, off, mse, &out->ss, &out->F, &df);
        if (rc) return rc;
        out->df = df;
    } else {
        double after;
        int dfa;
        rc = anova_term_seq_drop(d, off, mse, &after, &dfa);
        if (rc) return rc;
        const double cumDF = reg.df_m - dfa, cumSS = reg.mss - after;
        out->df = cumDF - seq->prevDF;
        out->ss = cumSS - seq->prevSS;
        // Updated before the error term is handled, because anova_error_seq_ss starts from totals
        // that include this term.
        seq->prevDF = cumDF;
        seq->prevSS = cumSS;
        out->F = out->df > 0 && mse > 0 ? out->ss / out->df / mse : MISSING_DOT;
    }
    // The F so far is against the residual. A term with its own error term gets it replaced,
    // unless no term stands at the linked position.
    if (out->link >= 0) {
        const int e = anova_term_at(d, out->link);
        if (e < 0) return 0;
        if (d->sstype == 1) {
            double Fe;
            int dfe;
            rc = anova_term_partial_ss(d, e, mse, &out->ssden, &Fe, &dfe);
            out->dfden = dfe;
        } else {
            rc = anova_error_seq_ss(d, off, e, reg.df_m, reg.mss, seq->prevSS, seq->prevDF, &out->ssden,
                                    &out->dfden);
        }
        if (rc) return rc;
        // Ratio of the two mean squares: 30 on 2 df over 20 on 10 df is 15 / 2 = 7.5. The zero
        // tests keep the divisions defined.
        out->F = out->df != 0 && out->dfden != 0 && out->ssden != 0 && !is_missing(out->ssden) && !is_missing(out->ss)
                     ? (out->ss / out->df) / (out->ssden / out->dfden)
                     : MISSING_DOT;
    }
    return 0;
}

int anova_post_results(const anova_design* d)
{
    const regress_record* rp = est_regress();
    if (!rp) return rc_message(RC_NO_ESTIMATES);
    // Copied, so that posting to e() below does not work through a pointer into the stored
    // results.
    const regress_record reg = *rp;
    res_set_e_macro("sstype", d->sstype == 1 ? "partial" : "sequential", RES_VISIBLE);
    if (d->form == FORM_YANOVA) res_replace_e_scalar("rank", reg.rank, RES_VISIBLE);
    anova_seq_state seq;
    const design_ref r = design_ref_of(d);
    int k = 1;
    char name[40];
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off), k++) {
        std::string text = anova_term_text(d, off);
        std::snprintf(name, sizeof name, "term_%d", k);
        if (!text.empty()) res_set_e_macro(name, text.c_str(), RES_VISIBLE);
        const int link = term_link(d->chain, off);
        if (link >= 0) {
            const int e = anova_term_at(d, link);
            std::string et = e >= 0 ? anova_term_text(d, e) : "";
            std::snprintf(name, sizeof name, "errorterm_%d", k);
            if (!et.empty()) res_set_e_macro(name, et.c_str(), RES_VISIBLE);
        }
        anova_term_result v;
        int rc = anova_term_values(d, off, reg, &seq, &v);
        if (rc) return rc;
        auto post = [&](const char* fmt, double x) {
            std::snprintf(name, sizeof name, fmt, k);
            res_set_e_scalar(name, x, RES_VISIBLE);
        };
        // Sequential values are differences and can come out slightly negative through rounding,
        // so 0 is the floor for what is posted.
        post("ss_%d", v.ss > 0 ? v.ss : 0);
        post("df_%d", v.df);
        if (link >= 0) {
            post("ssdenom_%d", v.ssden > 0 ? v.ssden : 0);
            post("dfdenom_%d", v.dfden);
        }
        // A pure error term is not tested, so its number has no F scalar.
        if (link != TERM_LINK_ERROR) post("F_%d", v.F);
    }
    return poll_step();
}

// ---- variable-name results ----

namespace {

int post_names(const char* name, const int16_t* vars, int n)
{
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (!buf) return SCRATCH_NO_BLOCK;
    std::string text;
    for (int i = 0; i < n; i++) {
        const int v = vars[i];
        if (i) text += ' ';
        // A number outside the dataset adds no name, though its separating blank stays.
        if (ds_current && v >= 1 && v <= ds_current->k) text += ds_current->names[v - 1];
    }
    std::snprintf(buf, (size_t)g_scratch.block, "%s", text.c_str());
    res_set_e_macro(name, buf, RES_VISIBLE);
    mem_scratch_release(mark);
    return 0;
}

}  // namespace

int anova_post_varnames(const anova_design* d)
{
    if (d->nvars >= 1) {
        int rc = post_names("varnames", d->vars, d->nvars);
        if (rc) return rc;
    }
    return poll_step();
}

// At least one entry is read even for n below 1, so vars must have a first element.
int anova_post_repvars(const int16_t* vars, int n)
{
    int rc = post_names("repvars", vars, n < 1 ? 1 : n);
    return rc ? rc : poll_step();
}

// The number ties the four results together: n = 3 posts repvar3, box3, gg3 and hf3. The epsilons
// are posted only if the names were.
int anova_post_repvar_set(int n, const int16_t* vars, int count, double box, double gg, double hf)
{
    char name[40];
    std::snprintf(name, sizeof name, "repvar%d", n);
    int rc = post_names(name, vars, count);
    if (rc) return rc;
    const struct { const char* fmt; double v; } eps[] = {{"box%d", box}, {"gg%d", gg}, {"hf%d", hf}};
    for (auto& e : eps) {
        std::snprintf(name, sizeof name, e.fmt, n);
        res_set_e_scalar(name, e.v, RES_VISIBLE);
    }
    return 0;
}
