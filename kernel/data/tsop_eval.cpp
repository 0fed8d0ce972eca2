// Time-series operated values: the time settings from the dataset's
// characteristics, the search for the observation k periods away within a
// panel, operated values computed on demand, and temporary variables that
// hold them.

#include "kernel/data/tsop_eval.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


const char DTA[] = "_dta";
const char CH_TVAR[] = "_TStvar";
const char CH_PANEL[] = "_TSpanel";
const char CH_DELTA[] = "_TSdelta";

void error_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
}

double sysmiss()
{
    return ds_missing_code(0);
}

double cell(int64_t obs, int var)
{
    return ds_get_num(obs, ds_current, var);
}

// True when the loaded settings still fit the dataset in memory.
bool settings_usable()
{
    const dataset* ds = ds_current;
    return ds && g_tsop.tvar >= 1 && g_tsop.tvar <= ds->k && g_tsop.pvar >= 0 &&
           g_tsop.pvar <= ds->k && ds->n > 0;
}

// Compares observation o with the target (panel p, time t): -1 when o lies
// before it in panel-and-time order, 1 after it, 0 when it is the target.
int compare_obs(int64_t o, double p, double t)
{
    if (g_tsop.pvar) {
        const double po = cell(o, g_tsop.pvar);
        if (po < p) return -1;
        if (po > p) return 1;
    }
    const double to = cell(o, g_tsop.tvar);
    if (to < t) return -1;
    if (to > t) return 1;
    return 0;
}

// The current-sample bounds: the by-group under by, else the dataset.
void sample_bounds(int64_t* lo, int64_t* hi)
{
    const int64_t n = ds_current->n;
    *lo = std::max<int64_t>(1, g_expr_pos.sample_first);
    *hi = g_expr_pos.sample_last <= 0 ? n : std::min<int64_t>(n, g_expr_pos.sample_last);
}

// Value of rec's seasonal differences from the i-th on (over the lagged
// variable) at observation o.
double seasonal_value(int64_t o, const tsop_rec* rec, int var, int i)
{
    if (o == 0) return sysmiss();
    if (i >= rec->nseas) {
        const int64_t src = tsop_shift_obs(o, rec->lag);
        return src ? cell(src, var) : sysmiss();
    }
    const double a = seasonal_value(o, rec, var, i + 1);
    if (is_missing(a)) return sysmiss();
    const double b = seasonal_value(tsop_shift_obs(o, rec->seas[i]), rec, var, i + 1);
    if (is_missing(b)) return sysmiss();
    return a - b;
}

// Time-series text of an expression operand and its record, kept from the
// last call (the text repeats for every observation).
struct expr_cache {
    std::string text;  // operator text last parsed
    tsop_rec rec;      // its record
    bool ok;           // the text parsed
};
expr_cache g_cache;

}  // namespace

int tsop_load_settings()
{
    char text[TSOP_CHAR_BYTES];
    double delta = 1;
    char_get(CH_DELTA, text, TSOP_CHAR_BYTES, DTA);
    if (text[0]) {
        double x = 0;
        if (str_to_double(text, &x, 0) || !(x > 0) || is_missing(x)) {
            error_line("characteristic _dta[_TSdelta] invalid");
            return RC_DATA_NOT_TRUE;
        }
        delta = x;
    }
    char_get(CH_TVAR, text, TSOP_CHAR_BYTES, DTA);
    if (!text[0]) {
        error_line("time variable not set");
        return RC_NOT_FOUND;
    }
    out_msg_class = OUT_ERROR;
    const int tvar = var_lookup_cur(!g_set.varabbrev, text, 1);
    if (tvar < 0) return -tvar;
    int pvar = 0;
    char_get(CH_PANEL, text, TSOP_CHAR_BYTES, DTA);
    if (text[0]) {
        out_msg_class = OUT_ERROR;
        pvar = var_lookup_cur(!g_set.varabbrev, text, 1);
        if (pvar < 0) return -pvar;
    }
    // Panel and time must lead the sort order.
    const uint16_t* sort = ds_current ? ds_current->sortlist : nullptr;
    bool sorted;
    if (!sort) sorted = false;
    else if (pvar) sorted = sort[0] == pvar && sort[1] == tvar;
    else sorted = sort[0] == tvar;
    if (!sorted) return rc_message(RC_NOT_SORTED);
    g_tsop.tvar = tvar;
    g_tsop.pvar = pvar;
    g_tsop.delta = delta;
    return 0;
}

int64_t tsop_shift_obs(int64_t obs, int64_t k)
{
    if (obs <= 0 || !settings_usable()) return 0;
    if (k == 0) return obs;
    const double t = cell(obs, g_tsop.tvar);
    if (is_missing(t)) return 0;
    const double target = t - (double)k * g_tsop.delta;
    if (is_missing(target) || target != target) return 0;
    const double p = g_tsop.pvar ? cell(obs, g_tsop.pvar) : 0;

    int64_t lo, hi;
    sample_bounds(&lo, &hi);
    if (lo > hi) return 0;
    int64_t g = std::clamp<int64_t>(obs - k, lo, hi);
    int c = compare_obs(g, p, target);
    if (c == 0) return g;

    // Step toward the target |k| observations at a time until it is
    // bracketed by a (on the guess's side) and b, then bisect between them.
    const int64_t step = k < 0 ? -k : k;
    int64_t a = g, b = g;
    if (c < 0) {
        for (;;) {
            if (a == hi) return 0;
            b = std::min<int64_t>(hi, a + step);
            const int cb = compare_obs(b, p, target);
            if (cb == 0) return b;
            if (cb > 0) break;
            a = b;
        }
        while (b - a > 1) {
            const int64_t m = a + (b - a) / 2;
            const int cm = compare_obs(m, p, target);
            if (cm == 0) return m;
            if (cm < 0) a = m;
            else b = m;
        }
    } else {
        for (;;) {
            if (a == lo) return 0;
            b = std::max<int64_t>(lo, a - step);
            const int cb = compare_obs(b, p, target);
            if (cb == 0) return b;
            if (cb < 0) break;
            a = b;
        }
        while (a - b > 1) {
            const int64_t m = b + (a - b) / 2;
            const int cm = compare_obs(m, p, target);
            if (cm == 0) return m;
            if (cm > 0) a = m;
            else b = m;
        }
    }
    return 0;
}

double tsop_eval(int64_t obs, const tsop_rec* rec, int var)
{
    if (!ds_current || var < 1 || var > ds_current->k || obs < 1 || obs > ds_current->n)
        return sysmiss();
    if (tsop_rec_empty(rec)) return cell(obs, var);
    if (!settings_usable()) return sysmiss();
    if (rec->diff == 0) return seasonal_value(obs, rec, var, 0);

    // D n: the seasonal values along obs and its n predecessors, then n
    // rounds of differences of neighbours.
    const int n = rec->diff;
    double v[TSOP_MAX_DIFF + 1];
    int64_t o = obs;
    for (int i = 0; i <= n; ++i) {
        if (i > 0) o = tsop_shift_obs(o, 1);
        if (o == 0) return sysmiss();
        v[i] = seasonal_value(o, rec, var, 0);
        if (is_missing(v[i])) return sysmiss();
    }
    for (int j = 1; j <= n; ++j)
        for (int i = 0; i <= n - j; ++i) v[i] = v[i] - v[i + 1];
    return v[0];
}

double tsop_value(int64_t obs, int index, parse_ctx* ctx)
{
    const parse_ts_slot* slot = ctx->ts_slots ? &ctx->ts_slots[index] : nullptr;
    if (slot && slot->rec) return tsop_eval(obs, slot->rec, slot->var);
    const int v = ctx->vars[index];
    if (!ds_current || v < 1 || v > ds_current->k || obs < 1 || obs > ds_current->n)
        return sysmiss();
    return cell(obs, v);
}

double tsop_expr_value(const char* ops, int var, int64_t obs)
{
    if (g_cache.text != ops) {
        g_cache.text = ops;
        const uint8_t saved = g_tsop.quiet;
        g_tsop.quiet = 1;
        g_cache.ok = tsop_parse(&g_cache.rec, ops) == 0;
        g_tsop.quiet = saved;
    }
    if (!g_cache.ok) return sysmiss();
    return tsop_eval(obs, &g_cache.rec, var);
}

int tsop_result_type(int type, const tsop_rec* rec)
{
    if (!rec || (rec->diff == 0 && rec->nseas == 0)) return type;
    if (type == ST_BYTE || type == ST_INT) return ST_FLOAT;
    if (type == ST_LONG) return ST_DOUBLE;
    return type;
}

int tsop_make_vars(parse_ctx* ctx)
{
    if (ctx->ts_nrecs == 0) return 0;
    dataset* ds = ds_current;
    for (int i = 0; i < ctx->nvars; ++i) {
        const parse_ts_slot& slot = ctx->ts_slots[i];
        if (!slot.rec) continue;
        const int src = slot.var;
        const uint8_t saved = var_unchecked;
        var_unchecked = 1;
        int rc = var_add("_delete", tsop_result_type(ds->types[src - 1], slot.rec));
        var_unchecked = saved;
        if (rc) return rc;
        const int tv = ds->k;
        std::memcpy(ds->formats[tv - 1], ds->formats[src - 1], DS_FMT_BYTES);
        for (int64_t obs = 1; obs <= ds->n; ++obs) {
            const bool inside = obs >= ctx->first_obs && obs <= ctx->last_obs;
            ds_put_num(inside ? tsop_eval(obs, slot.rec, src) : sysmiss(), obs, ds, tv);
        }
        ctx->vars[i] = tv;
        poll_step();
        if (g_break.pending) return g_break.pending;
    }
    return 0;
}
