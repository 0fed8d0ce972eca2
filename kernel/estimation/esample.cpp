// Estimation sample and equation references: see esample.h.
#include "kernel/estimation/esample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/run_parts.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/estimation/est_services.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/base/weight_rule.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/sysinfo.h"

int32_t res_sample_marker = 0;
int32_t res_sample_outcome = 0;
int32_t res_sample_weight = 0;
int32_t workvar_status = 0;
uint8_t sample_allow_empty = 0;

namespace {

enum {
    QUOTED_REF_MAX = 129,   // longest quoted reference, quotes included
    PLAIN_REF_MAX = 127,    // longest plain reference taken as a name
    LABEL_TEXT_OLD = 33,    // equation text from a value label before version 11
    LABEL_TEXT_NEW = 128    // from version 11 on
};

const char ESAMPLE_NAME[] = "(e)";
const char WORK_NAME[] = "_delete";

// Adds a work variable of a type in the chained manner: runs only while
// workvar_status is 0, keeps its result there; the new variable's number, or
// minus the status.
int32_t chained_work_var(int type)
{
    if (workvar_status == 0) {
        var_unchecked = 1;
        workvar_status = var_add(WORK_NAME, type);
        var_unchecked = 0;
    }
    return workvar_status ? -workvar_status : ds_current->k;
}

bool is_string_var(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// The weight kind of the context (WGT_*), 0 when it has no weight.
int weight_kind(const parse_ctx* ctx)
{
    if (!ctx->exp_given || !ctx->weight_prog) return WGT_NONE;
    return ctx->weight_type ? ctx->weight_type : ctx->weight_type_base;
}

// Stores the out-of-sample cells of one observation.
void mark_out(int64_t o, bool has_w, bool zero_weight)
{
    if (has_w && zero_weight) ds_put_num(0.0, o, ds_current, res_sample_weight);
    ds_put_byte_cur(o, res_sample_marker, 0);
    if (res_sample_outcome > 0) ds_put_long(ds_current, o, res_sample_outcome, 0);
}

// The number of equations in "_bn" (value word), with *found.
int bn_count(bool* found)
{
    int value = 0;
    void* bn = nobj_find("_bn", NK_EST_STRIPES, &value);
    *found = bn != nullptr;
    return value;
}

bool has_bn_counted_class(int cls)
{
    return cls == 6 || cls == 7 || cls == 9 || cls == 11;
}

// The further variables whose missing values keep an observation out; a
// string variable (a cluster or group variable may be one) is missing where
// its text is empty.
struct sample_vars {
    std::vector<int> nums;     // numeric variables
    std::vector<int> strings;  // string variables
};

bool string_missing(const sample_vars& sv, int64_t o)
{
    for (int v : sv.strings)
        if (ds_cell_addr(ds_current, o, v)[0] == '\0') return true;
    return false;
}

// Writes the cells of one observation from its evaluated parts: passes the
// condition, has no missing value, its weight. 0, 401 or 402.
int mark_one(int64_t o, bool cond, bool in, bool has_w, double w, int wkind, bool outcome_zero,
             int32_t* count, double* wsum)
{
    dataset* ds = ds_current;
    if (!cond) {
        mark_out(o, has_w, true);
        return 0;
    }
    if (has_w) {
        // A missing or zero weight leaves the observation out; a negative
        // or fractional one stops the command.
        const int rule = wgt_rule(w, wkind);
        if (rule > 0) return rc_message(rule);
        if (rule != WGT_RULE_USE) {
            mark_out(o, has_w, true);
            return 0;
        }
        if (wkind == WGT_IWEIGHT) *wsum += w;
        ds_put_num(w, o, ds, res_sample_weight);
    }
    if (in) {
        if (res_sample_outcome > 0) ds_put_long(ds, o, res_sample_outcome, outcome_zero ? 1 : 2);
        ds_put_byte_cur(o, res_sample_marker, 1);
        (*count)++;
    } else {
        mark_out(o, has_w, false);
    }
    return 0;
}

// Marks first..last one observation at a time: the condition, the
// variables and the weight of each observation in turn.
int mark_by_obs(parse_ctx* ctx, const sample_vars& sv, int wkind, int32_t* count, double* wsum)
{
    dataset* ds = ds_current;
    const bool has_w = wkind != WGT_NONE;
    const bool has_if = ctx->if_given && ctx->if_prog;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        if (has_if && expr_eval(ctx, ctx->if_prog, o) == 0.0) {
            mark_out(o, has_w, true);
            continue;
        }
        bool in = true;
        for (int i = 0; i < ctx->nvars && in; i++)
            if (is_missing(ds_get_num(o, ds, ctx->vars[i]))) in = false;
        for (size_t i = 0; i < sv.nums.size() && in; i++)
            if (is_missing(ds_get_num(o, ds, sv.nums[i]))) in = false;
        if (in && string_missing(sv, o)) in = false;
        const double w = has_w ? expr_eval(ctx, ctx->weight_prog, o) : 0.0;
        const bool zero = in && ctx->nvars > 0 && ds_get_num(o, ds, ctx->vars[0]) == 0;
        const int rc = mark_one(o, true, in, has_w, w, wkind, zero, count, wsum);
        if (rc) return rc;
    }
    return 0;
}

enum {
    MARK_BLOCK = 2048,         // observations read at a time
    MARK_THREADS = 4,          // threads of a marking at most
    MARK_PART_MIN = 1 << 17,   // observations a thread takes at least
    MARK_ROUND = 1 << 20       // observations per thread between two polls for Break
};

// Marks lo..hi without condition, weights or outcome: the marker is 1 where
// none of vars is missing (nor a string variable empty), else 0; the count of
// marked observations.
int64_t mark_range(const std::vector<int>& vars, const sample_vars& sv, int64_t lo, int64_t hi)
{
    dataset* ds = ds_current;
    bool doubles = sv.strings.empty() && ds->types[res_sample_marker - 1] == ST_BYTE;
    for (int v : vars) doubles = doubles && ds->types[v - 1] == ST_DOUBLE;
    if (doubles) {
        // Double variables: the records are read and marked in one walk.
        const int64_t kept = ds_mark_complete_doubles(lo, hi - lo + 1, ds, vars.data(), (int)vars.size(),
                                                      res_sample_marker);
        if (kept >= 0) return kept;
    }
    std::vector<double> cells(vars.size() * MARK_BLOCK), marks(MARK_BLOCK);
    std::vector<double*> outs;
    for (size_t j = 0; j < vars.size(); j++) outs.push_back(cells.data() + j * MARK_BLOCK);
    int64_t count = 0;
    for (int64_t o0 = lo; o0 <= hi; o0 += MARK_BLOCK) {
        const int len = (int)std::min<int64_t>(MARK_BLOCK, hi - o0 + 1);
        for (int i = 0; i < len; i++) marks[(size_t)i] = 1.0;
        ds_get_num_blocks(o0, len, ds, vars.data(), (int)vars.size(), outs.data());
        for (double* c : outs)
            for (int i = 0; i < len; i++)
                if (is_missing(c[i])) marks[(size_t)i] = 0.0;
        if (!sv.strings.empty())
            for (int i = 0; i < len; i++)
                if (string_missing(sv, o0 + i)) marks[(size_t)i] = 0.0;
        for (int i = 0; i < len; i++) count += marks[(size_t)i] != 0.0;
        ds_put_num_block(o0, len, ds, res_sample_marker, marks.data());
    }
    return count;
}

// mark_range over first..last split between threads for many observations,
// each thread marking its own observations; the main thread polls between
// rounds. The marks are those of one pass.
int mark_by_parts(parse_ctx* ctx, const std::vector<int>& vars, const sample_vars& sv, int32_t* count)
{
    const int64_t first = ctx->first_obs, last = ctx->last_obs;
    const int64_t n = last - first + 1;
    const int hw = plat_usable_processor_count();
    const int parts = (int)std::max<int64_t>(1, std::min<int64_t>(std::min((int)MARK_THREADS, hw), n / MARK_PART_MIN));
    std::vector<int64_t> counts((size_t)parts, 0);
    for (int64_t start = first; start <= last;) {
        const int64_t take = std::min<int64_t>((int64_t)MARK_ROUND * parts, last - start + 1);
        auto run = [&](int p) {
            counts[(size_t)p] += mark_range(vars, sv, start + take * p / parts, start + take * (p + 1) / parts - 1);
        };
        run_parts(parts, run);
        start += take;
        poll_steps(take);
        if (g_break.pending) return g_break.pending;
    }
    int64_t c = 0;
    for (int64_t x : counts) c += x;
    *count = (int32_t)c;
    return 0;
}

// Marks first..last a block of observations at a time: the block's
// condition values, its variables and the weights of the observations that
// pass the condition, each read or evaluated for the whole block.
int mark_by_block(parse_ctx* ctx, const sample_vars& sv, int wkind, int32_t* count, double* wsum)
{
    enum { BLOCK = 2048 };
    dataset* ds = ds_current;
    const bool has_w = wkind != WGT_NONE;
    const bool has_if = ctx->if_given && ctx->if_prog;
    std::vector<double> cond(BLOCK, 1.0), wv(BLOCK, 0.0), first_var(BLOCK, 1.0), marks(BLOCK);
    std::vector<uint8_t> pass(BLOCK), in(BLOCK);
    std::vector<int> vars(ctx->vars, ctx->vars + ctx->nvars);
    vars.insert(vars.end(), sv.nums.begin(), sv.nums.end());
    std::vector<double> cells(vars.size() * BLOCK);
    // Without weights or outcome the marker bytes are all that is written.
    const bool marks_only = !has_w && res_sample_outcome <= 0 && res_sample_marker > 0 &&
                            ds->types[res_sample_marker - 1] == ST_BYTE;
    // Without a condition the marker alone is worked out, on several threads
    // for many observations.
    if (marks_only && !has_if && ctx->last_obs - ctx->first_obs + 1 >= 2 * (int64_t)MARK_PART_MIN)
        return mark_by_parts(ctx, vars, sv, count);
    std::vector<double*> outs;
    for (size_t j = 0; j < vars.size(); j++) outs.push_back(cells.data() + j * BLOCK);
    for (int64_t o0 = ctx->first_obs; o0 <= ctx->last_obs; o0 += BLOCK) {
        const int len = (int)std::min<int64_t>(BLOCK, ctx->last_obs - o0 + 1);
        poll_steps(len);
        if (g_break.pending) return g_break.pending;
        if (has_if) expr_eval_block(ctx, ctx->if_prog, o0, len, cond.data());
        for (int i = 0; i < len; i++) {
            pass[(size_t)i] = cond[(size_t)i] != 0.0;
            in[(size_t)i] = 1;
        }
        // The numeric variables are read together, one walk over the records.
        ds_get_num_blocks(o0, len, ds, vars.data(), (int)vars.size(), outs.data());
        for (double* c : outs)
            for (int i = 0; i < len; i++)
                if (is_missing(c[i])) in[(size_t)i] = 0;
        if (!sv.strings.empty())
            for (int i = 0; i < len; i++)
                if (string_missing(sv, o0 + i)) in[(size_t)i] = 0;
        if (res_sample_outcome > 0 && ctx->nvars > 0)
            ds_get_num_block(o0, len, ds, ctx->vars[0], first_var.data());
        // Weights are evaluated only where the condition holds, run by run,
        // as the observation-at-a-time marking evaluates them.
        if (has_w) {
            for (int i = 0; i < len;) {
                if (!pass[(size_t)i]) {
                    i++;
                    continue;
                }
                int e = i + 1;
                while (e < len && pass[(size_t)e]) e++;
                expr_eval_block(ctx, ctx->weight_prog, o0 + i, e - i, wv.data() + i);
                i = e;
            }
        }
        if (marks_only) {
            // Only the marker is written: the block's markers in one store.
            for (int i = 0; i < len; i++) {
                const bool kept = pass[(size_t)i] && in[(size_t)i];
                marks[(size_t)i] = kept ? 1.0 : 0.0;
                *count += kept;
            }
            ds_put_num_block(o0, len, ds, res_sample_marker, marks.data());
            continue;
        }
        for (int i = 0; i < len; i++) {
            const int rc = mark_one(o0 + i, pass[(size_t)i], in[(size_t)i] != 0, has_w, wv[(size_t)i],
                                    wkind, first_var[(size_t)i] == 0, count, wsum);
            if (rc) return rc;
        }
    }
    return 0;
}

}  // namespace

int res_esample_var()
{
    dataset* ds = ds_current;
    res_sample_marker = var_find_exact(ESAMPLE_NAME);
    if (res_sample_marker) return 0;
    if (ds->k == 0 && ds->n == 0) return 0;
    var_unchecked = 1;
    const int rc = var_add(ESAMPLE_NAME, ST_BYTE);
    var_unchecked = 0;
    if (rc) return rc;
    const int k = ds->k;
    res_sample_marker = k;
    ds_note_vars_added(k);
    // Zero everywhere, a block of records at a time.
    const std::vector<double> zeros(MARK_BLOCK, 0.0);
    for (int64_t o = 1; o <= ds->n; o += MARK_BLOCK)
        ds_put_num_block(o, std::min<int64_t>(MARK_BLOCK, ds->n - o + 1), ds, k, zeros.data());
    return 0;
}

int res_mark_sample(parse_ctx* ctx, int reuse, int outcome_switch, int v1, int v2, int v3)
{
    dataset* ds = ds_current;
    double wsum = 0;

    if (!reuse) {
        var_unchecked = 1;
        workvar_status = var_add(WORK_NAME, ST_BYTE);
        var_unchecked = 0;
        if (workvar_status) {
            res_sample_marker = -workvar_status;
            return workvar_status;
        }
        res_sample_marker = ds->k;
    }
    res_sample_outcome = outcome_switch == RES_OUTCOME_ASK ? chained_work_var(ST_LONG) : 0;
    res_sample_weight = chained_work_var(ST_DOUBLE);
    if (res_sample_weight < 0) return -res_sample_weight;
    if (res_sample_marker <= 0 && ds->n > 0) return workvar_status ? workvar_status : RC_NOT_FOUND;

    const int64_t first = ctx->first_obs;
    const int64_t last = ctx->last_obs;
    for (int64_t o = 1; o < first && o <= ds->n; o++) ds_put_byte_cur(o, res_sample_marker, 0);
    for (int64_t o = last + 1; o <= ds->n; o++) ds_put_byte_cur(o, res_sample_marker, 0);

    const int wkind = weight_kind(ctx);
    const bool has_w = wkind != WGT_NONE;
    const bool has_if = ctx->if_given && ctx->if_prog;
    sample_vars sv;
    for (int v : {v1, v2, v3})
        if (v > 0) (is_string_var(v) ? sv.strings : sv.nums).push_back(v);
    int32_t count = 0;
    // The condition of a whole block is evaluated before its weights. That
    // changes nothing unless both expressions must run an observation at a
    // time (random draws would then come in another order): those samples
    // are marked one observation after another.
    const bool by_obs = has_if && has_w && !(expr_block_plan(ctx->if_prog) && expr_block_plan(ctx->weight_prog));
    const int rc = by_obs ? mark_by_obs(ctx, sv, wkind, &count, &wsum)
                          : mark_by_block(ctx, sv, wkind, &count, &wsum);
    if (rc) return rc;
    ctx->sample_count = count;
    if (sample_allow_empty) return g_break.pending;
    const bool ok = wkind == WGT_IWEIGHT ? wsum > 0 : count >= 2;
    if (ok) return g_break.pending;
    // The standard message of 2000 hands back 0; the sample is still empty.
    const int code = count == 0 ? RC_NO_OBS : RC_FEW_OBS;
    rc_message(code);
    return code;
}

int res_coef_by_name(const char* text, const void* match_ctx)
{
    char name[RES_EQ_NAME_BYTES];
    const size_t len = std::strlen(text);
    if (text[0] == '"') {
        if (len < 3 || len > QUOTED_REF_MAX || text[len - 1] != '"') return RES_EQ_INVALID;
        std::memcpy(name, text + 1, len - 2);
        name[len - 2] = '\0';
    } else {
        if (len > PLAIN_REF_MAX) return RES_EQ_NOT_NAME;
        std::memcpy(name, text, len + 1);
    }
    void* bn = nobj_find("_bn", NK_EST_STRIPES, nullptr);
    if (!bn) return RES_EQ_NOT_NAME;
    int number = 0;
    tok_state* tok = static_cast<tok_state*>(const_cast<void*>(match_ctx));
    if (stripe_eq_lookup((matrix_stripe*)bn, tok, &number, name, 1) != 0)
        return RES_EQ_NOT_NAME;
    const int neq = nobj_head(bn)->value;
    const int e = number - 1;
    const int cls = est_kind();
    if (e == neq - 1 && cls != 7 && cls != 9 && cls != 11) return RES_EQ_LAST;
    return e;
}

int res_coef_index(const char* text, const void* match_ctx)
{
    const int cls = est_kind();
    while (*text == ' ') text++;
    if (text[0] == '#') {
        const char* digits = text + 1;
        if (!digits[0] || parse_is_integer(digits) != NUM_SHAPE_OK) return RES_EQ_INVALID;
        int n = 0;
        if (str_to_int(digits, &n) != 0 || n < 1) return RES_EQ_INVALID;
        int neq = 0;
        if (has_bn_counted_class(cls)) {
            bool found = false;
            neq = bn_count(&found);
            if (!found) neq = 1;
        } else {
            int rows = 0, cols = 0;
            if (mat_est_dims("_b", &rows, &cols)) neq = rows;
        }
        return n <= neq ? n - 1 : RES_EQ_INVALID;
    }
    const int r = res_coef_by_name(text, match_ctx);
    if (r != RES_EQ_NOT_NAME) return r;
    double x = 0;
    if (str_to_double(text, &x, 0)) return RES_EQ_INVALID;
    int rows = 0, cols = 0;
    if (!mat_est_dims("_bv", &rows, &cols)) return RES_EQ_INVALID;
    for (int j = 0; j < cols; j++) {
        if (mat_est_value("_bv", 0, j) == x) return j == cols - 1 ? RES_EQ_LAST : j;
    }
    return RES_EQ_INVALID;
}

int res_coef_index(const char* text)
{
    return res_coef_index(text, nullptr);
}

char* res_coef_name(int i, char* dest, int size)
{
    if (size <= 0) return dest;
    dest[0] = '\0';
    int neq = 0;
    void* bn = nobj_find("_bn", NK_EST_STRIPES, &neq);
    char eq[STRIPE_EQ_BYTES];
    if (bn && i >= 0 && i < neq && stripe_element_eqname((matrix_stripe*)bn, i, eq) == 0 && eq[0]) {
        std::snprintf(dest, (size_t)size, "%s", eq);
        return dest;
    }
    int rows = 0, cols = 0;
    if (i >= 0 && mat_est_dims("_bv", &rows, &cols) && cols > i) {
        const double x = mat_est_value("_bv", 0, i);
        if (!is_missing(x)) {
            char buf[64];
            fmt_number_to_buffer_n("%8.0g", x, buf, sizeof buf);
            const char* p = buf;
            while (*p == ' ') p++;
            std::snprintf(dest, (size_t)size, "%s", p);
            return dest;
        }
    }
    std::snprintf(dest, (size_t)size, "#%d", i + 1);
    return dest;
}

void res_coef_names_from_labels(int v)
{
    dataset* ds = ds_current;
    if (v < 1 || v > ds->k) return;
    const char* label = ds->vlnames[v - 1];
    int rows = 0, cols = 0;
    if (!label[0] || !vlab_find(label) || !mat_est_dims("_bv", &rows, &cols) || cols < 1) return;
    stripe_delete(STRIPE_EST, "_bn");
    matrix_stripe* stripe = stripe_new("_bn", NK_EST_STRIPES, cols);
    if (!stripe) return;
    const int text_size = kern_version < 1100 ? LABEL_TEXT_OLD : LABEL_TEXT_NEW;
    for (int j = 0; j < cols; j++) {
        char text[LABEL_TEXT_NEW];
        if (!vlab_has_value(label, mat_est_value("_bv", 0, j), text, text_size)) text[0] = '\0';
        if (stripe_append_element(stripe, "_cons", text, 0, nullptr)) break;
    }
}
