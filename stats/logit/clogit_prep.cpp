// Preparation of matched groups for the conditional-logit commands: the
// prepared order (group, negatives before positives, original order), the
// group scan that drops groups whose outcome does not vary, and the check of
// which covariates vary within the kept groups.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/estimation/esample.h"
#include "kernel/fv/fv.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/logit/clogit.h"

namespace {

void note(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// v is a 1-based variable number. Type codes 1 to ST_STR_MAX mark a string variable, whose values
// are compared as text; other types compare as numbers. Each text gets its own buffer because both
// have to be intact when strcmp runs.
bool same_group(int v, int64_t a, int64_t b)
{
    const int t = ds_current->types[v - 1];
    if (t >= 1 && t <= ST_STR_MAX) {
        char x[ST_STR_MAX + 2], y[ST_STR_MAX + 2];
        return std::strcmp(ds_get_str(a, ds_current, x, v), ds_get_str(b, ds_current, y, v)) == 0;
    }
    return ds_get_num(a, ds_current, v) == ds_get_num(b, ds_current, v);
}

bool in_sample(int64_t o)
{
    return ds_get_num(o, ds_current, res_sample_marker) == 1;
}

}  // namespace

// The work runs in one direction: sort, collect the sampled observations, then walk them group by
// group and copy each kept group into d as consecutive rows. d->n and the totals in scan count up
// from their incoming values, so they have to be zero on entry. A kept group has 0 < k < n.
int clogit_prepare(parse_ctx* ctx, int group_var, int offset_var, int sorted, int warn, int clear_dropped,
                   clogit_data* d, clogit_scan* scan)
{
    int64_t count = 0;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++)
        if (in_sample(o)) count++;
    // The negated code sets this return apart from the positive RC_NO_OBS given below when no
    // group is kept; both print their own note first.
    if (count < 2) {
        note("insufficient observations\n");
        return -RC_NO_OBS;
    }
    int rc;
    if (!sorted) {
        // The outcome variable of the sample marking holds 1 for a zero
        // outcome and 2 otherwise, so a stable sort on it puts the negatives
        // of each group first and keeps the original order within each part.
        const int32_t keys[2] = {group_var, res_sample_outcome};
        if ((rc = sort_run(keys, 2, 1, ds_current->n, 1, SORT_METHOD_AUTO))) return rc;
        // Only the group variable is recorded as the sort order; the zero ends the list and leaves
        // out the second key.
        ds_current->sortlist[0] = (uint16_t)group_var;
        ds_current->sortlist[1] = 0;
    }
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    const bool fw = weighted && ctx->weight_type == WGT_FWEIGHT;
    const int dep = ctx->vars[0];
    std::vector<int64_t> members;
    // The scan covers the whole dataset and not first_obs to last_obs, because the sort can move
    // sampled observations out of that range.
    for (int64_t o = 1; o <= ds_current->n; o++)
        if (in_sample(o)) members.push_back(o);
    // Factor-variable covariates are read through their design columns.
    const bool cols = ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
    d->p = fv_column_count(ctx) - 1;
    d->obs.clear();
    d->x.clear();
    d->y.clear();
    d->off.clear();
    d->groups.clear();
    d->multi = 0;
    for (size_t a = 0; a < members.size();) {
        if ((rc = poll_step())) return rc;
        size_t b = a + 1;
        while (b < members.size() && same_group(group_var, members[a], members[b])) b++;
        const int n = (int)(b - a);
        int k = 0;
        const double w = weighted ? ds_get_num(members[a], ds_current, res_sample_weight) : 1.0;
        for (size_t i = a; i < b; i++) {
            if (ds_get_num(members[i], ds_current, dep) != 0) k++;
            // A group carries one weight, so each member is held against the first. This runs
            // before the drop test, so unequal weights are an error even in a group that would be
            // dropped.
            if (weighted && ds_get_num(members[i], ds_current, res_sample_weight) != w)
                return rc_message(RC_GROUP_WEIGHTS);
        }
        // Only frequency weights multiply the counts. With weight 3, a dropped group of 4 adds 3
        // to dropped and 12 to dropped_obs; under other weight types it adds 1 and 4.
        const double mult = fw ? w : 1.0;
        if (k == 0 || k == n) {
            scan->dropped += mult;
            scan->dropped_obs += mult * n;
            // members was filled beforehand, so clearing markers here does not disturb the walk.
            if (clear_dropped)
                for (size_t i = a; i < b; i++) ds_put_byte_cur(members[i], res_sample_marker, 0);
            a = b;
            continue;
        }
        // The first two values are inclusive row positions in d: kept groups of 3 and 2 rows get 0
        // to 2 and 3 to 4.
        clogit_group gr{d->n, d->n + n - 1, k, w};
        d->groups.push_back(gr);
        scan->n_groups += mult;
        scan->n_obs += mult * n;
        // With all coefficients zero, each choice of k positives out of n is equally likely, so
        // the group contributes -w ln C(n, k): for n = 4, k = 1 and w = 1 that is -ln 4.
        scan->ll_0 -= w * clogit_ln_choose(n, k);
        if (k > 1) d->multi = 1;
        for (size_t i = a; i < b; i++) {
            const int64_t o = members[i];
            d->obs.push_back(o);
            d->y.push_back(ds_get_num(o, ds_current, dep) != 0);
            for (int j = 1; j <= d->p; j++)
                d->x.push_back(cols ? fv_column_value(j, ctx->fv, o) : ds_get_num(o, ds_current, ctx->vars[j]));
            if (offset_var) d->off.push_back(ds_get_num(o, ds_current, offset_var));
        }
        d->n += n;
        a = b;
    }
    if (d->groups.empty()) {
        note("outcome does not vary in any group\n");
        return RC_NO_OBS;
    }
    if (warn && d->multi) note("(note: multiple positive outcomes within groups encountered.)\n");
    if (warn && scan->dropped > 0) {
        char line[200], obs[40];
        if (fw) {
            fmt_number_into(scan->dropped_obs, "%12.0g", obs);
        } else {
            std::snprintf(obs, sizeof obs, "%.0f", scan->dropped_obs);
        }
        if (scan->dropped == 1)
            std::snprintf(line, sizeof line, "(note: 1 group (%s obs) dropped because of all positive or\n",
                          fmt_skip_spaces(obs));
        else
            std::snprintf(line, sizeof line, "(note: %.0f groups (%s obs) dropped because of all positive or\n",
                          scan->dropped, fmt_skip_spaces(obs));
        note(line);
        note("      all negative outcomes.)\n");
    }
    return g_break.pending;
}

void clogit_within_variation(const clogit_data* d, std::vector<uint8_t>* vary, int* offset_varies)
{
    const int p = d->p;
    vary->assign((size_t)p, 0);
    *offset_varies = 0;
    for (const clogit_group& gr : d->groups) {
        // Comparing with the group's first row is enough, since a column that varies differs from
        // it somewhere: 2, 2, 5 is caught at the third row. A covariate that is 1 throughout one
        // group and 2 throughout another stays 0.
        for (int i = gr.first + 1; i <= gr.last; i++) {
            for (int j = 0; j < p; j++)
                if (d->x[(size_t)i * p + j] != d->x[(size_t)gr.first * p + j]) (*vary)[(size_t)j] = 1;
            if (!d->off.empty() && d->off[(size_t)i] != d->off[(size_t)gr.first]) *offset_varies = 1;
        }
    }
}
