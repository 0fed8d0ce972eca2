// The Variables pane's refresh rule (see varlist_refresh.h).
#include "gui/models/panes/varlist_refresh.h"

#include <algorithm>

#include "gui/models/panes/varlist_model.h"
#include "kernel/base/rc.h"

namespace {

constexpr uint32_t bit(int k) { return 1u << k; }

// The three sets are ranked: a reset outweighs a list refresh, which outweighs rereading rows in
// place.
constexpr uint32_t k_reset = bit(CHG_DATA_LOADED) | bit(CHG_DATA_CLEARED);
constexpr uint32_t k_list = bit(CHG_VARS_ADDED) | bit(CHG_VARS_DROPPED) | bit(CHG_VARS_ORDER) |
                            bit(CHG_VALUE_LABELS);
// Kinds that change a row's fields without moving or adding rows.
constexpr uint32_t k_in_place = bit(CHG_VAR_RENAMED) | bit(CHG_VAR_LABEL) | bit(CHG_VAR_TYPE) |
                                bit(CHG_VAR_FORMAT);

void heard(void* context, int kind, const chg_detail* d)
{
    vl_refresh_hear(static_cast<vl_refresh*>(context), kind, d);
}

// Starts an empty batch; var_first 0 means no range yet, as positions count from 1.
void forget(vl_refresh* r)
{
    r->heard = 0;
    r->var_first = r->var_last = 0;
    r->unranged = 0;
}

}  // namespace

int vl_refresh_watch(vl_refresh* r, void (*wake)(void*), void* context)
{
    // Also discards notices gathered earlier, so the new watcher starts with nothing due.
    vl_refresh_stop(r);
    r->wake = wake;
    r->context = context;
    r->subscription = chg_subscribe(heard, r, CHG_DATA_KINDS);
    return r->subscription ? 0 : RC_LIMIT;
}

void vl_refresh_stop(vl_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
    forget(r);
}

void vl_refresh_hear(vl_refresh* r, int kind, const chg_detail* d)
{
    // Keeps the shift in bit() within the known kinds.
    if (kind < 0 || kind >= CHG_KINDS) return;
    const bool was_due = vl_refresh_due(r);
    r->heard |= bit(kind);
    if (bit(kind) & k_in_place) {
        if (!d || d->var_first < 1) {
            // Without a usable range the changed rows are unknown, so vl_refresh_take falls back
            // to a list refresh.
            r->unranged = 1;
        } else if (!r->var_first) {
            r->var_first = d->var_first;
            r->var_last = d->var_last;
        } else {
            // One span covers all changes: variables 3 and 10 give 3..10, and those between are
            // reread too.
            r->var_first = std::min(r->var_first, d->var_first);
            r->var_last = std::max(r->var_last, d->var_last);
        }
    }
    // Only the first notice of a batch wakes the pane; later ones gather silently until
    // vl_refresh_take empties it. Without that call no further wake comes.
    if (!was_due && r->wake) r->wake(r->context);
}

bool vl_refresh_due(const vl_refresh* r) { return r->heard != 0; }

vl_refresh_order vl_refresh_take(vl_refresh* r, const varlist_model* m)
{
    vl_refresh_order o{VL_REFRESH_NONE, 0, 0};
    const uint32_t h = r->heard;
    const bool unranged = r->unranged;
    const int v1 = r->var_first, v2 = r->var_last;
    // Emptied after the values are copied, so the next notice opens a new batch and wakes again.
    forget(r);
    if (h & k_reset) {
        o.kind = VL_REFRESH_RESET;
    } else if (h & k_list) {
        o.kind = VL_REFRESH_LIST;
    } else if (h & k_in_place) {
        // A sort or a filter may move the changed rows or hide them.
        const bool moves = !m || m->ops.vl_is_sorted(m) || m->filter_text[0];
        if (unranged || moves) o.kind = VL_REFRESH_LIST;
        else o = vl_refresh_order{VL_REFRESH_ROWS, v1, v2};
    }
    // Kinds in none of the sets wake the pane but leave the order at VL_REFRESH_NONE.
    return o;
}
