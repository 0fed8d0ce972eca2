// The walks of `generate` and `replace`: fill a new variable with the values
// of an expression, or change the values of an existing one; and the
// promotion of storage types that `replace` (and the importers) use when a
// new value does not fit.
//
// Both walk the observation range of the command (the current group under
// `by`), evaluate the compiled =exp and store, counting what they did; the
// commands (generate_cmd.cpp) report the counts. Numeric expressions are
// evaluated over blocks of observations wherever that gives exactly the
// values of one-by-one evaluation (walk_num).
#include "kernel/data/generate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    GEN_BLOCK = 4096             // observations evaluated per block
};

bool is_str_type(int t)
{
    return t >= 1 && t <= ST_STR_MAX;
}

bool is_int_type(int t)
{
    return t == ST_BYTE || t == ST_INT || t == ST_LONG;
}

// Text passes the output level (not under quietly).
bool visible()
{
    return out_threshold < OUT_LEVEL_QUIET;
}

// String expressions take their range from the interpreter's in range: the
// command's range is put there for the walk and the old one put back after.
struct range_scope {
    int64_t first, last;  // the range in force before the walk
    range_scope(int64_t f, int64_t l) : first(g_expr_pos.in_first), last(g_expr_pos.in_last)
    {
        g_expr_pos.in_first = f;
        g_expr_pos.in_last = l;
    }
    ~range_scope()
    {
        g_expr_pos.in_first = first;
        g_expr_pos.in_last = last;
    }
};

// Writes text into a strW cell, cut to W and padded with NULs.
void put_str_cell(dataset* ds, int64_t obs, int v, const char* text)
{
    char cell[ST_STR_MAX + 1];
    const int w = ds->types[v - 1];
    const size_t len = strnlen(text, (size_t)w);
    memcpy(cell, text, len);
    memset(cell + len, 0, (size_t)w - len);
    ds_put_str_raw(obs, v, ds, cell);
}

void put_missing(dataset* ds, int64_t obs, int v)
{
    if (is_str_type(ds->types[v - 1])) put_str_cell(ds, obs, v, "");
    else ds_put_num(MISSING_DOT, obs, ds, v);
}

// ---- generate ----

// Whether the text of compiled expression e may name the variable: a word
// that is the name or an abbreviation of it, or a tilde (which may stand for
// part of a name). The cells of a new
// variable hold whatever the record bytes held, so an expression that reads
// it must find missing values there.
bool expr_may_read(const compiled_expr* e, const char* name)
{
    if (!e || !e->src_start || !e->src_end) return false;
    const size_t nlen = strlen(name);
    auto word_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    for (const char* p = e->src_start; p < e->src_end;) {
        if (*p == '~') return true;
        if (!word_char(*p)) {
            p++;
            continue;
        }
        const char* w = p;
        while (p < e->src_end && word_char(*p)) p++;
        const size_t len = (size_t)(p - w);
        if (len <= nlen && memcmp(w, name, len) == 0) return true;
    }
    return false;
}

// Walks [f, l] as one-by-one evaluation would: hold(i, x) with the value x of
// =exp at each observation where the if-condition holds, skip(i) elsewhere,
// in observation order. Blocks of observations are evaluated ahead only
// where that cannot change a value: the expressions must not read the
// target v at another observation (expr_block_safe), and the condition is
// evaluated ahead only when it runs over blocks itself (then it has no
// random draws whose order could interleave with those of =exp). The =exp is
// evaluated over runs of observations where the condition holds, so it is
// evaluated at exactly the observations and in the order of the one-by-one
// walk.
template <typename Hold, typename Skip>
void walk_num(parse_ctx* ctx, int v, int64_t f, int64_t l, Hold&& hold, Skip&& skip)
{
    compiled_expr* e = ctx->weight_prog;
    compiled_expr* c = ctx->if_given ? ctx->if_prog : nullptr;
    const bool exp_block = expr_block_safe(e, v);
    double xv[GEN_BLOCK], cv[GEN_BLOCK];
    int64_t i = f;
    bool cond_block = false;
    if (c && i <= l) {
        // The first observation one by one; it also settles the condition's plan.
        poll_step();
        expr_eval_block(ctx, c, i, 1, cv);
        if (cv[0] != 0.0) {
            expr_eval_block(ctx, e, i, 1, xv);
            hold(i, xv[0]);
        } else {
            skip(i);
        }
        i++;
        cond_block = c->block_plan == 1 && expr_block_safe(c, v);
    }
    if (c ? !cond_block : !exp_block) {
        for (; i <= l; i++) {
            poll_step();
            if (c && !parse_obs_if_ok_ctx(ctx, i)) skip(i);
            else hold(i, expr_eval(ctx, e, i));
        }
        return;
    }
    while (i <= l) {
        const int n = (int)std::min<int64_t>(GEN_BLOCK, l - i + 1);
        if (c) expr_eval_block(ctx, c, i, n, cv);
        // An =exp that runs over blocks and keeps no running sum has no
        // effects: it may be evaluated where the condition fails too.
        if (c && exp_block && e->block_plan == 1 && e->sum_last < 0) {
            expr_eval_block(ctx, e, i, n, xv);
            for (int j = 0; j < n; j++) {
                if (cv[j] != 0.0) hold(i + j, xv[j]);
                else skip(i + j);
            }
            poll_steps(n);
            i += n;
            continue;
        }
        for (int j = 0; j < n;) {
            if (c && cv[j] == 0.0) {
                skip(i + j);
                j++;
                continue;
            }
            int k = j + 1;
            while (k < n && (!c || cv[k] != 0.0)) k++;
            if (exp_block) {
                expr_eval_block(ctx, e, i + j, k - j, xv + j);
                for (int m = j; m < k; m++) hold(i + m, xv[m]);
            } else {
                for (int m = j; m < k; m++) hold(i + m, expr_eval(ctx, e, i + m));
            }
            j = k;
        }
        poll_steps(n);
        i += n;
    }
}

// ---- parallel walks ----

// Counters of one part of a parallel walk, each part on its own cache line.
struct alignas(64) par_tally {
    int64_t a;  // generate: missing values; replace: changes
    int64_t b;  // replace: changes to missing
};

// What the parts of a parallel walk share.
struct par_walk {
    dataset* ds;          // the data
    int v;                // the target variable
    int type;             // its storage type
    bool count;           // missing values are counted (the note is shown)
    bool cond;            // the first values are the if-condition's
    par_tally tally[EXPR_PAR_MAX];  // one per part
};

// Whether the walk over [f, l] may run in parts at once: the condition (if
// any) and =exp have no effects and read the target only at the observation
// being stored, and there are enough observations.
bool par_walk_ok(parse_ctx* ctx, int v, int64_t f, int64_t l)
{
    compiled_expr* e = ctx->weight_prog;
    compiled_expr* c = ctx->if_given ? ctx->if_prog : nullptr;
    if (l - f + 1 < 2 || expr_par_parts(l - f) < 2) return false;
    if (!expr_block_pure(e) || !expr_block_safe(e, v)) return false;
    return !c || (expr_block_pure(c) && expr_block_safe(c, v));
}

int run_par_walk(parse_ctx* ctx, par_walk* w, int64_t f, int64_t l, expr_par_take take)
{
    compiled_expr* e = ctx->weight_prog;
    compiled_expr* c = ctx->if_given ? ctx->if_prog : nullptr;
    w->cond = c != nullptr;
    return expr_eval_block_par(ctx, c ? c : e, c ? e : nullptr, f, l - f + 1, take, w);
}

// generate: stores the values of a run, counting missing values as gen_walk_num does.
void gen_take(void* arg, int part, int64_t first, int n, const double* v1, const double* v2)
{
    par_walk* w = static_cast<par_walk*>(arg);
    int64_t missing = 0;
    if (!w->cond && w->type == ST_DOUBLE) {
        // Doubles are stored as they are: one store per run of a segment.
        ds_put_num_block(first, n, w->ds, w->v, v1);
        if (w->count)
            for (int j = 0; j < n; j++) missing += v1[j] >= MISSING_DOT;
        w->tally[part].a += missing;
        return;
    }
    for (int j = 0; j < n; j++) {
        uint8_t* p = ds_cell_addr(w->ds, first + j, w->v);
        if (w->cond && v1[j] == 0.0) {
            ds_put_at(p, w->type, MISSING_DOT);
            missing++;
            continue;
        }
        const double x = w->cond ? v2[j] : v1[j];
        ds_put_at(p, w->type, x);
        if (w->count && (x >= MISSING_DOT || (w->type != ST_DOUBLE && ds_num_at(p, w->type) >= MISSING_DOT)))
            missing++;
    }
    w->tally[part].a += missing;
}

// replace of a double or float variable: stores the values of a run, counting
// the changes as repl_walk_num does (these types are never promoted).
void repl_take(void* arg, int part, int64_t first, int n, const double* v1, const double* v2)
{
    par_walk* w = static_cast<par_walk*>(arg);
    int64_t changes = 0, to_missing = 0;
    for (int j = 0; j < n; j++) {
        if (w->cond && v1[j] == 0.0) continue;
        const double x = w->cond ? v2[j] : v1[j];
        uint8_t* p = ds_cell_addr(w->ds, first + j, w->v);
        const double old = ds_num_at(p, w->type);
        if (w->type == ST_DOUBLE) {
            if (x == old) continue;
            ds_put_at(p, w->type, x);
            changes++;
            to_missing += w->count && x >= MISSING_DOT;
        } else {
            ds_put_at(p, w->type, x);
            const double stored = ds_num_at(p, w->type);
            if (stored != old) {
                changes++;
                to_missing += w->count && stored >= MISSING_DOT;
            }
        }
    }
    w->tally[part].a += changes;
    w->tally[part].b += to_missing;
}

// Numeric walk of generate over [f, l]; returns the missing values counted.
int64_t gen_walk_num(parse_ctx* ctx, dataset* ds, int v, int64_t f, int64_t l)
{
    const bool count = visible();
    const int type = ds->types[v - 1];
    int64_t missing = 0;
    if (par_walk_ok(ctx, v, f, l)) {
        par_walk w{ds, v, type, count, false, {}};
        run_par_walk(ctx, &w, f, l, gen_take);
        for (const par_tally& t : w.tally) missing += t.a;
        return missing;
    }
    walk_num(
        ctx, v, f, l,
        [&](int64_t i, double x) {
            uint8_t* p = ds_cell_addr(ds, i, v);
            ds_put_at(p, type, x);
            // A value the storage type cannot hold is stored as missing: it
            // counts as generated missing like a missing result does.
            if (count && (x >= MISSING_DOT || (type != ST_DOUBLE && ds_num_at(p, type) >= MISSING_DOT)))
                missing++;
        },
        [&](int64_t i) {
            ds_put_at(ds_cell_addr(ds, i, v), type, MISSING_DOT);
            missing++;
        });
    return missing;
}

// String walk over [f, l]: the missing count in *missing; 0 or the code of a
// failed widening.
int gen_walk_str(parse_ctx* ctx, dataset* ds, int v, int64_t f, int64_t l, int64_t* missing)
{
    compiled_expr* e = ctx->weight_prog;
    char buf[EXPR_STR_SLOT + 1];
    for (int64_t i = f; i <= l; i++) {
        poll_step();
        if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, i)) {
            put_str_cell(ds, i, v, "");
            (*missing)++;
            continue;
        }
        buf[0] = '\0';
        expr_eval_into(buf, e, i);
        const int len = (int)strlen(buf);
        if (len == 0) (*missing)++;
        if (g_gen.unsized && len > ds->types[v - 1] && ds->types[v - 1] < ST_STR_MAX) {
            const int rc = var_widen_str(len, v);
            if (rc > 0) return rc;
        }
        put_str_cell(ds, i, v, buf);
    }
    return 0;
}

// ---- replace ----

// Runs a recast with its output held back. A failed promotion is told by the
// 903 at the end of replace, not by the width message of the recast: the
// recasts of replace print nothing.
template <typename Recast>
int quietly(Recast&& recast)
{
    const uint8_t saved = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    const int rc = recast();
    out_threshold = saved;
    return rc;
}

// Numeric walk of replace; the counters accumulate in g_gen.
void repl_walk_num(parse_ctx* ctx, dataset* ds, int v, int64_t f, int64_t l)
{
    const bool count = visible();
    int type = ds->types[v - 1];
    if ((type == ST_DOUBLE || type == ST_FLOAT) && par_walk_ok(ctx, v, f, l)) {
        par_walk w{ds, v, type, count, false, {}};
        run_par_walk(ctx, &w, f, l, repl_take);
        for (const par_tally& t : w.tally) {
            g_gen.changes += t.a;
            g_gen.to_missing += t.b;
        }
        return;
    }
    auto hold = [&](int64_t i, double x) {
        const double old = ds_get_num(i, ds, v);
        if (type == ST_DOUBLE) {
            if (x == old) return;
            ds_put_num(x, i, ds, v);
            g_gen.changes++;
            if (count && x >= MISSING_DOT) g_gen.to_missing++;
            return;
        }
        if (type == ST_FLOAT) {
            ds_put_num(x, i, ds, v);
            const double stored = ds_get_num(i, ds, v);
            if (stored != old) {
                g_gen.changes++;
                if (count && stored >= MISSING_DOT) g_gen.to_missing++;
            }
            return;
        }
        if (x == old) return;
        ds_put_num(x, i, ds, v);
        if (g_gen.promote) {
            uint8_t nt = (uint8_t)type;
            if (quietly([&] { return var_promote_for(v, &nt, x); })) {
                g_gen.promote = 0;
                g_gen.final_rc = RC_NO_ROOM_PROMOTE;
            } else if (nt != type) {
                type = nt;
                ds_put_num(x, i, ds, v);
            }
        }
        if (x >= MISSING_DOT) g_gen.to_missing++;
        g_gen.changes++;
        if (is_int_type(type)) {
            const double back = ds_get_num(i, ds, v);
            if (back != x) {
                if (back >= MISSING_DOT) {
                    g_gen.type_missing++;
                    g_gen.to_missing++;
                } else {
                    g_gen.truncated++;
                }
            }
        }
    };
    walk_num(ctx, v, f, l, hold, [](int64_t) {});
}

void repl_walk_str(parse_ctx* ctx, dataset* ds, int v, int64_t f, int64_t l)
{
    compiled_expr* e = ctx->weight_prog;
    char text[EXPR_STR_SLOT + 1], old[ST_STR_MAX + 1], back[ST_STR_MAX + 1];
    for (int64_t i = f; i <= l; i++) {
        poll_step();
        if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, i)) continue;
        text[0] = '\0';
        expr_eval_into(text, e, i);
        ds_get_str(i, ds, old, v);
        if (strcmp(text, old) == 0) continue;
        const int len = (int)strlen(text);
        if (g_gen.promote && len > ds->types[v - 1]) {
            const int rc = quietly([&] { return var_widen_str(len, v); });
            if (rc > 0) {
                g_gen.promote = 0;
                g_gen.final_rc = RC_NO_ROOM_PROMOTE;
            } else if (rc < 0) {
                g_gen.promote = 0;
            }
        }
        put_str_cell(ds, i, v, text);
        ds_get_str(i, ds, back, v);
        if (strcmp(back, text) != 0) g_gen.truncated++;
        g_gen.changes++;
    }
}

}  // namespace

// ---- promotion ----

int var_type_needed(int type, double x)
{
    if (type == ST_DOUBLE || type == ST_FLOAT || !is_int_type(type)) return type;
    if (!(x < MISSING_DOT)) return type;
    if (x != std::floor(x)) return type == ST_LONG ? ST_DOUBLE : ST_FLOAT;
    if (std::fabs(x) >= VAR_INT_LIMIT) return ST_DOUBLE;
    if (type == ST_BYTE && x >= VAR_BYTE_MIN && x <= VAR_BYTE_MAX) return ST_BYTE;
    if (type != ST_LONG && x >= VAR_INT_MIN && x <= VAR_INT_MAX) return ST_INT;
    if (x >= VAR_LONG_MIN && x <= VAR_LONG_MAX) return ST_LONG;
    return ST_DOUBLE;
}

int var_promote_for(int v, uint8_t* out_type, double x)
{
    dataset* ds = ds_current;
    const int old = ds->types[v - 1];
    *out_type = (uint8_t)old;
    const int want = var_type_needed(old, x);
    if (want == old) return 0;
    const int rc = var_recast(want, v, ds->n);
    if (rc) return rc;
    *out_type = (uint8_t)want;
    return 0;
}

int var_widen_str(int width, int v)
{
    dataset* ds = ds_current;
    const int w = std::min(width, (int)ST_STR_MAX);
    if (w > ds->types[v - 1]) {
        const int rc = var_recast(w, v, ds->n);
        if (rc) return rc;
    }
    return width > ST_STR_MAX ? -1 : 0;
}

// ---- the walks of the commands ----

gen_state g_gen;

int gen_make_str1(dataset* ds, int v)
{
    char name[DS_NAME_BYTES];
    memcpy(name, ds->names[v - 1], DS_NAME_BYTES);
    ds_drop_vars_from(ds, v - 1, 0);
    return var_add(name, 1);
}

int gen_generate(parse_ctx* ctx, int v, int by, int first_group)
{
    dataset* ds = ds_current;
    ds_note_var_changed(v);

    const int64_t n = ds->n;
    const int64_t f = ctx->first_obs, l = ctx->last_obs;
    if (!by) {
        for (int64_t i = 1; i < f && i <= n; i++) put_missing(ds, i, v);
        for (int64_t i = std::max<int64_t>(l + 1, 1); i <= n; i++) put_missing(ds, i, v);
        g_gen.missing = n - std::max<int64_t>(l - f + 1, 0);
    } else if (first_group) {
        g_gen.missing = 0;
    }

    const char* vname = ds->names[v - 1];
    if (expr_may_read(ctx->weight_prog, vname) || (ctx->if_given && expr_may_read(ctx->if_prog, vname)))
        for (int64_t i = f; i <= l; i++) put_missing(ds, i, v);

    if (is_str_type(ds->types[v - 1])) {
        int64_t missing = 0;
        const range_scope scope(f, l);
        int rc = gen_walk_str(ctx, ds, v, f, l, &missing);
        if (rc) return rc;
        g_gen.missing += missing;
    } else {
        g_gen.missing += gen_walk_num(ctx, ds, v, f, l);
    }
    if (g_break.pending) return g_break.pending;
    // A function this build lacks gave "." silently: the variable is not kept.
    return expr_pending_report();
}

void gen_replace(parse_ctx* ctx, int v, int first_group, int promote)
{
    dataset* ds = ds_current;
    if (first_group) {
        g_gen.changes = g_gen.to_missing = g_gen.truncated = g_gen.type_missing = 0;
        g_gen.old_type = ds->types[v - 1];
        g_gen.final_rc = 0;
        g_gen.pending_rc = 0;
        g_gen.promote = (uint8_t)promote;
    }
    const int64_t changes_before = g_gen.changes;

    const int64_t f = ctx->first_obs, l = ctx->last_obs;
    if (is_str_type(ds->types[v - 1])) {
        const range_scope scope(f, l);
        repl_walk_str(ctx, ds, v, f, l);
    } else {
        repl_walk_num(ctx, ds, v, f, l);
    }

    if (int pending = expr_pending_report()) g_gen.pending_rc = pending;
    if (g_gen.changes > changes_before) {
        // One notice for the range walked, however many cells it changed.
        ds_note_cells_changed(v, f, l);
        const int32_t list[1] = {v};
        ds_sort_forget_vars(list, 1);
    }
}
