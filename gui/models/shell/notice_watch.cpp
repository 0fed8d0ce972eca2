// Whole-window subscriptions to the change notices (see notice_watch.h).
#include "gui/models/shell/notice_watch.h"

#include "kernel/base/changes.h"
#include "kernel/base/rc.h"

// Passes change notices on to one callback per window. Start first drops an earlier subscription,
// so w must be zeroed before its first start, and it must stay at its address until it is stopped.
int gui_notice_watch_start(gui_notice_watch* w, uint32_t kinds, void (*changed)(void*), void* context)
{
    gui_notice_watch_stop(w);
    w->changed = changed;
    w->context = context;
    w->subscription = chg_subscribe(
        [](void* c, int, const chg_detail*) {
            auto* watch = static_cast<gui_notice_watch*>(c);
            if (watch->changed) watch->changed(watch->context);
        },
        w, kinds);
    return w->subscription ? 0 : RC_LIMIT;
}

void gui_notice_watch_stop(gui_notice_watch* w)
{
    if (w->subscription) chg_unsubscribe(w->subscription);
    w->subscription = 0;
}
