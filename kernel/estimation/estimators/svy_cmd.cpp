// The _svy command: survey means, totals and ratios of the analysis
// variables in every subpopulation, with their design-based variance, left
// in r() and in named user matrices.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/estimators/design.h"
#include "kernel/estimation/estimators/svy.h"
#include "kernel/expr/expr.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const int MAT_NAME_BYTES = 33;  // matrix names: at most 32 characters
const int TYPE_BYTES = 20;      // type(): at most 19 characters
const int MAX_GROUPS = 3;       // mean, total and ratio groups
const int STORAGE_FULL = 1;     // matrix storage codes of the store
const int STORAGE_PACKED = 2;

// The code is handed back so that a caller can print the message and leave in one return
// statement.
int error_text(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}


// A strata or PSU value is usable: a nonempty string or a number below
// system missing.
bool group_value_ok(int var, int64_t obs)
{
    // The type of the variable picks the test, because a string variable has no numeric missing
    // value to compare with. An empty string therefore plays the part of a missing value.
    if (design_is_string_var(var)) {
        char buf[ST_STR_MAX + 2];
        return ds_get_str(obs, ds_current, buf, var)[0] != '\0';
    }
    return ds_get_num(obs, ds_current, var) < MISSING_DOT;
}


// The command's design record.
struct svy_design {
    int32_t list_var = 0;     // temporary 4-byte list of the sample observations
    int32_t weight_var = 0;   // temporary double variable with the evaluated weights
    int32_t strata_var = 0, psu_var = 0, fpc_var = 0, by_var = 0;  // design variables or 0
    uint8_t novariance = 0;   // estimates only
    uint8_t jknife = 0;       // jackknife variance
    uint8_t vsrs = 0;         // SRS variance wanted
    uint8_t srssubpop = 0;    // SRS variance within subpopulations
    int32_t nby = 1;          // number of subpopulations
    char b_name[MAT_NAME_BYTES] = "";         // matrix of estimates
    char variance_name[MAT_NAME_BYTES] = "";  // variance matrix
    // Giving "*" still turns vsrs on, so the SRS variance is computed and can reach r(), while
    // store_matrix makes no matrix for it.
    char vsrs_name[MAT_NAME_BYTES + 1] = "";  // SRS variance matrix, "*" for none
    char obs_name[MAT_NAME_BYTES] = "";       // observation counts
    char npop_name[MAT_NAME_BYTES] = "";      // population size estimates
};

// Reads type() against the groups of the varlist into the options.
int read_groups(const parse_ctx* ctx, const char* type, svy_opts* o)
{
    // First 0 with last -1 marks an empty range, so a loop from first to last does not run and a
    // kind that is not asked for needs no flag of its own.
    o->mean_first = o->total_first = o->ratio_first = 0;
    o->mean_last = o->total_last = o->ratio_last = -1;
    const int nvars = ctx->nvars;
    if (!type[0]) {
        if (ctx->ngroups > 1) return rc_message(198);
        o->mean_first = 0;
        o->mean_last = nvars - 1;
        return 0;
    }
    const int ngroups = ctx->ngroups > 0 ? ctx->ngroups : 1;
    if (ngroups > MAX_GROUPS) return rc_message(198);
    // The words of type(), one per group; words beyond the groups are not read.
    std::vector<std::string> words;
    // The words are split at blanks, and leading or repeated blanks yield no empty word. The [0]
    // taken from each word below relies on that.
    for (const char* p = type; *p;) {
        while (*p == ' ') p++;
        const char* q = p;
        while (*q && *q != ' ') q++;
        if (q > p) words.emplace_back(p, (size_t)(q - p));
        p = q;
    }
    // Group g spans the list positions group_end[g] .. group_end[g + 1] - 1.
    int sizes = 0;
    for (int g = 0; g < ngroups; g++) {
        // Without groups the whole varlist counts as one group, from position 0 to nvars.
        const int start = ctx->ngroups > 0 ? ctx->group_end[g] : 0;
        const int end = ctx->ngroups > 0 ? ctx->group_end[g + 1] : nvars;
        if ((size_t)g >= words.size()) return rc_message(198);
        // The first letter alone decides the kind, so "m" and "mean" are the same. The letter is
        // case-sensitive.
        const char c = words[(size_t)g][0];
        int *first, *last;
        if (c == 'm') first = &o->mean_first, last = &o->mean_last;
        else if (c == 't') first = &o->total_first, last = &o->total_last;
        else if (c == 'r') first = &o->ratio_first, last = &o->ratio_last;
        else return rc_message(198);
        *first = start;
        *last = end - 1;
    }
    // A kind named twice overwrites its earlier range, and the sizes then no longer add up to
    // nvars. With groups of 2 and 3 variables and type(mean mean), the mean range ends as 2..4,
    // sizes is 3 against 5 variables, and the result is 198.
    if (o->mean_last >= o->mean_first) sizes += o->mean_last - o->mean_first + 1;
    if (o->total_last >= o->total_first) sizes += o->total_last - o->total_first + 1;
    // Ratio variables are taken in pairs, numerator then denominator, so an odd count is refused.
    const int nratio = o->ratio_last >= o->ratio_first ? o->ratio_last - o->ratio_first + 1 : 0;
    sizes += nratio;
    if (sizes != nvars || nratio % 2 != 0) return rc_message(198);
    return 0;
}

// The sample of the current range: observation numbers in listing order.
int mark_sample(svy_design* d, const std::vector<int32_t>& vars, std::vector<int64_t>* obs)
{
    parse_ctx* ctx = &g_parse;
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    const int wtype = weighted ? ctx->weight_type : 0;
    // The flag covers just the two var_add calls and is cleared before rc is tested, so a failed
    // add does not leave it set.
    var_unchecked = 1;
    int rc = var_add("_delete", ST_LONG);
    // The variable just added is the last one, so the current variable count is its index.
    if (!rc) d->list_var = ds_nvars();
    if (!rc && weighted) {
        rc = var_add("_delete", ST_DOUBLE);
        if (!rc) d->weight_var = ds_nvars();
    }
    var_unchecked = 0;
    if (rc) return rc;
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    // Bounds that are unset or outside the data are pulled in to 1..ds_nobs().
    const int64_t last = ctx->last_obs < 1 || ctx->last_obs > ds_nobs() ? ds_nobs() : ctx->last_obs;
    int32_t n = 0;
    for (int64_t o = first; o <= last; o++) {
        if ((rc = poll_step())) return rc;
        if (!parse_obs_if_ok(o)) continue;
        double w = 1;
        if (weighted) {
            w = expr_eval(ctx, ctx->weight_prog, o);
            if (d->jknife) {
                // Written as a negated range test so that a NaN fails it as well as values below 0
                // or above 1. One bad weight ends the command instead of dropping the observation.
                if (!(w >= 0 && w <= 1))
                    return error_text("invalid jackknife weight detected\n", 459);
            } else {
                // Zero weights stay in the sample.
                const int rule = wgt_rule(w, wtype);
                // A positive rule is a return code and stops the command, whereas a missing weight
                // just leaves the observation out.
                if (rule > 0) return rc_message(rule);
                if (rule == WGT_RULE_MISSING) continue;
            }
        }
        if (d->strata_var && !group_value_ok(d->strata_var, o)) continue;
        if (d->psu_var && !group_value_ok(d->psu_var, o)) continue;
        if (d->fpc_var && is_missing(ds_get_num(o, ds_current, d->fpc_var))) continue;
        if (d->by_var) {
            const double b = ds_get_num(o, ds_current, d->by_var);
            if (is_missing(b)) continue;
            // Subpopulation codes are the whole numbers 0..nby, and 0 keeps the observation in the
            // sample without putting it in a subpopulation. With nby(3), 0 and 3 pass while 2.5
            // and 4 give 198. The test comes before the one on the analysis variables, so a bad
            // code is reported even where one of those is missing.
            if (b < 0 || b != std::floor(b) || b > d->nby) return rc_message(198);
        }
        bool in = true;
        // Casewise deletion: one missing analysis variable removes the observation from every
        // estimate, so all of them share the same rows.
        for (size_t v = 0; v < vars.size() && in; v++)
            in = !is_missing(ds_get_num(o, ds_current, vars[v]));
        if (!in) continue;
        n++;
        // The list is dense: its row n holds the number of the nth sample observation. The weight
        // is stored at observation o itself, so sorting the list later leaves the weights in
        // place.
        ds_put_long(ds_current, n, d->list_var, (int32_t)o);
        if (weighted) ds_put_num(w, o, ds_current, d->weight_var);
        obs->push_back(o);
    }
    return 0;
}

// Sorts the list by strata and PSU (skipped when the data are so sorted).
int sort_list(const svy_design* d, std::vector<int64_t>& obs)
{
    // Room for two keys and the closing 0. Strata come first, so that the rows of a PSU are
    // adjacent within their stratum. The numbering in est_cmd_svy and the variance passes find
    // groups by comparing neighbouring rows, and an unsorted list would split one PSU into several
    // units.
    int keys[3];
    int nk = 0;
    if (d->strata_var) keys[nk++] = d->strata_var;
    if (d->psu_var) keys[nk++] = d->psu_var;
    keys[nk] = 0;
    if (nk == 0) return 0;
    const int64_t n = (int64_t)obs.size();
    int rc = sort_obs_by(d->list_var, keys, n, 1);
    if (rc) return rc;
    // The sort works on the list variable, so the vector is reloaded from it. Data rows count from
    // 1, the vector from 0.
    for (int64_t r = 0; r < n; r++) obs[(size_t)r] = ds_get_long_cur(r + 1, d->list_var);
    return 0;
}

// Matrices made by this command, dropped again when a later one fails.
struct made_list {
    std::vector<std::string> names;
    // Returns 1 if a break is pending, otherwise 950, and forgets the names so that a second call
    // drops nothing.
    int fail()
    {
        for (const std::string& n : names) mat_drop(n.c_str());
        names.clear();
        return g_break.pending ? 1 : 950;
    }
};

// Takes a dense row-major array. An empty name or "*" counts as success without a matrix, so
// callers need not test for it.
int store_matrix(made_list& made, const char* name, int rows, int cols, const double* a,
                 bool symmetric)
{
    if (!name[0] || std::strcmp(name, "*") == 0) return 0;
    matrix_handle h;
    if (mat_post_default_names(&h, name, symmetric ? STORAGE_PACKED : STORAGE_FULL, rows, cols))
        return made.fail();
    // The name is recorded after the matrix exists, so fail() drops nothing that this run did not
    // create.
    made.names.push_back(name);
    // A symmetric matrix is filled from its upper triangle, column i onwards. For 2 by 2 these are
    // the entries 0, 1 and 3 of the array.
    for (int i = 0; i < rows; i++)
        for (int j = symmetric ? i : 0; j < cols; j++) mat_put(&h, i, j, a[(size_t)i * cols + j]);
    return 0;
}

void post_scalar(int slot, const char* name, double value)
{
    res_set_r_scalar(value, name, RES_VISIBLE);
    res_legacy[slot] = value;
}

}  // namespace

int est_cmd_svy(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    // These fields tell the parser what the command accepts, so they are set before
    // parse_command_line runs.
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    std::vector<int32_t> vars(ctx->vars, ctx->vars + ctx->nvars);

    svy_design d;
    // v is reset before each option, and it is copied only if the option was found, so an absent
    // option leaves its variable at 0.
    int32_t v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "strata", 3, &v, 1)) d.strata_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "psu", 3, &v, 1)) d.psu_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "fpc", 3, &v, 1)) d.fpc_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "by", 2, &v, 1)) d.by_var = v;
    d.novariance = (uint8_t)(parse_opt_flag(&g_tok, ctx, "novariance", 5, 0) == 1);
    d.jknife = (uint8_t)(parse_opt_flag(&g_tok, ctx, "jknife", 6, 0) == 1);
    d.nby = parse_opt_int(&g_tok, ctx, "nby", 3, 1);
    char type[TYPE_BYTES] = "";
    parse_opt_text(1, "type", &g_tok, ctx, type, TYPE_BYTES, TYPE_BYTES);
    parse_opt_text_short(1, "b", &g_tok, ctx, d.b_name, MAT_NAME_BYTES);
    parse_opt_text_short(1, "variance", &g_tok, ctx, d.variance_name, MAT_NAME_BYTES);
    parse_opt_text_short(4, "vsrs", &g_tok, ctx, d.vsrs_name, MAT_NAME_BYTES);
    d.vsrs = d.vsrs_name[0] != '\0';
    // With one subpopulation these options are not read and their names stay empty. Since
    // parse_opts_unused checks what is left over, each option must be read before that call.
    if (d.nby > 1) {
        parse_opt_text_short(3, "obs", &g_tok, ctx, d.obs_name, MAT_NAME_BYTES);
        parse_opt_text_short(4, "npop", &g_tok, ctx, d.npop_name, MAT_NAME_BYTES);
    }
    if (d.by_var && d.vsrs)
        d.srssubpop = (uint8_t)(parse_opt_flag(&g_tok, ctx, "srssubpop", 3, 0) == 1);

    if (d.jknife && d.novariance)
        return error_text("options jknife and novariance may not be combined\n", 198);
    if (d.jknife && d.srssubpop)
        return error_text("options jknife and srssubpop may not be combined\n", 198);
    if (d.jknife && d.nby > 1) return error_text("only nby(1) is allowed with option jknife\n", 198);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!type[0] && ctx->ngroups > 1) return rc_message(198);
    // More than one subpopulation needs a by() variable to tell them apart. The reverse is
    // allowed: by() with nby(1) estimates for code 1 alone and keeps code 0 in the sample.
    if (!d.by_var && d.nby != 1) return rc_message(198);
    if (d.by_var && d.nby < 1) return rc_message(198);
    const char* names[5] = {d.b_name, d.variance_name, d.vsrs_name, d.obs_name, d.npop_name};
    // Names are checked before any computing, so a bad one is reported before the data are read.
    for (const char* n : names)
        if (n[0] && std::strcmp(n, "*") != 0 && (rc = mat_name_check(n, nullptr))) return rc;
    parse_weight_note(ctx, WGT_PWEIGHT);

    svy_opts o{};
    o.nby = d.nby;
    o.novariance = d.novariance;
    o.jknife = d.jknife;
    o.vsrs = d.vsrs;
    o.srssubpop = d.srssubpop;
    if ((rc = read_groups(ctx, type, &o))) return rc;
    if (d.jknife && o.mean_last < o.mean_first)
        return error_text("option jknife is allowed only with type(mean)\n", 198);

    // Earlier results in r() survive the syntax errors above, because clearing waits until those
    // checks have passed.
    res_clear_r_all();
    // The product is taken in 64 bits so that it cannot overflow. Ratio denominators count here
    // although they are left out of the result: 5 variables with nby(100) need a matsize of 500.
    if (d.nby > g_set.matsize || (int64_t)ctx->nvars * d.nby > g_set.matsize)
        return rc_message(908);

    std::vector<int64_t> obs;
    try {
        rc = mark_sample(&d, vars, &obs);
    } catch (...) {
        return rc_message(909);
    }
    if (rc) return rc;
    // An empty sample is not an error: N is posted as 0, no matrix is made and the return code is
    // 0.
    if (obs.empty()) {
        out_msg_class = OUT_TEXT;
        out_print_text("no observations\n");
        post_scalar(1, "N", 0);
        return 0;
    }
    if ((rc = sort_list(&d, obs))) return rc;

    // The rows in design order.
    const size_t n = obs.size(), nv = vars.size();
    std::vector<double> x, w, fpc;
    std::vector<int32_t> sub, stratum, psu;
    try {
        x.resize(n * nv);
        if (d.weight_var) w.resize(n);
        if (d.fpc_var) fpc.resize(n);
        if (d.by_var) sub.resize(n);
        if (d.strata_var) stratum.resize(n);
        if (d.psu_var) psu.resize(n);
    } catch (...) {
        return rc_message(909);
    }
    // Strata and PSUs become running numbers from 0, which serves string and numeric variables
    // alike. A PSU value that ends one stratum and begins the next keeps its number, so the
    // estimator also has to look for a change of stratum.
    design_group_slot st, ps;
    int32_t st_no = 0, ps_no = 0;
    for (size_t r = 0; r < n; r++) {
        const int64_t ob = obs[r];
        for (size_t j = 0; j < nv; j++) x[r * nv + j] = ds_get_num(ob, ds_current, vars[j]);
        if (d.weight_var) w[r] = ds_get_num(ob, ds_current, d.weight_var);
        if (d.fpc_var) fpc[r] = ds_get_num(ob, ds_current, d.fpc_var);
        // The cast is exact, since mark_sample let through whole numbers from 0 to nby only.
        if (d.by_var) sub[r] = (int32_t)ds_get_num(ob, ds_current, d.by_var);
        if (d.strata_var) {
            if (r == 0) st.init(d.strata_var, ob);
            else if (st.changed(ob)) st_no++;
            stratum[r] = st_no;
        }
        if (d.psu_var) {
            if (r == 0) ps.init(d.psu_var, ob);
            else if (ps.changed(ob)) ps_no++;
            psu[r] = ps_no;
        }
    }
    // The struct borrows the vectors' storage, so they must outlive svy_estimate. A null pointer
    // means that part of the design is absent.
    svy_rows rows{};
    rows.n_rows = (int64_t)n;
    rows.nvars = (int)nv;
    rows.x = x.data();
    rows.w = d.weight_var ? w.data() : nullptr;
    rows.sub = d.by_var ? sub.data() : nullptr;
    rows.stratum = d.strata_var ? stratum.data() : nullptr;
    rows.psu = d.psu_var ? psu.data() : nullptr;
    rows.fpc = d.fpc_var ? fpc.data() : nullptr;

    svy_out out;
    if ((rc = svy_estimate(&rows, &o, &out))) return rc;

    // r() and the legacy slots 1 to 11.
    post_scalar(1, "N", (double)n);
    post_scalar(2, "N_strata", out.n_strata);
    post_scalar(3, "N_psu", out.n_psu);
    post_scalar(4, "N_pop", out.n_pop);
    if (d.by_var) {
        post_scalar(5, "N_by", d.nby);
        // n_sub and w_sub describe subpopulation 1, so they are posted only when it is the sole
        // one.
        if (d.nby == 1) {
            post_scalar(6, "N_sub", out.n_sub);
            post_scalar(7, "N_subpop", out.w_sub);
        }
    }
    if (out.dim == 1) {
        post_scalar(8, "estimate", out.b[0]);
        post_scalar(9, "Var", out.v[0]);
        if (d.vsrs) post_scalar(10, "Var_srs", out.v_srs[0]);
    }
    post_scalar(11, "errcode", out.errcode);

    // From here each failure goes through made.fail(), which also removes the matrices stored
    // before it.
    made_list made;
    const int dim = out.dim;
    if ((rc = store_matrix(made, d.b_name, 1, dim, out.b.data(), false))) return rc;
    if ((rc = store_matrix(made, d.variance_name, dim, dim, out.v.data(), true))) return rc;
    if (d.vsrs && (rc = store_matrix(made, d.vsrs_name, dim, dim, out.v_srs.data(), true)))
        return rc;
    if (d.nby > 1) {
        if ((rc = store_matrix(made, d.obs_name, 1, dim, out.n_of.data(), false))) return rc;
        if ((rc = store_matrix(made, d.npop_name, 1, dim, out.w_of.data(), false))) return rc;
    }
    // A break that arrived during the last steps becomes the return code.
    return g_break.pending;
}
