// Removing variables or observations from the current dataset, for `drop`,
// `keep` and the Vima built-ins; the commands read their lines in
// drop_keep_cmd.cpp.
//
// Variables go by compacting the records in place. Observations go by marking
// them in a temporary byte variable "_delete" and compacting the slots once,
// after the last by-group; the marker survives from group to group because
// the kept-variable mark is raised over it.
#include "kernel/data/drop_keep.h"

#include <algorithm>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/changes.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    MARK_REMOVE = 1,      // marker value of an observation that goes
    MARK_STAY = 0,        // marker value of an observation that stays
    IF_BLOCK = 4096       // observations whose if-condition is evaluated at once
};

const char MARKER_NAME[] = "_delete";

// State of an observation drop that lasts across the groups of one by run.
struct drop_state {
    int32_t marker;     // the marker variable
    int64_t kept;       // observations that stay, all groups so far
    int64_t removed;    // observations removed, all groups so far
    uint8_t kmax_raised;  // K_max was raised by one for the marker
};
drop_state g_drop;

// Removes the marker variable and puts K_max back.
void marker_drop(dataset* ds)
{
    // The marker is the command's own work: its coming and going is not told.
    chg_pause();
    if (g_drop.marker >= 1 && g_drop.marker <= ds->k) ds_drop_var_at(ds, g_drop.marker, 0);
    chg_resume();
    if (g_drop.kmax_raised) ds->K_max--;
    g_drop.kmax_raised = 0;
    g_drop.marker = 0;
    ds_kept_vars = std::min(ds_kept_vars, ds->k);
}

// Counts the dropping of observations as a change of the data; the store
// has told which observations went, and no cell changed.
void note_obs_dropped()
{
    chg_pause();
    ds_note_data_changed();
    chg_resume();
}

// Adds the marker byte variable past the limits of names and of K.
int marker_add(dataset* ds)
{
    ds->K_max++;
    g_drop.kmax_raised = 1;
    const uint8_t saved = var_unchecked;
    var_unchecked = 1;
    chg_pause();
    const int rc = var_add(MARKER_NAME, ST_BYTE);
    chg_resume();
    var_unchecked = saved;
    if (rc) {
        ds->K_max--;
        g_drop.kmax_raised = 0;
        return rc;
    }
    g_drop.marker = ds->k;
    return 0;
}

// The if-condition of ctx over [first, first + n): 1 where it holds.
void if_values(parse_ctx* ctx, int64_t first, int n, uint8_t* out)
{
    if (!ctx->if_given) {
        memset(out, 1, (size_t)n);
        return;
    }
    double buf[IF_BLOCK];
    expr_eval_block(ctx, ctx->if_prog, first, n, buf);
    for (int j = 0; j < n; j++) out[j] = buf[j] != 0.0;
}

}  // namespace

int ds_keep_drop_vars(parse_ctx* ctx, int keep)
{
    dataset* ds = ds_current;
    uint8_t* marks = ds_marks_open(ds);
    if (!marks) return rc_message(RC_OS_MEMORY);
    int rc = 0;
    do {
        if (g_set.maxvar > 0 && ds->k > g_set.maxvar) {
            rc = rc_message(RC_LIMIT);
            break;
        }
        const int e = var_esample_index();
        if (keep) {
            for (int i = 0; i < ctx->nvars; i++) marks[ctx->vars[i] - 1] = 1;
            if (e) marks[e - 1] = 1;
            int n = 0;
            for (int v = 1; v <= ds->k; v++)
                if (!marks[v - 1]) ctx->vars[n++] = v;
            ctx->nvars = n;
            memset(marks, 0, (size_t)ds->k);
            if (n == 0) break;
        }
        ds_sort_forget_vars(ctx->vars, ctx->nvars);
        int marked = 0;
        for (int i = 0; i < ctx->nvars; i++) {
            const int v = ctx->vars[i];
            if (!marks[v - 1]) marked++;
            marks[v - 1] = 1;
            // Counted as a change of the data; the drop itself is told below.
            chg_pause();
            ds_note_var_changed(v);
            chg_resume();
        }
        if (e && !marks[e - 1] && marked == ds->k - 1) marks[e - 1] = 1;
        rc = ds_drop_marked_vars(ds, marks, 1);
        if (rc) break;
        ds_kept_vars = ds->k;
        if (ds->k == 0) ds_clear(0);
    } while (false);
    ds_marks_close(ds, marks);
    return rc;
}

int ds_keep_drop_obs(parse_ctx* ctx, int keep, int by, int first_group, int last_group,
                     int64_t* deleted)
{
    dataset* ds = ds_current;
    const bool last_pass = !by || last_group;
    *deleted = -1;
    const int64_t n = ds->n;
    const int64_t f = ctx->first_obs, l = std::min<int64_t>(ctx->last_obs, n);

    if (!keep && !by && n > 0 && !ctx->if_given && f == 1 && l == n) {
        ds_drop_all_obs();
        note_obs_dropped();
        *deleted = n;
        return 0;
    }

    if (!by || first_group) {
        g_drop = drop_state{};
        int rc = marker_add(ds);
        if (rc) return rc;
        // Under by the marker must outlive the end of each group's command.
        if (by) ds_kept_vars = ds->k;
    } else {
        g_drop.marker = ds->k;
    }
    const int m = g_drop.marker;
    const uint8_t outside = keep ? MARK_REMOVE : MARK_STAY;
    int64_t removed = 0, stay = 0;

    if (!by) {
        for (int64_t i = 1; i <= n; i++) {
            if (i >= f && i <= l) continue;
            ds_put_byte_cur(i, m, outside);
        }
        const int64_t out_count = n - std::max<int64_t>(l - f + 1, 0);
        if (keep) removed += out_count;
        else stay += out_count;
    }

    uint8_t holds[IF_BLOCK];
    for (int64_t i0 = f; i0 <= l;) {
        const int cnt = (int)std::min<int64_t>(IF_BLOCK, l - i0 + 1);
        if_values(ctx, i0, cnt, holds);
        for (int j = 0; j < cnt; j++) {
            const bool goes = keep ? !holds[j] : holds[j];
            ds_put_byte_cur(i0 + j, m, goes ? MARK_REMOVE : MARK_STAY);
            if (goes) removed++;
            else stay++;
        }
        g_poll.step += cnt - 1;
        poll_step();
        i0 += cnt;
    }
    g_drop.kept += stay;
    g_drop.removed += removed;
    // A function this build lacks made the condition "."; nothing is removed.
    if (int rc = expr_pending_report()) {
        marker_drop(ds);
        return rc;
    }

    if (!last_pass) return 0;
    int rc = 0;
    if (g_drop.kept != n) {
        rc = ds_drop_marked_obs(ds, m);
        note_obs_dropped();
    }
    const int64_t total = g_drop.removed;
    marker_drop(ds);
    if (rc) return rc;
    *deleted = total;
    return 0;
}

int ds_drop_by_marker(int v)
{
    dataset* ds = ds_current;
    if (!ds || ds->n == 0 || v < 1 || v > ds->k) return 0;
    bool any = false;
    for (int64_t i = 1; i <= ds->n && !any; i++) any = ds_get_byte_cur(i, v) != 0;
    if (!any) return 0;
    const int rc = ds_drop_marked_obs(ds, v);
    ds_note_data_changed();
    return rc;
}
