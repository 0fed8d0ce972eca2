// Groups by one variable for commands that take a by(varname) option: the
// option reader and the walk that splits a range into runs of equal values.
#include "kernel/lang/by_groups.h"

#include <cstring>

#include "kernel/data/dataset.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/varlist.h"

namespace {


// -1, 0 or 1: the value of var at observation a against b.
int compare_at(int var, int64_t a, int64_t b)
{
    dataset* ds = ds_current;
    if (ds->types[var - 1] <= ST_STR_MAX) {
        char sa[ST_STR_MAX + 1], sb[ST_STR_MAX + 1];
        ds_get_str(a, ds, sa, var);
        ds_get_str(b, ds, sb, var);
        int c = strcmp(sa, sb);
        return c < 0 ? -1 : c > 0;
    }
    double x = ds_get_num(a, ds, var), y = ds_get_num(b, ds, var);
    return x < y ? -1 : x > y;
}

bool missing_at(int var, int64_t obs)
{
    dataset* ds = ds_current;
    return ds->types[var - 1] > ST_STR_MAX && ds_get_num(obs, ds, var) >= MISSING_DOT;
}

}  // namespace

int parse_opt_by_var()
{
    char name[40];
    parse_opt_text(2, "by", &g_tok, &g_parse, name, sizeof name, 1);
    if (!name[0]) return 0;
    int v = var_unab(name);
    return v > 0 ? v : 0;
}

int cmd_by_next_group(int64_t first, int byvar, int64_t* starts, int64_t* ends, int64_t last, int max)
{
    if (byvar == 0) {
        if (max < 1) return -RC_TOO_MANY_VALUES;
        starts[0] = first;
        ends[0] = last;
        return 1;
    }
    int64_t obs = first;
    while (obs <= last && !parse_obs_if_ok(obs)) obs++;
    if (obs > last) return 0;
    if (missing_at(byvar, obs)) {
        for (int64_t j = obs + 1; j <= last; j++)
            if (parse_obs_if_ok(j) && !missing_at(byvar, j)) return -RC_NOT_SORTED;
        g_parse.last_obs = obs - 1;
        return 0;
    }
    if (max < 1) return -RC_TOO_MANY_VALUES;
    int n = 1;
    starts[0] = obs;
    int64_t head = obs;  // first observation of the current group
    for (int64_t i = obs + 1; i <= last; i++) {
        if (!parse_obs_if_ok(i)) continue;
        if (missing_at(byvar, i)) {
            // The groups end before the first missing value; a value after
            // it means the data are not sorted.
            for (int64_t j = i + 1; j <= last; j++)
                if (parse_obs_if_ok(j) && !missing_at(byvar, j)) return -RC_NOT_SORTED;
            ends[n - 1] = i - 1;
            g_parse.last_obs = i - 1;
            return n;
        }
        int c = compare_at(byvar, i, head);
        if (c < 0) return -RC_NOT_SORTED;
        if (c > 0) {
            if (n >= max) return -RC_TOO_MANY_VALUES;
            ends[n - 1] = i - 1;
            starts[n++] = i;
            head = i;
        }
    }
    ends[n - 1] = last;
    return n;
}
