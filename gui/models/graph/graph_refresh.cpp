// The graph windows' refresh rule (see graph_refresh.h).
#include "gui/models/graph/graph_refresh.h"

#include <cstring>

#include "kernel/base/rc.h"

namespace {

void heard(void* context, int kind, const chg_detail* d)
{
    gw_refresh_hear(static_cast<gw_refresh*>(context), kind, d);
}

}  // namespace

int gw_refresh_watch(gw_refresh* r, void (*apply)(void*, const gw_refresh_order*), void* context)
{
    // Drops an earlier subscription first, so watching twice does not leave two. It reads
    // r->subscription, so r must be zeroed before its first use, and r must outlive the
    // subscription, which holds its address.
    gw_refresh_stop(r);
    r->apply = apply;
    r->context = context;
    r->subscription = chg_subscribe(heard, r,
                                    (1u << CHG_GRAPH_OPENED) | (1u << CHG_GRAPH_CLOSED) |
                                        (1u << CHG_GRAPH_RENAMED) | (1u << CHG_GRAPH_REDRAWN));
    return r->subscription ? 0 : RC_LIMIT;
}

void gw_refresh_stop(gw_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
    r->renamed = false;
}

void gw_refresh_hear(gw_refresh* r, int kind, const chg_detail* d)
{
    gw_refresh_order o{};
    o.redrawn = kind == CHG_GRAPH_REDRAWN || kind == CHG_GRAPH_OPENED;
    if (kind == CHG_GRAPH_RENAMED) r->renamed = true;
    // Otherwise the name stays empty from the initialiser, which repaints every graph. After a
    // rename from A to B, the next redraw goes out without a name.
    if (o.redrawn && d && !r->renamed) {
        strncpy(o.name, d->name, CHG_NAME_BYTES - 1);
        o.name[CHG_NAME_BYTES - 1] = '\0';
    }
    // Cleared only after the test above has used it, and only by a redraw; an opened graph leaves
    // the flag set.
    if (kind == CHG_GRAPH_REDRAWN) r->renamed = false;
    // The order lives on this stack frame, so apply must copy whatever it wants to keep.
    if (r->apply) r->apply(r->context, &o);
}

bool gw_refresh_repaints(const gw_refresh_order& o, const char* view_name)
{
    if (!o.redrawn) return false;
    return !o.name[0] || (view_name && !strcmp(o.name, view_name));
}
