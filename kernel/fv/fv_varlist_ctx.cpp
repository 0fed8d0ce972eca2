// The plain variable list of a parse context filled from its factor-variable
// varlist, and the questions commands ask of that varlist once it is read.
#include "kernel/fv/fv.h"

#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {

// The context's time-series record for an operator set (shared when equal).
tsop_rec* ctx_ts_rec(parse_ctx* ctx, const tsop_rec* ops)
{
    if (fv_ops_equal(ops, nullptr)) return nullptr;
    for (int i = 0; i < ctx->ts_nrecs; ++i)
        if (fv_ops_equal(&ctx->ts_recs[i], ops)) return &ctx->ts_recs[i];
    if (ctx->ts_nrecs >= PARSE_TS_RECS) return nullptr;
    ctx->ts_recs[ctx->ts_nrecs] = *ops;
    return &ctx->ts_recs[ctx->ts_nrecs++];
}

// An entry keeps its variable and, beside its operators, the variable they
// apply to, as tsop_make_vars leaves them: once the operators are made
// readable, the variable holds their values and the operators are applied to
// the source alone, never to it a second time.
int plain_push(parse_ctx* ctx, int var, int src, const tsop_rec* ops)
{
    if (ctx->nvars >= ctx->list_cap - 1) return RC_TOO_MANY_VARS;
    ctx->vars[ctx->nvars] = var;
    tsop_rec* rec = ctx_ts_rec(ctx, ops);
    ctx->ts_slots[ctx->nvars] = parse_ts_slot{rec, rec ? src : var};
    ++ctx->nvars;
    return 0;
}

}  // namespace

bool fv_has_factor_parts(const fv_varlist* v)
{
    return v->has_slash || v->nfactor_terms > 0 || v->niterms > 0 || v->nomit_marks > 0;
}

// Fills the context's plain list: the terms' variables in order for a list
// without factor parts, else the simple then the factor variables once each.
int fv_plain_from_varlist(parse_ctx* ctx, const fv_varlist* v)
{
    ctx->nvars = 0;
    ctx->ts_nrecs = 0;
    int rc = 0;
    if (!fv_has_factor_parts(v)) {
        for (int i = 0; i < v->nterms && !rc; ++i) {
            const fv_svar* s = (const fv_svar*)v->terms[i]->rec;
            rc = plain_push(ctx, s->var, s->src_var, &s->ops);
        }
    } else {
        for (int i = 0; i < v->nsvars && !rc; ++i) {
            const fv_svar* s = v->svars[i];
            rc = plain_push(ctx, s->var, s->src_var, &s->ops);
        }
        for (int i = 0; i < v->nfvars && !rc; ++i) {
            const fv_fvar* f = v->fvars[i];
            rc = plain_push(ctx, f->var, f->src_var, &f->ops);
        }
    }
    ctx->ngroups = v->nbound;
    for (int i = 0; i <= v->nbound && i <= PARSE_MAX_GROUPS; ++i) ctx->group_end[i] = v->bound_end[i];
    if (v->nbound) {
        // Group ends count plain entries; with one variable per term they match the terms.
        for (int i = 1; i <= v->nbound; ++i) ctx->group_end[i - 1] = v->bound_end[i];
    }
    ctx->group_end[ctx->ngroups] = ctx->nvars;
    return rc;
}

int fv_varlist_has_fv(parse_ctx* ctx)
{
    return ctx->fv && fv_has_factor_parts(ctx->fv) ? 1 : 0;
}

int fv_varlist_finish(parse_ctx* ctx)
{
    fv_varlist* v = ctx->fv;
    if (!v) return 0;
    if (v->niterms > 0) return rc_message(6103);
    if (v->nfactor_terms > 0 || v->nfvars > 0) return rc_message(6102);
    int rc = fv_plain_from_varlist(ctx, v);
    if (rc) return rc_message(rc);
    fv_varlist_free(v, 1);
    ctx->fv = nullptr;
    return 0;
}

int fv_varlist_nterms(const fv_varlist* list)
{
    return list ? list->nterms : 0;
}
