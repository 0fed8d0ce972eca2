// fft: checks that the sample is one contiguous stretch of a time series
// without gaps, panels or missing values, transforms it and stores the real
// and imaginary parts in two new variables.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/run_parts.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "platform/sysinfo.h"
#include "stats/fft/commands.h"
#include "stats/fft/fft.h"

namespace {

enum { NAMES_BYTES = 80, NAME_BYTES = 33 };

// Observations from which the reads and stores of a long series are shared
// by two threads.
enum { PARTS_MIN = 1 << 15 };

// fn(lo, n) over [0, count) in runs: two halves on a thread each for a long
// series where two processors can be used, else the whole at once.
template <class Fn>
void in_parts(int64_t count, Fn fn)
{
    if (count < PARTS_MIN || plat_usable_processor_count() < 2) {
        fn(0, count);
        return;
    }
    const int64_t mid = count / 2;
    run_parts(2, [&](int p) { fn(p ? mid : 0, p ? count - mid : mid); });
}

int data_error(const char* text)
{
    out_print_error(text);
    out_newline();
    return RC_DATA_NOT_TRUE;
}

int transform_and_store(parse_ctx* ctx, double* block, int64_t T, int64_t a, bool complex_series, bool idft,
                        int n_opt, const char* re_name, const char* im_name);

}  // namespace

int fft_cmd_fft(int)
{
    parse_ctx* ctx = &g_parse;
    // The count of the varlist is checked below, an empty one included.
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    // Every by-group reads the options afresh.
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(ctx);
    if (!ctx->varlist_given || ctx->nvars < 1 || ctx->nvars > 2) return rc_message(RC_TOO_FEW_VARS);
    const bool idft = parse_opt_flag(&g_tok, ctx, "idft", 4, 0) != 0;
    const int n_opt = parse_opt_int(&g_tok, ctx, "n", 1, INT_MIN);
    char names[NAMES_BYTES];
    if (!parse_opt_text(3, "generate", &g_tok, ctx, names, sizeof names, 2)) return RC_NO_WORK_SPACE;
    if (parse_opt_last == 0) return rc_required("generate()");
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    char re_name[NAME_BYTES] = "", im_name[NAME_BYTES] = "";
    {
        const char* sp = std::strchr(names, ' ');
        if (!names[0] || !sp) return rc_message(RC_SYNTAX);
        const size_t l1 = (size_t)(sp - names);
        if (l1 >= NAME_BYTES) {
            // The first name alone is the one reported.
            names[l1] = '\0';
            return rc_invalid_name(names);
        }
        if (std::strlen(sp + 1) >= NAME_BYTES) return rc_invalid_name(sp + 1);
        std::memcpy(re_name, names, l1);
        std::strcpy(im_name, sp + 1);
        if ((rc = name_check(re_name, 1)) || (rc = name_check(im_name, 1))) return rc;
    }

    if ((rc = tsop_load_settings())) return rc;
    // The series: the included observations, which must be contiguous.
    int64_t first = 0, last = 0;
    if (!parse_ctx_sample(ctx, &first, &last)) first = 1, last = 0;
    int64_t a = 0, b = -1;
    if (!ctx->if_given) {
        // Without a condition the sample is the whole range.
        if ((rc = poll_steps(last - first + 1))) return rc;
        if (first <= last) a = first, b = last;
    } else {
        for (int64_t i = first; i <= last; i++) {
            if ((rc = poll_step())) return rc;
            if (!parse_obs_if_ok(i)) continue;
            if (!a) a = i;
            else if (i != b + 1) return data_error("contiguous sample required");
            b = i;
        }
    }
    const int64_t T = a ? b - a + 1 : 0;
    if (T == 0) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (T == 1) return rc_message(RC_FEW_OBS);
    if (g_tsop.pvar) {
        const double p0 = ds_get_num(a, ds_current, g_tsop.pvar);
        for (int64_t i = a + 1; i <= b; i++)
            if (ds_get_num(i, ds_current, g_tsop.pvar) != p0) return data_error("sample includes multiple panels");
    }
    const double step = ds_get_num(a + 1, ds_current, g_tsop.tvar) - ds_get_num(a, ds_current, g_tsop.tvar);
    {
        // The time variable read a run at a time; each step is the first one.
        std::atomic<bool> gap{false};
        in_parts(b - a, [&](int64_t lo, int64_t n) {
            enum { RUN = 1024 };
            double t[RUN];
            double prev = ds_get_num(a + lo, ds_current, g_tsop.tvar);
            const int64_t to = a + lo + n;
            for (int64_t from = a + lo + 1; from <= to && !gap.load(std::memory_order_relaxed); from += RUN) {
                const int64_t m = std::min<int64_t>(RUN, to - from + 1);
                ds_get_num_block(from, m, ds_current, g_tsop.tvar, t);
                for (int64_t k = 0; k < m; k++) {
                    if (t[k] - prev != step) {
                        gap.store(true, std::memory_order_relaxed);
                        break;
                    }
                    prev = t[k];
                }
            }
        });
        if (gap) return data_error("time series may not have gaps");
    }
    const bool complex_series = ctx->nvars == 2;
    // One block for the series and the result, from the kernel allocator
    // (large blocks come as huge pages, cheap to touch the first time).
    double* block = static_cast<double*>(mem_alloc(sizeof(double) * (size_t)T * 4));
    if (!block) return rc_message(RC_OS_MEMORY);
    rc = transform_and_store(ctx, block, T, a, complex_series, idft, n_opt, re_name, im_name);
    mem_free(block);
    return rc;
}

namespace {

int transform_and_store(parse_ctx* ctx, double* block, int64_t T, int64_t a, bool complex_series, bool idft,
                        int n_opt, const char* re_name, const char* im_name)
{
    int rc;
    double* x = block;
    double* y = block + T;
    double* re = block + 2 * T;
    double* im = block + 3 * T;
    // The series read a segment's run at a time.
    std::atomic<bool> missing{false};
    in_parts(T, [&](int64_t lo, int64_t n) {
        ds_get_num_block(a + lo, n, ds_current, ctx->vars[0], x + lo);
        if (complex_series) ds_get_num_block(a + lo, n, ds_current, ctx->vars[1], y + lo);
        for (int64_t t = lo; t < lo + n; t++)
            if (is_missing(x[t]) || (complex_series && is_missing(y[t]))) {
                missing.store(true, std::memory_order_relaxed);
                break;
            }
    });
    if (missing) return data_error("missing values encountered");
    int64_t M = n_opt == INT_MIN ? T : n_opt;
    if (M < 1) {
        out_print_error("n() invalid");
        out_newline();
        return RC_SYNTAX;
    }
    if (M > T) M = T;

    // Room for both results at once: the records are widened once, not twice.
    if ((rc = ds_reserve(ds_current, 16, 2, 0))) return rc;
    if ((rc = var_add(re_name, ST_DOUBLE))) return rc;
    const int re_v = ds_nvars();
    if ((rc = var_add(im_name, ST_DOUBLE))) return rc;
    const int im_v = ds_nvars();
    // Missing outside the transform's observations, which then take its
    // values; each variable is stored a segment's run at a time.
    const int64_t nobs = ds_nobs();
    const int64_t last = a + M - 1;
    auto put_missing = [&](int var, int64_t from, int64_t to) {
        enum { RUN = 512 };
        double miss[RUN];
        for (double& m : miss) m = MISSING_DOT;
        for (int64_t i = from; i <= to; i += RUN) ds_put_num_block(i, std::min<int64_t>(RUN, to - i + 1), ds_current, var, miss);
    };
    for (int v : {re_v, im_v}) {
        put_missing(v, 1, a - 1);
        put_missing(v, last + 1, nobs);
    }
    if ((rc = fft_transform(x, complex_series ? y : nullptr, T, idft ? 1 : -1, M, re, im))) {
        for (int v : {re_v, im_v}) put_missing(v, a, last);
        return rc;
    }
    in_parts(M, [&](int64_t lo, int64_t n) {
        ds_put_num_block(a + lo, n, ds_current, re_v, re + lo);
        ds_put_num_block(a + lo, n, ds_current, im_v, im + lo);
    });
    ds_note_vars_added(im_v);
    ds_note_data_changed();
    return g_break.pending;
}

}  // namespace
