// Margins computations over a coefficient stripe: _ms_means (column means
// of an equation's elements over a sample), _ms_chainrule (each equation's
// range and intercept) and _ms_dzb_dx (the derivative of the linear
// prediction with respect to one variable, as a coefficient vector).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Three commands share one path: the line is parsed through the global g_parse and g_tok, the
// matrix name is resolved to its column stripe, a result is computed in local vectors, and it is
// then posted in r(). r() is cleared here only once the computation has succeeded, so an earlier
// error return does not reach that clear. Positions in the stripe are 0-based inside the code,
// while the equation and element numbers handed to the user are 1-based. A varlist built from an
// equation is owned by the command and has to be freed on each way out after it is built.
enum { MEANS_NAME_MAX = 33, EQ_TEXT_MAX = 127 };

// The matrix name and [if] [in] [weight] [, options] of the line.
int read_name_and_sample(char* name, bool weights)
{
    // The name is taken off the line first; parse_command_line then reads what is left. The if and
    // in settings are not touched here.
    int rc = ms_read_matrix_name(name, MEANS_NAME_MAX);
    if (rc == RC_SYNTAX) return RC_SYNTAX;
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    if (!weights) ctx->weight_elem = ELEM_REFUSED;
    else {
        ctx->weight_elem = ELEM_OPTIONAL;
        ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    }
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

// ref is filled as well as s, so that a caller can later fetch the values of the same matrix
// without resolving the name again.
int stripe_of(const char* name, int eclass, matrix_stripe** s, ms_ref* ref)
{
    int rc = ms_ref_resolve(name, eclass, ref);
    if (!rc) rc = ms_ref_stripe(ref, 0, s);
    return rc;
}

// An index outside the stripe or a slot without an element gives false. The kind is tested before
// the cast because the layout behind detail depends on it.
bool is_cons(matrix_stripe* s, int i)
{
    const stripe_term* t = i >= 0 && i < s->nel && s->slots[i].el ? s->slots[i].el->term : nullptr;
    return t && t->kind == STRIPE_PLAIN && !std::strcmp(((const stripe_pterm*)t->detail)->name, "_cons");
}

// Equation q's element range (0-based first, count); one equation for a
// stripe without equations.
void eq_range(matrix_stripe* s, int q, int* first, int* count)
{
    if (!stripe_has_eqs(s)) {
        *first = 0;
        *count = s->nel;
        return;
    }
    // slots is a set of parallel arrays: slots[k].eq is the k-th equation, not the equation of
    // element k. With equations of 3 and 2 elements, q = 1 gives first 3 and count 2.
    int f = 0;
    for (int k = 0; k < q; k++) f += s->slots[k].eq->count;
    *first = f;
    *count = s->slots[q].eq->count;
}

}  // namespace

int fv_cmd_ms_means(int)
{
    fv_clear_level_owner(&g_parse, 0);
    char name[MS_REF_BYTES];
    int rc = read_name_and_sample(name, true);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    char eqtext[EQ_TEXT_MAX + 1];
    ms_opt_text("equation", 2, eqtext, sizeof eqtext);
    // The default text selects the first equation. It is looked up only when the stripe has
    // equations; otherwise the whole stripe is used.
    if (!eqtext[0]) std::snprintf(eqtext, sizeof eqtext, "#1");
    const int eclass = parse_opt_find(&g_tok, ctx, "eclass", 1, 0) ? 1 : 0;
    const int fill0 = parse_opt_find(&g_tok, ctx, "fill0", 4, 0) ? 1 : 0;
    const int ignoreomit = parse_opt_find(&g_tok, ctx, "ignoreomit", 10, 0) ? 1 : 0;
    const int notfound = parse_opt_find(&g_tok, ctx, "allownotfound", 13, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    matrix_stripe* s;
    ms_ref ref;
    if ((rc = stripe_of(name, eclass, &s, &ref))) return rc;
    int q = 0, first = 0, count = s->nel;
    if (stripe_has_eqs(s)) {
        int number = 0;
        if ((rc = stripe_eq_lookup(s, nullptr, &number, eqtext, 0))) return rc;
        q = number - 1;
        eq_range(s, q, &first, &count);
    }
    fv_varlist* list = nullptr;
    const int neq = stripe_has_eqs(s) ? s->neq : 1;
    // The last equation is passed as -1 rather than by its number: with three equations, q = 0, 1,
    // 2 gives 1, 2, -1.
    if ((rc = fv_varlist_from_stripe(q + 1 < neq ? q + 1 : -1, s, q, notfound, 1, &list, nullptr)))
        return rc;
    list->state = FV_STATE_LEVELS;
    list->keep_omitted = ignoreomit ? 1 : 0;
    // Column j of the list is paired below with element first + j of the stripe. Unequal counts
    // would put means under the wrong elements, so they end the command.
    if (list->ncols != count) {
        fv_varlist_free(list, 1);
        return rc_message(RC_SYNTAX);
    }
    if ((rc = fv_column_means(ctx, list))) {
        fv_varlist_free(list, 1);
        return rc;
    }
    // For the second of two equations with 3 and 2 elements, the plain result is 2 wide and its
    // names start at element 3. With fill0 it is 5 wide, entries 0 to 2 stay 0 and the means go to
    // 3 and 4.
    const int width = fill0 ? s->nel : count;
    std::vector<double> means((size_t)width, 0.0);
    for (int j = 0; j < count; j++) {
        const int at = fill0 ? first + j : j;
        const bool omitted = s->slots[first + j].el && s->slots[first + j].el->omitted;
        // An omitted element keeps the 0 the vector was filled with, unless ignoreomit asked for
        // its mean; the same flag set keep_omitted before the means were computed.
        if (omitted && !ignoreomit) continue;
        means[(size_t)at] = fv_column_mean(j, list);
    }
    // Frequency weights count as observations, so their sum is N; other weights leave N at the
    // number of observations. It is read before the list is freed.
    const double n = ctx->weight_type == WGT_FWEIGHT ? list->sumw : list->nobs;
    fv_varlist_free(list, 1);
    res_clear_r_force();
    // The last argument is the element at which the column names start: the whole stripe with
    // fill0, otherwise the equation's first element.
    if ((rc = ms_r_matrix("means", 1, width, means.data(), s, fill0 ? 0 : first))) return rc;
    return ms_r_scalar("N", n);
}

int fv_cmd_ms_chainrule(int)
{
    char name[MS_REF_BYTES];
    int rc = read_name_and_sample(name, false);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    const int eclass = parse_opt_find(&g_tok, ctx, "eclass", 1, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    matrix_stripe* s;
    ms_ref ref;
    if ((rc = stripe_of(name, eclass, &s, &ref))) return rc;
    const int neq = stripe_has_eqs(s) ? s->neq : 1;
    // One row of three per equation, stored row by row: first element, last element, intercept. An
    // intercept of 0 means none was found.
    std::vector<double> out((size_t)neq * 3, 0.0);
    int64_t lo = 1, hi = ds_nobs();
    // first_obs is below 1 when there is no observation range, and then the whole dataset is
    // scanned.
    if (ctx->first_obs >= 1) {
        lo = ctx->first_obs;
        if (ctx->last_obs < hi) hi = ctx->last_obs;
    }
    int any = 0, all = 1;
    for (int q = 0; q < neq; q++) {
        int first = 0, count = 0;
        eq_range(s, q, &first, &count);
        double intercept = 0;
        // A _cons in last place is the intercept by itself, so no data are read for that equation.
        if (count > 0 && is_cons(s, first + count - 1)) {
            intercept = first + count;
        } else if (count > 0) {
            fv_varlist* list = nullptr;
            if ((rc = fv_varlist_from_stripe(q + 1 < neq ? q + 1 : -1, s, q, 1, 0, &list, nullptr)))
                return rc;
            // Without a _cons, the first column that is neither zero nor missing in any selected
            // observation serves as intercept. The search stops there, and a column is dropped at
            // its first failing observation. If no observation is selected, nothing can fail and
            // the first column is taken.
            for (int c = 0; c < list->ncols && intercept == 0; c++) {
                bool qualifies = true;
                for (int64_t obs = lo; obs <= hi && qualifies; obs++) {
                    // The scan can be long, so it polls at each observation; a nonzero code ends
                    // the command after the list is freed.
                    if ((rc = poll_step())) {
                        fv_varlist_free(list, 1);
                        return rc;
                    }
                    if (!parse_obs_if_ok(obs)) continue;
                    const double x = fv_column_value(c, list, obs);
                    if (x == 0 || is_missing(x)) qualifies = false;
                }
                // Column c becomes a 1-based position in the whole stripe: first = 3 and c = 1
                // give 5.
                if (qualifies) intercept = first + c + 1;
            }
            fv_varlist_free(list, 1);
        }
        out[(size_t)q * 3] = first + 1;
        out[(size_t)q * 3 + 1] = first + count;
        out[(size_t)q * 3 + 2] = intercept;
        if (intercept > 0) any = 1;
        else all = 0;
    }
    res_clear_r_force();
    if ((rc = ms_r_matrix("chainrule", neq, 3, out.data(), nullptr, 0))) return rc;
    if ((rc = ms_r_scalar("any", any))) return rc;
    return ms_r_scalar("all", all);
}

int fv_cmd_ms_dzb_dx(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    // A plain varlist may still have left factor-variable records at level 0.
    fv_clear_level_owner(ctx, 0);
    if (rc) return rc;
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    char mname[MS_REF_BYTES];
    ms_opt_text("matrix", 3, mname, sizeof mname);
    const int eclass = parse_opt_find(&g_tok, ctx, "eclass", 1, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!mname[0]) {
        ms_error("option matrix() required\n");
        return RC_SYNTAX;
    }
    // Variable numbers are 1-based, names is 0-based. Name and operator text are kept apart
    // because a term must match in both: a lagged x is not x.
    const int var = ctx->vars[0];
    const std::string vname = ds_current->names[var - 1];
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[0].rec : nullptr;
    const std::string vop = rec ? tsop_text(rec, 0) : "";
    ms_ref ref;
    matrix_stripe* s;
    if ((rc = stripe_of(mname, eclass, &s, &ref))) return rc;
    matrix_handle m;
    if ((rc = ms_ref_matrix(&ref, &m))) return rc;
    const int k = m.cols;
    std::vector<double> vals((size_t)k, 0.0);
    std::vector<stripe_spec> rows((size_t)k);
    for (int i = 0; i < k; i++) {
        stripe_spec sp;
        stripe_spec_init(&sp);
        // Columns beyond the end of the stripe keep the freshly initialised spec.
        if (i < s->nel && (rc = stripe_get_spec(&sp, i, s))) return rc_message(rc);
        stripe_spec out = sp;
        // A term that reduces to a constant becomes _cons but keeps its equation, so the result
        // stays grouped like the original.
        auto make_cons = [&]() {
            stripe_spec c;
            stripe_spec_init(&c);
            std::memcpy(c.eq, sp.eq, sizeof c.eq);
            c.eq_value = sp.eq_value;
            c.kind = STRIPE_PLAIN;
            c.nvars = 1;
            std::snprintf(c.vars[0].name, sizeof c.vars[0].name, "_cons");
            return c;
        };
        int g = 0;
        if (sp.kind == STRIPE_PLAIN) {
            g = vname == sp.vars[0].name && vop == sp.vars[0].op ? 1 : 0;
            out = make_cons();
        } else if (sp.kind == STRIPE_INTERACTION || sp.kind == STRIPE_PRODUCT) {
            // The number of matches g is the power of the variable. For c.x#c.x with coefficient
            // 0.5, g is 2, one x is removed, and the result is x with 2 * 0.5 = 1.
            int last = -1;
            for (int j = 0; j < sp.nvars; j++)
                if (vname == sp.vars[j].name && vop == sp.vars[j].op) {
                    g++;
                    last = j;
                }
            if (g == 0) {
                out = make_cons();
            } else {
                // Closes the gap left by the last match. The three arrays run in parallel and must
                // shift together, or the flags would belong to other variables.
                for (int j = last; j + 1 < sp.nvars; j++) {
                    out.vars[j] = out.vars[j + 1];
                    out.var_omitted[j] = out.var_omitted[j + 1];
                    out.var_empty[j] = out.var_empty[j + 1];
                }
                out.nvars--;
                // The kind has to fit what remains: c.x#c.z by x leaves plain z, and 1.a#c.x
                // leaves the factor 1.a. With more parts left the kind stays as it was.
                if (out.nvars == 1 && out.nfactors == 0) out.kind = STRIPE_PLAIN;
                else if (out.nvars == 0 && out.nfactors == 1) out.kind = STRIPE_FACTOR;
                else if (out.nvars == 0 && out.nfactors == 0) out = make_cons();
            }
        } else {
            out = make_cons();
        }
        const double b = mat_get(&m, 0, i);
        vals[(size_t)i] = g == 0 ? 0 : g == 1 ? b : g * b;
        rows[(size_t)i] = out;
    }
    res_clear_r_force();
    if ((rc = ms_r_matrix("b", 1, k, vals.data(), nullptr, 0))) return rc;
    // The matrix was posted without names, so its column stripe is built here, one spec per column
    // in order. rows and vals already hold all that is needed; the source matrix and stripe are
    // not read after r() is cleared.
    stripe_delete(STRIPE_R_COLS, "b");
    matrix_stripe* bs = stripe_new_for_matrix(NK_R_MATRIX, "b", MAT_COLS, k);
    if (!bs) return rc_message(RC_NO_MEMORY);
    for (int i = 0; i < k; i++)
        if ((rc = stripe_append_spec(&rows[(size_t)i], bs))) return rc_message(rc);
    // A break that arrived meanwhile becomes the return code; otherwise this is 0.
    return g_break.pending;
}
