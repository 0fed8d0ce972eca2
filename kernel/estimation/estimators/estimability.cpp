// The estimability matrix "H" of posted estimates: for each equation of
// "colnames", X'X of its columns over e(sample) is swept into its
// generalized inverse G, and G X'X is placed on the diagonal of H.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/estimation/estimators/est_postcmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


const char kColnames[] = "colnames";
const char kWorkStripe[] = "<Hcols>";  // the columns of one equation while H is built

// The dense work areas of one call, freed on every exit.
struct work_areas {
    double* result = nullptr;  // H being assembled (stride matsize)
    double* block = nullptr;   // the per-equation cross products (stride matsize)
    int* map = nullptr;        // column order of the block
    int* spare = nullptr;      // second int array
    ~work_areas()
    {
        mem_free(result);
        mem_free(block);
        mem_free(map);
        mem_free(spare);
    }
};

// Releases the factor-variable objects of the top level and the work stripe.
void release(parse_ctx* ctx)
{
    ctx->fv = nullptr;
    fv_clear_level_owner(ctx, 0);
    stripe_delete(STRIPE_EST, kWorkStripe);
}

// Whether element i is the plain term _cons (no operator).
bool is_cons(matrix_stripe* s, int i)
{
    const stripe_element* el = s->slots[i].el;
    if (!el->term || el->term->kind != STRIPE_PLAIN) return false;
    const stripe_pterm* p = (const stripe_pterm*)el->term->detail;
    return p && p->name && strcmp(p->name, "_cons") == 0 && !(p->op && p->op[0]);
}

// The columns [from, to) of "colnames" as the parse context's varlist: the
// plain variables, or a factor-variable list when any element has factor
// terms. 0 or a code.
int columns_to_ctx(parse_ctx* ctx, matrix_stripe* c, int from, int to)
{
    const int n = to - from;
    matrix_stripe* w = stripe_new(kWorkStripe, STRIPE_EST, n > 0 ? n : 1);
    if (!w) return rc_message(RC_NO_MEMORY);
    int rc = n > 0 ? stripe_copy_elements(w, c, from, to, 1) : 0;
    if (!rc) rc = stripe_finalize(w);
    if (rc) return rc;
    ctx->nvars = 0;
    ctx->fv = nullptr;
    if (n == 0) return 0;
    if (w->nfterm == 0 && w->niterm == 0) {
        int has_ops = 0;
        return stripe_varlist_set(w, 0, n, 0, &has_ops);
    }
    fv_varlist* list = nullptr;
    rc = fv_varlist_from_stripe(-1, w, 0, 0, 1, &list, nullptr);
    if (rc) return rc;
    ctx->fv = list;
    ctx->fv_set = 1;
    return 0;
}

}  // namespace

int fv_build_H(int eq, parse_ctx* ctx, int add_cons)
{
    matrix_stripe* c = stripe_find(STRIPE_EST, kColnames);
    if (!c || c->nel == 0) return 0;
    const int ms = g_set.matsize;
    work_areas wa;
    wa.result = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    wa.block = wa.result ? (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms) : nullptr;
    wa.map = wa.block ? (int*)mem_alloc(sizeof(int) * (size_t)ms) : nullptr;
    wa.spare = wa.map ? (int*)mem_alloc(sizeof(int) * (size_t)ms) : nullptr;
    if (!wa.spare) return rc_message(RC_OS_MEMORY);
    for (size_t i = 0; i < (size_t)ms * (size_t)ms; i++) wa.result[i] = 0;

    const int neq = c->neq > 0 ? c->neq : 1;
    const uint8_t saved_weight = ctx->weight_type;
    const int saved_kind = mat_cur_kind;
    int offset = 0, rc = 0;
    for (int e = 0; e < neq && !rc; e++) {
        int from = 0, count = c->nel;
        if (c->neq > 0) {
            from = 0;
            for (int q = 0; q < e; q++) from += c->slots[q].eq->count;
            count = c->slots[e].eq->count;
        }
        if (eq >= 1 && eq <= neq && e != eq - 1) continue;
        const int to = from + count;
        release(ctx);
        const bool own_cons = count > 0 && is_cons(c, to - 1);
        const bool constant = own_cons || add_cons;
        rc = columns_to_ctx(ctx, c, from, own_cons ? to - 1 : to);
        if (rc) break;

        // X'X with the constant first; aweights are taken as iweights here.
        if (ctx->weight_type == WGT_AWEIGHT) ctx->weight_type = WGT_IWEIGHT;
        xpx_opts xo{};
        xo.depvar_mode = XPX_DEPVAR_NORMAL;
        xo.waive_min = 1;
        rc = xpx_compute(ctx, &xo, wa.block);
        ctx->weight_type = saved_weight;
        if (rc == RC_NO_OBS) {
            rc_message(RC_NO_OBS);  // its message hands back 0 under by
            rc = RC_NO_OBS;
        }
        if (rc) break;
        const int k = fv_column_count(ctx);
        const int n = k + (constant ? 1 : 0);
        if (n == 0) continue;
        if (offset + n > ms) {
            rc = rc_message(908);
            break;
        }
        // Constant moved from first to last: new index i reads old index
        // i + 1 for the columns and 0 for the constant.
        for (int i = 0; i < k; i++) wa.map[i] = i + 1;
        if (constant) wa.map[k] = 0;
        std::vector<double> tmp((size_t)n * (size_t)n, 0.0);
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) tmp[(size_t)i * n + j] = wa.block[(size_t)wa.map[i] * ms + wa.map[j]];
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++) wa.block[(size_t)i * ms + j] = tmp[(size_t)i * n + j];

        // Omitted columns (base levels among them) lose their diagonal.
        fv_varlist* list = ctx->fv;
        for (int i = 0; list && i < k && i < list->ncols; i++)
            if (list->cols[i]->omitted) wa.block[(size_t)i * ms + i] = 0;
        // The columns are swept in stripe order, the constant last; the block
        // before the sweep is kept as "L" and the swept one as "H".
        mat_cur_kind = NK_EST_RESULT;
        for (int i = 0; i < k; i++) wa.spare[i] = i;
        wa.spare[k] = -1;
        if (!mat_store("L", MAT_FULL, wa.block, ms, 0, 0, n - 1, n - 1)) rc = RC_NO_MEMORY;
        if (!rc) rc = mat_invsym_sweep(wa.block, 0, n - 1, wa.spare, constant ? k : -1);
        if (!rc && !mat_store("H", MAT_FULL, wa.block, ms, 0, 0, n - 1, n - 1)) rc = RC_NO_MEMORY;
        if (rc == RC_NO_MEMORY) rc = est_clear_all(1);
        if (!rc) rc = est_form_H(wa.block, n);
        mat_cur_kind = saved_kind;
        if (rc) break;
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                wa.result[(size_t)(offset + i) * ms + offset + j] = wa.block[(size_t)i * ms + j];
        offset += n;
    }
    release(ctx);
    // The per-equation "L" and "H" are work; a failure leaves no "H".
    mat_drop_kind(NK_EST_RESULT, "H");
    mat_drop_kind(NK_EST_RESULT, "L");
    if (rc) {
        mat_cur_kind = saved_kind;
        return rc;
    }
    mat_cur_kind = NK_EST_RESULT;
    if (offset > 0) {
        mat_cur_kind = NK_EST_RESULT;
        if (!mat_store("H", MAT_SPARSE, wa.result, ms, 0, 0, offset - 1, offset - 1)) {
            mat_cur_kind = saved_kind;
            return est_clear_all(1);
        }
    }
    mat_cur_kind = saved_kind;
    return g_break.pending;
}
