// The accumulation subcommands of matrix: accum (X'X through the
// cross-product engine), vecaccum (y'X), glsaccum (the sum over groups of
// X_g' W_g X_g) and opaccum (the sum over groups of X_g' e_g e_g' X_g), with
// the row and column names of their results.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Runs four matrix subcommands that reduce the marked observations to cross-product matrices. They
// share one path: accum_open reads the result name, "=" and the command line, the options are
// read, the sums are formed, and the result is stored under a scratch name, labelled, and moved to
// the requested name by mat_replace. accum and the factor-variable case of vecaccum hand the
// summing to the cross-product engine, while the other cases loop over observations here. The
// grouped subcommands rely on sorted data and on the last group value kept by mat_same_group.
// Labels are built from g_parse, the context that the entry functions pass down.
enum {
    
    OPT_TEXT_BYTES = 34,    // an option's text argument (at most 33 bytes)
    LABEL_BYTES = 256,      // one row or column label
    GROUP_TEXT_BYTES = 248, // a string group value
    GLSMAT_STR_MAX = 32,    // widest string variable glsmat() may name
    SLOT_N = 1,             // legacy result slot of the observation count
    SLOT_SUM_W = 2          // legacy result slot of the sum of weights
};

// Scratch names that hold results while they are stored and labelled; the requested name is passed
// to mat_replace after those steps have succeeded.
const char kMat1[] = "<mat1>";
const char kMat2[] = "<mat2>";

// The weight kind of the context (WGT_*), 0 without weights.
int weight_kind(const parse_ctx* ctx)
{
    // A weight counts when both its expression and its compiled program are present; an unset
    // weight_type falls back to weight_type_base.
    if (!ctx->exp_given || !ctx->weight_prog) return WGT_NONE;
    return ctx->weight_type ? ctx->weight_type : ctx->weight_type_base;
}

bool has_columns(const parse_ctx* ctx)
{
    // ctx->fv may exist before its terms are expanded; until the state is FV_STATE_COLUMNS the
    // plain variable list is what counts.
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
}

int column_count(const parse_ctx* ctx)
{
    // The answer can change during a command: one factor variable is 1 in nvars but may become
    // several columns once expanded, so take the count after expansion.
    return has_columns(ctx) ? ctx->fv->ncols : ctx->nvars;
}

int accum_poll()
{
    // Returns nonzero once Break is pending. The subcommands also end with this call, so a Break
    // can be returned after the result matrix has been put in place.
    poll_step();
    return g_break.pending;
}

// Clears r() and sets the legacy result slots to missing.
void accum_clear_r()
{
    res_clear_r();
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = MISSING_DOT;
}

// Common opening of the four subcommands: the result name (name rule and
// reserved words), "=", a poll, and the parse of the rest of the line while
// the namespace is the estimation internals. An empty varlist stays empty.
int accum_open(tok_state* ts, parse_ctx* ctx, char* name, bool factor_vars, bool weights)
{
    int rc = mat_parse_name(ts, name, nullptr);
    if (!rc) rc = name_check_reserved(name);
    if (rc) return rc;
    if (std::strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    gui_poll();
    if (g_break.pending) return g_break.pending;
    ctx->varlist_elem = ELEM_OPTIONAL;
    {
        // Looks one token ahead to tell an empty varlist from a given one, then rewinds. With
        // nothing listed the varlist element is refused for this parse.
        tok_state look;
        tok_save(ts, &look);
        char first[TOK_MAX + 1];
        std::snprintf(first, sizeof first, "%s", tok_next(ts, PARSE_SEP_WILD));
        if (parse_is_list_end(first)) ctx->varlist_elem = ELEM_REFUSED;
        tok_restore(ts, &look);
    }
    ctx->fv_elem = factor_vars ? 1 : ELEM_REFUSED;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->weight_elem = weights ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    ctx->options_elem = ELEM_OPTIONAL;
    // The kind is switched for the parse alone and set back before rc is returned, so a parse
    // error does not leave the wrong namespace selected.
    mat_cur_kind = NK_EST_RESULT;
    rc = parse_command_line(ctx, ts);
    mat_cur_kind = NK_MATRIX;
    return rc;
}

// An option naming one existing variable (unique abbreviations allowed):
// 0 with *var (0 when the option is absent), or the lookup's code.
int accum_read_var_option(tok_state* ts, parse_ctx* ctx, const char* opt, int min, int* var)
{
    *var = 0;
    char text[OPT_TEXT_BYTES];
    parse_opt_text_short(min, opt, ts, ctx, text, sizeof text);
    // parse_opt_last describes the latest option read, so it has to be tested before another
    // option is parsed.
    if (parse_opt_last == 0) return 0;
    const char* p = text;
    while (*p == ' ') p++;
    std::string word(p);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    // Outer blanks are dropped but an inner one is an error: " id " is read as id, while "a b"
    // gives 198.
    if (word.empty() || word.find(' ') != std::string::npos) {
        out_msg_class = OUT_ERROR;
        out_printf("option %s() incorrectly specified\n", opt);
        return RC_SYNTAX;
    }
    // Set before the lookup so that its own messages appear as errors.
    out_msg_class = OUT_ERROR;
    const int v = var_lookup_cur(0, word.c_str(), 1);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// The names of one side of a scratch matrix: the varlist's columns from first
// on (factor-variable columns with their base and omitted marks, operated
// variables in operator form), then "_cons" with the constant. 950 on failure.
int accum_stripe(const char* scratch, int side, int constant, int first)
{
    // Reads g_parse rather than taking a context, so a caller must have parsed into g_parse for
    // the labels to match its columns.
    parse_ctx* ctx = &g_parse;
    std::vector<std::string> terms;
    char buf[LABEL_BYTES];
    const int k = column_count(ctx);
    // vecaccum passes first = 1 for its columns because entry 0 is y, which names the row instead.
    // With y x1 x2 and a constant the labels are x1, x2, _cons.
    for (int j = first; j < k; j++) {
        if (has_columns(ctx)) {
            if (fv_column_text(j, ctx->fv, buf, sizeof buf, 1)) return rc_message(RC_NO_MEMORY);
            terms.push_back(buf);
        } else {
            terms.push_back(tsop_var_name(j));
        }
    }
    if (constant) terms.push_back("_cons");
    const std::string q = std::string("m") + scratch;
    const int rc = mat_side_write(q.c_str(), side, std::vector<std::string>(terms.size()), terms);
    return rc ? rc_message(RC_NO_MEMORY) : 0;
}

// Plain varlists leave the factor-variable layer; operated variables become
// readable work variables.
int prepare_varlist(parse_ctx* ctx)
{
    int rc = 0;
    // A varlist without factor variables is finished first; the revar step then runs for both
    // kinds, unless finishing failed.
    if (ctx->fv && !fv_varlist_has_fv(ctx)) rc = fv_varlist_finish(ctx);
    if (!rc) rc = fv_varlist_revar(ctx);
    return rc;
}

bool varlist_empty(const parse_ctx* ctx)
{
    // With a factor-variable layer present its terms decide, not nvars.
    if (ctx->fv) return ctx->fv->nterms == 0;
    return ctx->nvars == 0;
}

// Options of accum with their defaults; read_accum_options fills it and run_accum turns it into
// engine options.
struct accum_request {
    int constant = 1;       // the constant is the last row and column
    int deviations = 0;     // about the means
    int oldbuildraw = 0;    // the engine's plain path
    int absorb = 0;         // the absorbed variable, 0 none
    char means[OPT_TEXT_BYTES] = {};  // the means vector's name, empty none
};

int read_accum_options(tok_state* ts, parse_ctx* ctx, accum_request* r)
{
    // The last argument is the value used when the option is absent, so the constant is on and the
    // deviations are off by default.
    r->constant = parse_opt_flag(ts, ctx, "constant", 1, 1);
    r->deviations = parse_opt_flag(ts, ctx, "deviations", 1, 0);
    parse_opt_text_short(1, "means", ts, ctx, r->means, sizeof r->means);
    if (parse_opt_last > 0) {
        char* p = r->means;
        while (*p == ' ') p++;
        // The text shifts within its own buffer, so the regions overlap and memmove is needed; the
        // extra byte carries the terminator.
        std::memmove(r->means, p, std::strlen(p) + 1);
        size_t n = std::strlen(r->means);
        while (n > 0 && r->means[n - 1] == ' ') r->means[--n] = '\0';
        // Whatever code the name check gives, a bad means() name ends as 198, before data is read.
        if (mat_name_check(r->means, nullptr)) return RC_SYNTAX;
    }
    r->oldbuildraw = parse_opt_flag(ts, ctx, "oldbuildraw", 11, 0);
    int rc = accum_read_var_option(ts, ctx, "absorb", 3, &r->absorb);
    if (rc) return rc;
    // Comes after the known options have been read, so that what remains can be reported as
    // unused.
    return parse_opts_unused(ts, ctx);
}

// Stores the accumulated work area as "<mat1>" (k x k packed, the constant
// last) and the means as "<mat2>". 0 or 950.
int store_accum(const double* work, int kv, int constant, bool means)
{
    const int ms = g_set.matsize;
    const int k = kv + constant;
    std::vector<double> out((size_t)k * (size_t)k);
    // The work area keeps the constant at index 0 and the variables from 1, while the result wants
    // it last. With two variables and a constant, result positions 0, 1, 2 come from work
    // positions 1, 2, 0.
    auto src = [&](int i) { return i < kv ? i + 1 : 0; };  // the constant from index 0
    // The two strides differ: work has rows of matsize entries, out has rows of k.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) out[(size_t)i * k + j] = work[(int64_t)src(i) * ms + src(j)];
    mat_cur_kind = NK_MATRIX;
    if (!mat_store(kMat1, MAT_PACKED, out.data(), k, 0, 0, k - 1, k - 1)) return RC_NO_MEMORY;
    if (!means) return 0;
    const double n = work[0];
    std::vector<double> mu((size_t)k);
    // Row 0 of work holds the column sums and work[0] the count, so the constant's mean is n / n =
    // 1. With n = 0 the means are set to 0 instead of dividing.
    for (int j = 0; j < k; j++) mu[(size_t)j] = n != 0 ? work[src(j)] / n : 0;
    if (!mat_store(kMat2, MAT_FULL, mu.data(), k, 0, 0, 0, k - 1)) return RC_NO_MEMORY;
    return 0;
}

// Forms X'X, and the means when asked for, through xpx_compute. Results pass through the scratch
// matrices, and r() is cleared only after the matrices are stored, so earlier errors here do not
// reach that clearing.
int run_accum(tok_state* ts, parse_ctx* ctx)
{
    char name[MAT_NAME_MAX + 1];
    int rc = accum_open(ts, ctx, name, true, true);
    if (rc) return rc;
    accum_request r;
    rc = read_accum_options(ts, ctx, &r);
    if (rc) return rc;
    if (ctx->exp_given) parse_weight_note(ctx, WGT_AWEIGHT);
    // A constant alone is a valid request and gives a 1 x 1 matrix; neither variables nor constant
    // leaves nothing to accumulate.
    if (varlist_empty(ctx) && !r.constant) return rc_message(RC_SYNTAX);
    rc = prepare_varlist(ctx);
    if (rc) return rc;

    const int ms = g_set.matsize;
    // A full matsize x matsize square, because the area is addressed with matsize as its row
    // stride whatever the number of columns.
    double* work = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!work) return rc_message(RC_OS_MEMORY);
    xpx_opts opts = {};
    opts.deviations = (uint8_t)r.deviations;
    opts.plain_values = 1;
    opts.plain_path = (uint8_t)r.oldbuildraw;
    opts.depvar_mode = XPX_DEPVAR_NORMAL;
    opts.group_var = r.absorb;
    rc = xpx_compute(ctx, &opts, work);
    // An empty sample is an error only about the means; otherwise the code is dropped and storing
    // goes on.
    if (rc == RC_NO_OBS) {
        if (r.deviations) {
            rc_message(RC_NO_OBS);
        } else {
            rc = 0;  // stored with r(N) = 0
        }
    }
    // Counted after the engine has run, because column_count switches from nvars to ncols once the
    // factor-variable layer holds columns.
    const int kv = column_count(ctx);
    if (!rc && kv + r.constant == 0) rc = rc_message(RC_SYNTAX);
    if (!rc) rc = store_accum(work, kv, r.constant, r.means[0] != 0);
    // store_accum returns 950 without printing, so its message is issued here.
    if (rc == RC_NO_MEMORY) rc_message(RC_NO_MEMORY);
    // The count must be read before the work area is freed.
    const double n = work[0];
    mem_free(work);
    if (rc) return rc;

    accum_clear_r();
    res_set_r_scalar(n, "N", -1);
    res_legacy[SLOT_N] = n;
    rc = accum_stripe(kMat1, MAT_ROWS, r.constant, 0);
    if (!rc) rc = accum_stripe(kMat1, MAT_COLS, r.constant, 0);
    if (!rc && r.means[0]) {
        rc = accum_stripe(kMat2, MAT_COLS, r.constant, 0);
        // The means form a single row, so its row side takes just one name, "_cons".
        if (!rc && mat_side_write("m<mat2>", MAT_ROWS, {""}, {"_cons"}))
            rc = rc_message(RC_NO_MEMORY);
    }
    if (rc) return rc;
    mat_replace(name, kMat1);
    if (r.means[0]) mat_replace(r.means, kMat2);
    // ngroups is read back from opts, which was passed to the engine by address.
    if (r.absorb) res_set_r_scalar((double)opts.ngroups, "k_absorb", -1);
    return accum_poll();
}

// y'X by a loop over the range: acc receives h - 1 + constant sums; *n the
// count, *sumw the sum of weights. Return code (Break).
int vecaccum_loop(parse_ctx* ctx, int h, int constant, double* acc, double* n, double* sumw)
{
    const int wkind = weight_kind(ctx);
    // Weights apply only when the command has them and sample marking has produced a weight
    // variable.
    const bool weighted = wkind != WGT_NONE && res_sample_weight > 0;
    dataset* ds = ds_current;
    std::vector<double> x((size_t)h);
    double count = 0, sw = 0;
    for (int j = 0; j < h - 1 + constant; j++) acc[j] = 0;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        const int rc = accum_poll();
        if (rc) return rc;
        // A zero marker takes the observation out of the count, the weight sum and the products
        // alike.
        if (ds_get_num(o, ds, res_sample_marker) == 0) continue;
        for (int j = 0; j < h; j++)
            x[(size_t)j] = has_columns(ctx) ? fv_column_value(j, ctx->fv, o)
                                            : ds_get_num(o, ds, ctx->vars[j]);
        double y = x[0];
        count += 1;
        // Weighting y once weights every product below, including the constant's sum, so x must
        // not be weighted as well.
        if (weighted) {
            const double w = ds_get_num(o, ds, res_sample_weight);
            y *= w;
            sw += w;
        }
        for (int j = 1; j < h; j++) acc[j - 1] += y * x[(size_t)j];
        // The constant's entry follows the h - 1 products: for y x1 x2, h is 3 and the sum of y
        // goes to acc[2].
        if (constant) acc[h - 1] += y;
    }
    *n = count;
    *sumw = weighted ? sw : count;
    if (weighted) {
        // Analytic weights are rescaled to average 1. Weights 1 and 3 have sum 4 over 2
        // observations, so dividing by 2 makes them act as 0.5 and 1.5. N stays the count here,
        // while for other weight types it becomes the sum of weights.
        if (wkind == WGT_AWEIGHT) {
            if (sw > 0)
                for (int j = 0; j < h - 1 + constant; j++) acc[j] /= sw / count;
        } else {
            *n = sw;
        }
    }
    return 0;
}

// The raw sum of the weights over the marked sample.
double sample_weight_sum(const parse_ctx* ctx)
{
    double s = 0;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++)
        if (ds_get_num(o, ds_current, res_sample_marker) != 0)
            s += ds_get_num(o, ds_current, res_sample_weight);
    return s;
}

// Forms the row vector y'X, where y is the first variable and X the rest. Plain varlists, and
// oldbuildraw, use vecaccum_loop; expanded factor variables otherwise go to xpx_accum. Marking
// must precede expansion, which takes the marker variable as input.
int run_vecaccum(tok_state* ts, parse_ctx* ctx)
{
    char name[MAT_NAME_MAX + 1];
    int rc = accum_open(ts, ctx, name, true, true);
    if (rc) return rc;
    const int constant = parse_opt_flag(ts, ctx, "constant", 1, 1);
    const int oldbuildraw = parse_opt_flag(ts, ctx, "oldbuildraw", 11, 0);
    rc = parse_opts_unused(ts, ctx);
    if (rc) return rc;
    if (ctx->exp_given) parse_weight_note(ctx, WGT_AWEIGHT);
    if (varlist_empty(ctx)) return rc_message(RC_SYNTAX);
    if (ctx->nvars > g_set.matsize) return rc_message(RC_MATSIZE);
    // Asked before prepare_varlist, which can finish the factor-variable layer; the dependent
    // variable must be checked while the terms are as typed.
    const bool factors = ctx->fv && fv_varlist_has_fv(ctx);
    if (factors && (rc = fv_check_depvar(1, ctx->fv, nullptr, 0))) return rc;
    rc = prepare_varlist(ctx);
    if (rc) return rc;
    accum_clear_r();
    // Lets marking accept an empty sample. The flag is global, so it is put back before rc is
    // tested and an early return cannot leave it changed.
    const uint8_t saved_allow = sample_allow_empty;
    sample_allow_empty = 1;
    workvar_status = 0;
    rc = res_mark_sample(ctx, 0, 0, 0, 0, 0);
    sample_allow_empty = saved_allow;
    if (rc) return rc;
    const bool weighted = weight_kind(ctx) != WGT_NONE;
    if (ctx->fv) {
        rc = fv_varlist_expand(ctx, res_sample_marker, weighted ? res_sample_weight : 0, 0);
        if (rc) return rc;
    }
    const int h = column_count(ctx);
    // Checked a second time because expansion can raise the count: a varlist that passed on nvars
    // may have far more columns.
    if (h > g_set.matsize) return rc_message(RC_MATSIZE);
    // One column per variable after y, plus the constant. y alone without a constant gives 1 - 1 +
    // 0 = 0 and is refused.
    const int width = h - 1 + constant;
    if (width <= 0) return rc_message(RC_SYNTAX);
    // Holds at least matsize entries; width is at most h, so the result fits.
    double* acc = (double*)mem_alloc(sizeof(double) * (size_t)(h > g_set.matsize ? h : g_set.matsize));
    if (!acc) return rc_message(RC_OS_MEMORY);
    double n = 0, sumw = 0;
    if (!has_columns(ctx) || oldbuildraw) {
        rc = vecaccum_loop(ctx, h, constant, acc, &n, &sumw);
    } else {
        xpx_opts opts = {};
        opts.constant = (uint8_t)constant;
        opts.plain_values = 1;
        opts.depvar_mode = XPX_DEPVAR_NORMAL;
        opts.marker_var = res_sample_marker;
        rc = xpx_accum(&opts, ctx, acc);
        const bool aweights = weight_kind(ctx) == WGT_AWEIGHT;
        // With analytic weights N is the number of observations, not a sum of weights, which
        // agrees with vecaccum_loop.
        n = aweights ? (double)ctx->sample_count : opts.sum_w;
        // For analytic weights the raw sum is taken again from the data; without weights sum_w
        // equals N.
        sumw = !weighted ? n : aweights ? sample_weight_sum(ctx) : opts.sum_w;
    }
    if (!rc) {
        mat_cur_kind = NK_MATRIX;
        if (!mat_store(kMat1, MAT_FULL, acc, width, 0, 0, 0, width - 1)) rc = rc_message(RC_NO_MEMORY);
    }
    // Freed before rc is tested, so a Break from the loop or a failed store does not leak the
    // buffer.
    mem_free(acc);
    if (rc) return rc;
    res_set_r_scalar(n, "N", -1);
    res_set_r_scalar(sumw, "sum_w", -1);
    res_legacy[SLOT_N] = n;
    res_legacy[SLOT_SUM_W] = sumw;
    char first[LABEL_BYTES];
    if (has_columns(ctx)) fv_column_text(0, ctx->fv, first, sizeof first, 1);
    else std::snprintf(first, sizeof first, "%s", tsop_var_name(0));
    // The single row is named after y, column 0, which the column labels skip.
    if (mat_side_write("m<mat1>", MAT_ROWS, {""}, {first})) return rc_message(RC_NO_MEMORY);
    rc = accum_stripe(kMat1, MAT_COLS, constant, 1);
    if (rc) return rc;
    mat_replace(name, kMat1);
    return accum_poll();
}

// ---- glsaccum and opaccum ----

// The last group value seen by mat_same_group.
struct same_group_state {
    double num = MISSING_DOT;            // numeric group variables
    char text[GROUP_TEXT_BYTES + 1] = {};  // string group variables
};
// Shared by all callers of mat_same_group, so a new pass over the data must start with
// mat_same_group_reset.
same_group_state g_same_group;

bool is_string_var(int var)
{
    // Variable numbers are 1-based while types is 0-based; codes 1 to ST_STR_MAX are strings.
    const int t = ds_current->types[var - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// The row or column index of a weight matrix from a variable's value:
// truncated and limited to 1..limit; 0-based.
int weight_index(double x, int limit)
{
    // Written as a negated "less than" so that a value that does not compare below the limit, NaN
    // included, takes the last index. With limit 3, 2.7 gives index 1, 5 gives 2 and 0.4 gives 0.
    if (!(x < (double)limit)) return limit - 1;
    if (x < 1) return 0;
    return (int)x - 1;
}

// The pairwise sums of one observation pair into the lower triangle of A
// (stride k): F (x_i x_j' + x_j x_i') for i != j, F x_j x_j' for i = j.
void add_pair_products(double* a, int k, double f, const double* xi, const double* xj, bool same)
{
    // Callers visit a pair once, so for i != j both orders are added together. With f = 1, xi =
    // (1, 2) and xj = (3, 1), the entries added are 6 for (0,0), 7 for (1,0) and 4 for (1,1).
    for (int l = 0; l < k; l++) {
        double* row = a + (size_t)l * k;
        if (same) {
            const double fl = f * xj[l];
            for (int q = 0; q <= l; q++) row[q] += fl * xj[q];
        } else {
            for (int q = 0; q <= l; q++) row[q] += f * (xi[l] * xj[q] + xj[l] * xi[q]);
        }
    }
}

void data_row(const parse_ctx* ctx, int64_t o, int constant, double* x)
{
    // Fills nvars + constant entries, with the constant last to match the labels from
    // accum_stripe.
    for (int v = 0; v < ctx->nvars; v++) x[v] = ds_get_num(o, ds_current, ctx->vars[v]);
    if (constant) x[ctx->nvars] = 1;
}

// Mirrors the lower triangle and stores A as "<mat1>" (packed) with the
// varlist's names on both sides. 0 or 950 after its message.
int store_grouped(std::vector<double>& a, int k, int constant)
{
    // Only the lower triangle was accumulated; mat_store is handed the square array, so the upper
    // half is filled in first.
    for (int l = 0; l < k; l++)
        for (int q = 0; q < l; q++) a[(size_t)q * k + l] = a[(size_t)l * k + q];
    mat_cur_kind = NK_MATRIX;
    if (!mat_store(kMat1, MAT_PACKED, a.data(), k, 0, 0, k - 1, k - 1))
        return rc_message(RC_NO_MEMORY);
    int rc = accum_stripe(kMat1, MAT_ROWS, constant, 0);
    if (!rc) rc = accum_stripe(kMat1, MAT_COLS, constant, 0);
    return rc;
}

// group(): required, and the data must be sorted by it.
int check_group(int gvar)
{
    if (!gvar) return rc_required("option group()");
    // The group variable must be the first sort key. mat_same_group remembers just the last value,
    // so a group split into separate runs would be summed as several groups.
    const uint16_t* sl = ds_current->sortlist;
    if (!sl || sl[0] != gvar) return rc_message(RC_NOT_SORTED);
    return 0;
}

// A weight matrix of glsaccum: it must exist and be symmetric.
int weight_matrix(const char* mname, matrix_handle* h)
{
    mat_cur_kind = NK_MATRIX;
    int rc = mat_name_check(mname, h);
    if (rc) return rc;
    // Symmetry is required because run_glsaccum reads one entry for a pair and uses it for both
    // orders of that pair.
    if (!mat_is_symmetric(NK_MATRIX, mname)) return rc_message(RC_NOT_SYMMETRIC);
    mat_cur_kind = NK_MATRIX;
    mat_lookup(mname, h);
    return 0;
}

// Sums X_g' W_g X_g by visiting each in-sample pair i <= j of a group, weighted by the entry of W
// that the row() values of j and i select. W is one matrix for the whole run, or one per group
// when glsmat() names a string variable. The work grows with the square of the group size.
int run_glsaccum(tok_state* ts, parse_ctx* ctx)
{
    char name[MAT_NAME_MAX + 1];
    int rc = accum_open(ts, ctx, name, false, true);
    if (rc) return rc;
    const int constant = parse_opt_flag(ts, ctx, "constant", 1, 1);
    int gvar = 0, rvar = 0;
    rc = accum_read_var_option(ts, ctx, "group", 2, &gvar);
    if (rc) return rc;
    char glsmat[OPT_TEXT_BYTES];
    parse_opt_text_short(2, "glsmat", ts, ctx, glsmat, sizeof glsmat);
    // Kept at once, because reading row() next overwrites parse_opt_last.
    const bool have_glsmat = parse_opt_last > 0;
    rc = accum_read_var_option(ts, ctx, "row", 1, &rvar);
    if (rc) return rc;
    if ((rc = parse_opts_unused(ts, ctx))) return rc;
    if (ctx->exp_given) parse_weight_note(ctx, WGT_AWEIGHT);
    if (ctx->nvars == 0 && !constant) return rc_message(RC_SYNTAX);
    if (ctx->nvars + 1 > g_set.matsize) return rc_message(RC_MATSIZE);
    if ((rc = tsop_make_vars(ctx))) return rc;
    if ((rc = check_group(gvar))) return rc;
    if (!have_glsmat) return rc_required("option glsmat()");
    accum_clear_r();
    std::string text(glsmat);
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    int matvar = 0;
    matrix_handle w{};
    // A variable takes precedence over a matrix of the same name. It must be a string variable of
    // at most GLSMAT_STR_MAX, holding matrix names; when no variable is found the text is taken as
    // the name of a matrix.
    const int found = text.empty() ? 0 : var_lookup_cur(text.c_str());
    if (found >= 1 && found <= ds_nvars()) {
        const int t = ds_current->types[found - 1];
        if (t < 1 || t > GLSMAT_STR_MAX) return rc_message(RC_SYNTAX);
        matvar = found;
    } else if ((rc = weight_matrix(text.c_str(), &w))) {
        return rc;
    }
    if (!rvar) return rc_required("option row()");

    const int k = ctx->nvars + constant;
    std::vector<double> a((size_t)k * (size_t)k, 0.0), xi((size_t)k + 1), xj((size_t)k + 1);
    const uint8_t saved_allow = sample_allow_empty;
    sample_allow_empty = 1;
    workvar_status = 0;
    rc = res_mark_sample(ctx, 0, 0, 0, gvar, 0);
    sample_allow_empty = saved_allow;
    if (rc) return rc;
    dataset* ds = ds_current;
    const int wkind = weight_kind(ctx);
    const bool weighted = wkind != WGT_NONE && res_sample_weight > 0;
    auto in_sample = [&](int64_t o) { return ds_get_num(o, ds, res_sample_marker) != 0; };
    double sumw = 0, count = 0, mean_w = 1;
    // The mean weight has to be known before the first product, hence a separate pass over the
    // sample.
    if (weighted) {
        for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++)
            if (in_sample(o)) {
                sumw += ds_get_num(o, ds, res_sample_weight);
                count += 1;
            }
        if (count > 0) mean_w = sumw / count;
    }
    // A pair is weighted by the product of two roots: weights 4 and 9 give 2 * 3 = 6, and an
    // observation paired with itself gets its full weight. Analytic weights are first divided by
    // their mean.
    auto root_weight = [&](int64_t o) {
        double x = ds_get_num(o, ds, res_sample_weight);
        if (wkind == WGT_AWEIGHT) x /= mean_w;
        return std::sqrt(x);
    };
    mat_same_group_reset();
    double n = 0;
    int64_t group_first = ctx->first_obs;
    char mname[GROUP_TEXT_BYTES + 1];
    for (int64_t j = ctx->first_obs; j <= ctx->last_obs; j++) {
        if ((rc = accum_poll())) return rc;
        if (!in_sample(j)) continue;
        const double wj = weighted ? root_weight(j) : 1;
        n += 1;
        // A new group restarts the inner loop at j and, with a string glsmat() variable, replaces
        // w with that group's matrix.
        if (!mat_same_group(j, gvar)) {
            group_first = j;
            if (matvar) {
                ds_get_str(j, ds, mname, matvar);
                mat_cur_kind = NK_MATRIX;
                if (name_check(mname, 0) || !mat_lookup(mname, &w)) {
                    out_msg_class = OUT_ERROR;
                    return rc_matrix_not_found(mname);
                }
                if ((rc = weight_matrix(mname, &w))) return rc;
            }
        }
        data_row(ctx, j, constant, xj.data());
        // Must follow the group change above, since the limits are the dimensions of the matrix
        // now in w, which may differ between groups.
        const int rj = weight_index(ds_get_num(j, ds, rvar), w.rows);
        // Runs back over the group up to j itself, so a pair is met once and i == j supplies the
        // diagonal term.
        for (int64_t i = group_first; i <= j; i++) {
            if (!in_sample(i)) continue;
            const int ci = weight_index(ds_get_num(i, ds, rvar), w.cols);
            double f = mat_get(&w, rj, ci);
            if (weighted) f *= root_weight(i) * wj;
            data_row(ctx, i, constant, xi.data());
            add_pair_products(a.data(), k, f, xi.data(), xj.data(), i == j);
        }
    }
    if ((rc = store_grouped(a, k, constant))) return rc;
    // N is the sum of weights except for analytic weights, where it stays the number of
    // observations.
    if (weighted && wkind != WGT_AWEIGHT) n = sumw;
    res_set_r_scalar(n, "N", -1);
    res_legacy[SLOT_N] = n;
    if (weighted) {
        res_set_r_scalar(sumw, "sum_w", -1);
        res_legacy[SLOT_SUM_W] = sumw;
    }
    mat_replace(name, kMat1);
    return accum_poll();
}

// Sums X_g' e_g e_g' X_g, where e is the opvar() variable. The matrix e_g e_g' is never built: its
// entry for a pair is e_i * e_t, so values 2 and 3 give that pair the factor 6. Weights and factor
// variables are refused at the parse.
int run_opaccum(tok_state* ts, parse_ctx* ctx)
{
    char name[MAT_NAME_MAX + 1];
    int rc = accum_open(ts, ctx, name, false, false);
    if (rc) return rc;
    const int constant = parse_opt_flag(ts, ctx, "constant", 1, 1);
    int gvar = 0, evar = 0;
    if ((rc = accum_read_var_option(ts, ctx, "group", 2, &gvar))) return rc;
    if ((rc = accum_read_var_option(ts, ctx, "opvar", 2, &evar))) return rc;
    if (ctx->nvars == 0 && !constant) return rc_message(RC_SYNTAX);
    if (ctx->nvars + 1 > g_set.matsize) return rc_message(RC_MATSIZE);
    if ((rc = tsop_make_vars(ctx))) return rc;
    if ((rc = check_group(gvar))) return rc;
    if (!evar) {
        out_msg_class = OUT_ERROR;
        out_print_text("option opvar() required\n");
        return RC_REQUIRED;
    }
    if ((rc = parse_opts_unused(ts, ctx))) return rc;

    const int k = ctx->nvars + constant;
    std::vector<double> a((size_t)k * (size_t)k, 0.0), xi((size_t)k + 1), xt((size_t)k + 1);
    const uint8_t saved_allow = sample_allow_empty;
    sample_allow_empty = 1;
    workvar_status = 0;
    rc = res_mark_sample(ctx, 0, 0, evar, gvar, 0);
    sample_allow_empty = saved_allow;
    // Placed before the test of rc, so r() is emptied whether or not marking succeeded.
    accum_clear_r();
    if (rc) return rc;
    dataset* ds = ds_current;
    auto in_sample = [&](int64_t o) { return ds_get_num(o, ds, res_sample_marker) != 0; };
    mat_same_group_reset();
    double n = 0;
    int64_t b = ctx->first_obs;
    for (int64_t t = ctx->first_obs; t <= ctx->last_obs; t++) {
        if ((rc = accum_poll())) {
            accum_clear_r();
            return rc;
        }
        if (!in_sample(t)) continue;
        n += 1;
        // b marks the first in-sample observation of the current group; the inner loop starts
        // there and so does not reach into the previous group.
        if (!mat_same_group(t, gvar)) b = t;
        data_row(ctx, t, constant, xt.data());
        const double et = ds_get_num(t, ds, evar);
        for (int64_t i = b; i <= t; i++) {
            if (!in_sample(i)) continue;
            data_row(ctx, i, constant, xi.data());
            add_pair_products(a.data(), k, ds_get_num(i, ds, evar) * et, xi.data(), xt.data(), i == t);
        }
    }
    if ((rc = store_grouped(a, k, constant))) {
        accum_clear_r();
        return rc;
    }
    res_set_r_scalar(n, "N", -1);
    res_legacy[SLOT_N] = n;
    mat_replace(name, kMat1);
    return accum_poll();
}

}  // namespace

// The work is in run_accum, which has many early returns; wrapping it lets the factor-variable
// cleanup and the namespace reset run on all of them.
int matrix_accum(tok_state* ts)
{
    parse_ctx* ctx = &g_parse;
    const int rc = run_accum(ts, ctx);
    fv_clear_level_owner(ctx, 0);
    mat_cur_kind = NK_MATRIX;
    return rc;
}

// Needs no factor-variable cleanup of the kind in matrix_accum, since run_glsaccum has factor
// variables refused in accum_open.
int matrix_glsaccum(tok_state* ts)
{
    return run_glsaccum(ts, &g_parse);
}

int matrix_opaccum(tok_state* ts)
{
    return run_opaccum(ts, &g_parse);
}

// Returns 1 while the group value is unchanged, otherwise stores the new value and returns 0.
// After a reset, numeric values 1, 1, 2 give 0, 1, 0. The call changes state, so make it once per
// observation; the loops here skip out-of-sample observations before calling.
int mat_same_group(int64_t obs, int group_var)
{
    if (is_string_var(group_var)) {
        char buf[GROUP_TEXT_BYTES + 1];
        ds_get_str(obs, ds_current, buf, group_var);
        // Strings are compared over their first GROUP_TEXT_BYTES bytes, as many as the state can
        // keep.
        if (std::strncmp(buf, g_same_group.text, GROUP_TEXT_BYTES) == 0) return 1;
        std::snprintf(g_same_group.text, sizeof g_same_group.text, "%s", buf);
        return 0;
    }
    const double x = ds_get_num(obs, ds_current, group_var);
    if (x == g_same_group.num) return 1;
    g_same_group.num = x;
    return 0;
}

void mat_same_group_reset()
{
    // Restores the starting values, so a group value left from an earlier command cannot make the
    // first observation look like a continuation.
    g_same_group = same_group_state{};
}

// Wrapped like matrix_accum, so cleanup follows each exit of run_vecaccum.
int matrix_vecaccum(tok_state* ts)
{
    parse_ctx* ctx = &g_parse;
    const int rc = run_vecaccum(ts, ctx);
    fv_clear_level_owner(ctx, 0);
    mat_cur_kind = NK_MATRIX;
    return rc;
}
