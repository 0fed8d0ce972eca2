// _huber: reads the scores, curvatures and options, replaces the variance of
// the current regression by the sandwich estimate, rewrites the "regress"
// record and redisplays the coefficient table.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/huber/commands.h"
#include "stats/huber/huber.h"

namespace {

constexpr int kCodeHuber = 12;        // estimation kind of _huber results
constexpr int kEformBytes = 11;       // eform() text: 10 characters and the NUL
constexpr int kNameBytes = 34;        // a variable name and its NUL, with room to spare

// Restores the matrix namespace when a scope ends.
struct kind_scope {
    int saved;
    explicit kind_scope(int kind) : saved(mat_cur_kind) { mat_cur_kind = kind; }
    ~kind_scope() { mat_cur_kind = saved; }
};

// The variable named by an option argument: 0 when the option is absent,
// minus the lookup's code when the name does not resolve.
int option_var(const char* opt, int min, char* name)
{
    name[0] = '\0';
    parse_opt_text(min, opt, &g_tok, &g_parse, name, kNameBytes, 1);
    if (!name[0]) return 0;
    return var_lookup_cur(0, name, 1);
}

// Whether the current results use factor-variable or operator notation. A
// coefficient that the regression dropped for collinearity is named "o."
// before its variable without the user typing any notation: it counts as a
// plain variable, and its zero variance marks it as dropped below.
bool uses_notation(const char* depvar)
{
    if (std::strchr(depvar, '.')) return true;
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    if (!cols) return false;
    if (cols->nfterm > 0 || cols->niterm > 0) return true;
    for (int i = 0; i < cols->nel; i++) {
        const char* op = cols->slots[i].op;
        if (op && op[0] && !(cols->slots[i].el->omitted && std::strcmp(op, "o") == 0)) return true;
    }
    return false;
}

// The coefficient table of the current results at the level in force.
int huber_display(const char* group, const char* depname, const char* eform, int df)
{
    if (group && group[0]) {
        out_msg_class = OUT_TEXT;
        out_print_text("Grouping variable: ");
        out_print_text(group);
        out_newline();
    }
    est_table_top();
    est_table_title_line(df, eform[0] ? eform : "Coef.", depname, "", 0, 0);
    est_table_sep(nullptr);
    matrix_handle h;
    int k = 0;
    {
        kind_scope ks(NK_EST_RESULT);
        if (mat_lookup("_b", &h)) k = h.cols;
    }
    int rc = est_table_body(-1, eform[0] ? 1 : 0, 0, df, k, -1, 1);
    if (rc) return rc;
    return est_table_bottom();
}

}  // namespace

int huber_cmd_huber(int)
{
    res_clear_r();
    est_legacy_clear();
    regress_record* live = est_regress();
    if (!live || uses_notation(live->depvar) || (est_kind_code != EST_CODE_REGRESS && est_kind_code != kCodeHuber))
        return rc_message(RC_NO_ESTIMATES);

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    char eform[kEformBytes] = "";
    parse_opt_text_short(2, "eform", &g_tok, ctx, eform, kEformBytes);
    char group_name[kNameBytes], dep_name[kNameBytes];
    const int group_var = option_var("group", 1, group_name);
    if (group_var < 0) return -group_var;
    const bool have_vars = ctx->varlist_given && ctx->nvars > 0;
    int dep_var = 0;
    if (have_vars) {
        dep_var = option_var("depname", 3, dep_name);
        if (dep_var < 0) return -dep_var;
    }
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (have_vars && ctx->nvars < 2) return rc_message(RC_TOO_FEW_VARS);
    if (have_vars && ctx->nvars > 2) return rc_message(RC_TOO_MANY_VARS);

    regress_record rec = *live;
    if (!have_vars) {
        if (est_kind_code != kCodeHuber) return rc_message(RC_NO_MEMORY);
        return huber_display(group_var ? ds_current->names[group_var - 1] : nullptr, rec.depvar,
                             eform, rec.df_r);
    }
    if (!dep_var) {
        dep_var = var_index_or_error(rec.depvar, 1);
        if (dep_var < 0) return -dep_var;
        std::snprintf(dep_name, sizeof dep_name, "%s", rec.depvar);
    } else {
        std::snprintf(dep_name, sizeof dep_name, "%s", ds_current->names[dep_var - 1]);
    }
    parse_weight_note(ctx, WGT_PWEIGHT);

    // The coefficients: each name of "colnames" read as its variable.
    const int ms = g_set.matsize;
    std::vector<double> V((size_t)ms * ms, 0.0);
    int k = 0;
    {
        kind_scope ks(NK_EST_RESULT);
        matrix_handle hb;
        if (!mat_lookup("_b", &hb) || mat_get_work("VCE", V.data())) return rc_message(RC_NO_ESTIMATES);
        k = hb.cols;
    }
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    if (!cols || k < 1) return rc_message(RC_NO_ESTIMATES);
    std::vector<int32_t> xv((size_t)k, 0);
    int cons = -1;
    for (int j = 0; j < k; j++) {
        char name[STRIPE_NAME_BYTES] = "";
        if (stripe_element_name(j, cols, name)) return rc_message(RC_NO_ESTIMATES);
        if (V[(size_t)j * ms + j] == 0) {
            xv[j] = -1;
        } else if (std::strcmp(name, "_cons") == 0) {
            xv[j] = 0;
            cons = j;
        } else {
            const int v = var_index_or_error(name, 1);
            if (v < 0) return -v;
            xv[j] = v;
        }
    }

    huber_input in{};
    in.ctx = ctx;
    in.weighted = ctx->exp_given && ctx->weight_prog;
    in.fweights = in.weighted && ctx->weight_type == WGT_FWEIGHT;
    in.e_var = ctx->vars[0];
    in.a_var = ctx->vars[1];
    in.dep_var = dep_var;
    in.group_var = group_var;
    in.k = k;
    in.x_var = xv.data();
    in.cons = cons;
    std::vector<double> xsum((size_t)k, 0.0);
    huber_sums sums{};
    if ((rc = huber_sandwich(&in, V.data(), xsum.data(), &sums))) return rc;

    // Post: the variance, the regressor means, the record, e() and the kind.
    std::vector<double> mns((size_t)k, 0.0);
    for (int j = 0; j < k; j++) mns[j] = sums.sum_w > 0 ? xsum[j] / sums.sum_w : 0;
    {
        kind_scope ks(NK_EST_RESULT);
        if (!mat_store("VCE", MAT_PACKED, V.data(), ms, 0, 0, k - 1, k - 1) ||
            !mat_store_full("mns", mns.data(), 1, k))
            return est_clear_all(0);
    }
    rec.mse = 1;
    rec.rss = rec.N - rec.df_t;
    // The weighted sum of the dependent variable over the observations used
    // (set, not added to, so running the command again leaves it as it is).
    rec.sum_y = sums.sum_y;
    if ((rc = est_regress_store(&rec, k))) return est_clear_all(0);
    res_clear_e_scalars_macros();
    if ((rc = est_set_cmd_depname("_huber", dep_name))) return est_clear_all(0);
    est_kind_code = kCodeHuber;
    return huber_display(group_var ? ds_current->names[group_var - 1] : nullptr, dep_name, eform, rec.df_r);
}
