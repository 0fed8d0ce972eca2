// The Variables Manager's refresh rule (see varmanage_refresh.h).
#include "gui/models/varmanager/varmanage_refresh.h"

#include "kernel/base/rc.h"

namespace {

// The kinds about the data alone.
constexpr uint32_t k_data_only =
    (1u << CHG_OBS_ADDED) | (1u << CHG_OBS_DROPPED) | (1u << CHG_CELLS) | (1u << CHG_SORT);

void heard(void* context, int kind, const chg_detail* d)
{
    vm_refresh_hear(static_cast<vm_refresh*>(context), kind, d);
}

}  // namespace

int vm_refresh_watch(vm_refresh* r, void (*wake)(void*), void* context)
{
    vm_refresh_stop(r);
    r->wake = wake;
    r->context = context;
    r->subscription = chg_subscribe(heard, r, CHG_DATA_KINDS & ~k_data_only);
    return r->subscription ? 0 : RC_LIMIT;
}

void vm_refresh_stop(vm_refresh* r)
{
    if (r->subscription) chg_unsubscribe(r->subscription);
    r->subscription = 0;
    r->due = false;
}

void vm_refresh_hear(vm_refresh* r, int kind, const chg_detail*)
{
    if (kind < 0 || kind >= CHG_KINDS || !(CHG_DATA_KINDS & (1u << kind)) || (k_data_only & (1u << kind))) return;
    const bool was = r->due;
    r->due = true;
    if (!was && r->wake) r->wake(r->context);
}

bool vm_refresh_take(vm_refresh* r)
{
    const bool due = r->due;
    r->due = false;
    return due;
}
