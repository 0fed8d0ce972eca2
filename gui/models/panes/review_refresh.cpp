// The Review pane's refresh rule (see review_refresh.h).
#include "gui/models/panes/review_refresh.h"

#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/system/settings/settings.h"

namespace {

// Adapter with the signature chg_subscribe takes; the context it hands back is the rv_refresh
// itself.
void heard(void* context, int kind, const chg_detail* d)
{
    rv_refresh_hear(static_cast<rv_refresh*>(context), kind, d);
}

}  // namespace

int rv_refresh_watch(rv_refresh* r, void (*added)(void*, int), void (*limit)(void*, int), void* context)
{
    // Drops an earlier subscription, so watching twice does not deliver notices twice. The handle
    // is read here, so r must start with subscription 0.
    rv_refresh_stop(r);
    r->added = added;
    r->limit = limit;
    r->context = context;
    r->subscription = chg_subscribe(heard, r, (1u << CHG_REVIEW) | (1u << CHG_SETTINGS));
    return r->subscription ? 0 : RC_LIMIT;
}

void rv_refresh_stop(rv_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
}

void rv_refresh_hear(rv_refresh* r, int kind, const chg_detail* d)
{
    if (!d) return;
    if (kind == CHG_REVIEW) {
        if (d->marks > 0 && r->added) r->added(r->context, d->marks);
    } else if (kind == CHG_SETTINGS && (!d->name[0] || !strcmp(d->name, "reventries"))) {
        // The limit is read from g_set, not from the notice; zero or less leaves the pane's limit
        // alone.
        if (g_set.reventries > 0 && r->limit) r->limit(r->context, g_set.reventries);
    }
}
