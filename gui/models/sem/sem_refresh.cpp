// The SEM diagram view's refresh rule (see sem_refresh.h).
#include "gui/models/sem/sem_refresh.h"

#include "kernel/base/changes.h"
#include "kernel/base/rc.h"

int sem_refresh_watch(sem_refresh* r, void (*changed)(void*), void* context)
{
    sem_refresh_stop(r);
    r->changed = changed;
    r->context = context;
    r->subscription = chg_subscribe(
        [](void* c, int, const chg_detail*) {
            auto* rule = static_cast<sem_refresh*>(c);
            if (rule->changed) rule->changed(rule->context);
        },
        r, 1u << CHG_GRAPH_REDRAWN);
    return r->subscription ? 0 : RC_LIMIT;
}

void sem_refresh_stop(sem_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
}
