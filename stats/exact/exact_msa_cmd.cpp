// `_exact_msa`: the internal engine of exact conditional logistic and
// Poisson regression. It enumerates the conditional distribution of the
// sufficient statistics T = sum w y x over the response vectors that keep
// the conditioning statistics at their observed values, replaces the data
// with that distribution (one observation per distinct T with its
// frequency) and returns the observed statistics in matrices and r().
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/numconst.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/varlist.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "stats/commands.h"
#include "stats/exact/exact_enum.h"

namespace {

// A variable name has at most 32 bytes here, and buffers of this size go to the option readers
// together with their length.
const int MSA_NAME_BYTES = 33;  // a variable or scalar name and its NUL

// msa_run creates this zeroed and msa_read_opts fills it, so an option that is not read keeps 0
// for its variable number or an empty column list. Later code takes that as not given.
struct msa_opts {
    int condcons;                  // condition on the constant
    char f[MSA_NAME_BYTES];        // frequency variable of the output
    double eps;                    // relative tolerance
    int log;                       // enumeration log
    int poisson;                   // exact Poisson
    int exposure_var;              // exposure(), 0 none
    int hash_entry;                // size-table entry of both tables
    int blocksize;                 // nodes per block
    uint64_t memory;               // memory limit of the node blocks
    std::vector<int> condcols;     // condvars() as covariate columns
    int group_var;                 // group(), 0 none
};

void msa_note(const char* qmrk)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk(qmrk);
    out_flush_if_visible();
}

// Hands rc back unchanged so that a caller can print and leave in a single return statement.
int msa_error_text(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return rc;
}

// Like msa_error_text, but for texts holding markup directives such as {p}, which must go through
// out_print_qmrk.
int msa_error_qmrk(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(text);
    out_flush_if_visible();
    return rc;
}

// A variable named in an option: its number, or minus the lookup's code.
int msa_var_option(parse_ctx* ctx, const char* name, int min, int* out)
{
    char buf[MSA_NAME_BYTES + 1];
    parse_opt_text_short(min, name, &g_tok, ctx, buf, sizeof buf);
    *out = 0;
    // An absent option is not an error: the number stays 0, which cannot be a variable because
    // numbering starts at 1.
    if (!buf[0]) return 0;
    const int v = var_lookup_cur(0, buf, 1);
    if (v < 0) return -v;
    *out = v;
    return 0;
}

// Reads the options one after another from the shared tokenizer and stops at the first error. It
// changes no data, so a refusal here costs the user nothing but the command.
int msa_read_opts(parse_ctx* ctx, msa_opts* o)
{
    // Variable 0 of the list is the response, so the covariates are vars[1] to vars[k].
    const int k = ctx->nvars - 1;
    o->condcons = parse_opt_flag(&g_tok, ctx, "condcons", 8, 0) == 1;
    parse_opt_text_short(1, "f", &g_tok, ctx, o->f, MSA_NAME_BYTES);
    if (!o->f[0]) return msa_error_text("f() required\n", RC_SYNTAX);
    o->eps = std::sqrt(kern_epsdouble);
    char epsname[MSA_NAME_BYTES];
    parse_opt_text_short(3, "eps", &g_tok, ctx, epsname, MSA_NAME_BYTES);
    // eps() takes the name of a scalar, not a number. Its value must lie in [0, 1) and is raised
    // to at least kern_epsdouble: a scalar of 0 gives kern_epsdouble, 1 is refused.
    if (epsname[0]) {
        double v;
        if (int rc = res_scalar_get(1, epsname, &v)) return rc;
        if (v < 0 || v >= 1) return msa_error_text("invalid epsilon\n", RC_SYNTAX);
        o->eps = v < kern_epsdouble ? kern_epsdouble : v;
    }
    // The default is the reverse of condcons and poisson: the log is on unless the reader returns
    // 0.
    o->log = parse_opt_flag(&g_tok, ctx, "log", 3, 1) != 0;
    o->poisson = parse_opt_flag(&g_tok, ctx, "poisson", 1, 0) == 1;
    // exposure() is read for Poisson only. Otherwise exposure_var stays 0 and the option is left
    // for the parse_opts_unused call at the end.
    if (o->poisson)
        if (int rc = msa_var_option(ctx, "exposure", 6, &o->exposure_var)) return rc;
    const int hs = parse_opt_int(&g_tok, ctx, "hashsize", 4, 0);
    o->hash_entry = exact_hash_entry(hs);
    // hashsize(0) and no hashsize() look the same: entry 1 and no note. The note gives the bucket
    // count of the entry used, so hashsize(80) reports the size of entry 76.
    if (hs != 0) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "{p 0 7 2}note: hash table is set to size %lld{p_end}\n",
                      (long long)exact_table_size(o->hash_entry));
        msa_note(buf);
    }
    o->blocksize = EXACT_BLOCKSIZE_DEFAULT;
    const int bs = parse_opt_int(&g_tok, ctx, "blocksize", 5, 0);
    // A value outside the limits is passed over without a message and the default stays: 512
    // leaves 8192, while 1024 and 32768 are both taken.
    if (bs >= EXACT_BLOCKSIZE_MIN && bs <= EXACT_BLOCKSIZE_MAX) {
        o->blocksize = bs;
        char buf[96];
        std::snprintf(buf, sizeof buf, "{p 0 7 2}note: memory block size %d{p_end}\n", bs);
        msa_note(buf);
    }
    o->memory = EXACT_MEMORY_DEFAULT;
    double mem;
    // The option can only raise the limit: memory(5000000) leaves 10485760, memory(20000000)
    // replaces it.
    if (parse_opt_numbers(&g_tok, ctx, "memory", 3, &mem, 1, 1) == 1)
        o->memory = exact_memory_option(o->memory, mem);
    // A name that is not a variable fails with the reader's code (111).
    std::vector<int32_t> cv((size_t)k + 1);
    int nc = 0;
    if (parse_opt_find(&g_tok, ctx, "condvars", 8, 1)) {
        if (int rc = parse_newvarnames(&g_tok, cv.data(), &nc, k)) return rc;
    }
    // Turns variable numbers into 0-based covariate columns, the form exact_problem wants. With
    // vars = {5, 7, 9}, naming variable 9 matches vars[2] and gives column 1. The response is not
    // searched, so naming it in condvars() is an error.
    for (int i = 0; i < nc; i++) {
        int col = -1;
        for (int j = 0; j < k; j++)
            if (ctx->vars[j + 1] == cv[(size_t)i]) col = j;
        if (col < 0) {
            out_msg_class = OUT_ERROR;
            out_printf("%s is not one of the covariates\n", ds_current->names[cv[(size_t)i] - 1]);
            return RC_NOT_FOUND;
        }
        o->condcols.push_back(col);
    }
    if (int rc = msa_var_option(ctx, "group", 5, &o->group_var)) return rc;
    // Must stay last, since an option counts as used only once its reader above has run.
    return parse_opts_unused(&g_tok, ctx);
}

// The output's names must be usable once the data are gone: f() a valid
// name that is not one of the covariates.
int msa_check_output_names(const msa_opts* o, const std::vector<std::string>& names)
{
    if (name_check(o->f, 1)) return RC_SYNTAX;
    // Only the covariates can clash, because they are the only other variables created after the
    // data are cleared. f() may therefore reuse the name of the response.
    for (const std::string& n : names)
        if (n == o->f) {
            out_msg_class = OUT_ERROR;
            out_printf("%s already defined\n", o->f);
            return RC_ALREADY_DEFINED;
        }
    return 0;
}

// Drops name and stores a 1 x cols matrix with row name r1 and the given
// column names. 0 or 950.
int msa_store_row(const char* name, const std::vector<double>& a,
                  const std::vector<std::string>& cols)
{
    mat_drop_kind(NK_MATRIX, name);
    mat_cur_kind = NK_MATRIX;
    const int n = (int)a.size();
    if (!mat_store(name, MAT_FULL, a.data(), n, 0, 0, 0, n - 1)) return RC_NO_MEMORY;
    // These pointers borrow from cols, which has to hold at least n names and outlive the calls
    // below.
    std::vector<const char*> c((size_t)n);
    for (int j = 0; j < n; j++) c[(size_t)j] = cols[(size_t)j].c_str();
    const char* r[1] = {"r1"};
    mat_names_drop(name, NK_MATRIX, MAT_ROWS);
    mat_names_drop(name, NK_MATRIX, MAT_COLS);
    if (mat_names_set(name, NK_MATRIX, MAT_ROWS, 1, nullptr, r)) return RC_NO_MEMORY;
    if (mat_names_set(name, NK_MATRIX, MAT_COLS, n, nullptr, c.data())) return RC_NO_MEMORY;
    return 0;
}

// Replaces the data with the distribution: f() and one double per covariate.
int msa_write_data(const msa_opts* o, const std::vector<std::string>& names, const exact_result* r)
{
    const int k = (int)names.size();
    // From here on the user's data are gone and no error below brings them back. Everything that
    // can be checked beforehand, such as names and options, has to be checked before this call.
    ds_clear(0);
    int rc = var_add(o->f, ST_DOUBLE);
    for (int j = 0; j < k && !rc; j++) rc = var_add(names[(size_t)j].c_str(), ST_DOUBLE);
    if (rc) return rc;
    ds_note_vars_added(k + 1);
    if ((rc = ds_add_obs(ds_current, r->E, 1))) {
        char buf[64];
        out_msg_class = OUT_ERROR;
        out_print_qmrk("{p}could not allocate memory for\n");
        std::snprintf(buf, sizeof buf, "%lld enumerations; see\n", (long long)r->E);
        out_print_qmrk(buf);
        out_print_qmrk("{help exlogistic##enumerations:exlogistic} for information on memory usage{p_end}\n");
        return rc;
    }
    // Variable 1 is f() and covariate j is variable j + 2; observations count from 1. With k = 2,
    // e = 3 and j = 1, vec[7] goes to observation 4 of variable 3.
    for (int64_t e = 0; e < r->E; e++) {
        ds_put_num(r->freq[(size_t)e], e + 1, ds_current, 1);
        for (int j = 0; j < k; j++)
            ds_put_num(r->vec[(size_t)e * (size_t)k + (size_t)j], e + 1, ds_current, j + 2);
    }
    return 0;
}

int msa_post(const std::vector<std::string>& names, const exact_result* r)
{
    if (msa_store_row("yx", r->T, names)) return RC_NO_MEMORY;
    // The group matrices exist only for two or more groups; their columns are named g0, g1 and so
    // on, in the order of the result's arrays.
    if (r->G >= 2) {
        std::vector<std::string> g((size_t)r->G);
        for (int i = 0; i < r->G; i++) g[(size_t)i] = "g" + std::to_string(i);
        if (msa_store_row("gsy", r->gsy, g) || msa_store_row("gn", r->gn, g)) return RC_NO_MEMORY;
    }
    // r(n) and r(N) differ only in case: n is the frequency of the observed vector, N the sum of
    // the weights.
    if (res_set_r_scalar(r->n_obs, "n", RES_VISIBLE) || res_set_r_scalar(r->N, "N", RES_VISIBLE) ||
        res_set_r_scalar(r->sy, "sy", RES_VISIBLE))
        return RC_NO_MEMORY;
    // r(scale) is the reciprocal of the smallest normal double, about 4.5e307. It is set only when
    // the logistic frequencies stayed scaled, so its presence is itself the signal.
    if (!r->scaled && res_set_r_scalar(1 / 2.2250738585072014e-308, "scale", RES_VISIBLE))
        return RC_NO_MEMORY;
    ds_note_data_changed();
    return 0;
}

// Copies all input into arrays, enumerates from those, and only then lets msa_write_data replace
// the dataset. An error or Break before that step leaves the data in place.
int msa_run(parse_ctx* ctx)
{
    msa_opts o{};
    int rc = msa_read_opts(ctx, &o);
    if (rc) return rc;
    const int k = ctx->nvars - 1;
    std::vector<std::string> names;
    // Copied as strings because the dataset's own names do not survive ds_clear, and
    // msa_write_data and msa_post need them afterwards.
    for (int j = 1; j <= k; j++) names.emplace_back(ds_current->names[ctx->vars[j] - 1]);
    if ((rc = msa_check_output_names(&o, names))) return rc;

    // Every observation of the in range, in data order.
    const int64_t first = ctx->first_obs, last = ctx->last_obs;
    // An empty range gives 0 rather than a negative size: 3 to 7 is 5 observations, 1 to 0 is
    // none.
    const int64_t n = last >= first ? last - first + 1 : 0;
    std::vector<double> y, w, x, ex, gv;
    // Catches a refused allocation so that it ends in a message and return code instead of an
    // exception leaving the command.
    try {
        y.resize((size_t)n);
        w.resize((size_t)n);
        x.resize((size_t)n * (size_t)k);
        if (o.exposure_var) ex.resize((size_t)n);
        if (o.group_var) gv.resize((size_t)n);
    } catch (const std::bad_alloc&) {
        return msa_error_qmrk("{p}the operating system refuses to provide the requested memory{p_end}\n",
                              RC_OS_MEMORY);
    }
    // Without weights each observation counts 1, which makes r(N) the number of observations read.
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    for (int64_t i = 0; i < n; i++) {
        if ((rc = poll_step())) return rc;
        const int64_t obs = first + i;
        y[(size_t)i] = ds_get_num(obs, ds_current, ctx->vars[0]);
        w[(size_t)i] = weighted ? expr_eval(ctx, ctx->weight_prog, obs) : 1.0;
        for (int j = 0; j < k; j++)
            x[(size_t)i * (size_t)k + (size_t)j] = ds_get_num(obs, ds_current, ctx->vars[j + 1]);
        if (o.exposure_var) ex[(size_t)i] = ds_get_num(obs, ds_current, o.exposure_var);
        if (o.group_var) gv[(size_t)i] = ds_get_num(obs, ds_current, o.group_var);
    }

    // The problem owns nothing: its pointers lead into the vectors above and o.condcols, which
    // must not be resized before the run returns.
    exact_problem p{};
    p.n = n;
    p.k = k;
    p.first_obs = first;
    p.y = y.data();
    p.w = w.data();
    p.x = x.data();
    // Null, not an empty array, tells the enumeration that the option was not given.
    p.exposure = o.exposure_var ? ex.data() : nullptr;
    p.group = o.group_var ? gv.data() : nullptr;
    p.poisson = o.poisson;
    p.condcons = o.condcons;
    p.condcols = o.condcols.data();
    p.ncond = (int)o.condcols.size();
    p.eps = o.eps;
    p.hash_entry = o.hash_entry;
    p.blocksize = o.blocksize;
    p.memory_limit = o.memory;
    p.log = o.log;
    exact_result r{};
    rc = exact_enumerate_run(&p, &r);
    // This code is negative and internal, so it has to be translated before the general return
    // below could pass it on.
    if (rc == EXACT_RC_BLOCK_LIMIT)
        return msa_error_qmrk("{p}exceeded exact logistic/Poisson memory limits{p_end}\n", RC_OS_MEMORY);
    if (rc == RC_OS_MEMORY)
        return msa_error_qmrk("{p}the operating system refuses to provide the requested memory{p_end}\n",
                              RC_OS_MEMORY);
    if (rc == RC_OUT_OF_RANGE) return msa_error_text("computations aborted unexpectedly\n", rc);
    // The remaining codes have printed their own message already, or are the Break code, and go
    // through unchanged.
    if (rc) return rc;
    if ((rc = msa_write_data(&o, names, &r))) return rc;
    return msa_post(names, &r);
}

}  // namespace

// Sets what the parser may accept, parses, marks the sample and hands over to msa_run.
int stats_cmd_exact_msa(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_FWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // At least a response and one covariate are needed, so msa_run can count on k >= 1.
    if (ctx->nvars < 2) return rc_message(RC_TOO_FEW_VARS);
    parse_weight_note(ctx, WGT_FWEIGHT);
    // The flag is global, so it is raised for this one call and lowered before rc is looked at;
    // otherwise an error return would leave it set for later commands.
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 0, 0, 0, 0, 0);
    sample_allow_empty = 0;
    if (rc) return rc;
    // Earlier r() results are cleared only once parsing and sample marking have succeeded.
    res_clear_r();
    return msa_run(ctx);
}
