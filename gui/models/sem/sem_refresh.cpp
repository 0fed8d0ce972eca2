// The SEM diagram view's refresh rule (see sem_refresh.h).
#include "gui/models/sem/sem_refresh.h"

#include "kernel/base/changes.h"

int sem_refresh_watch(gui_notice_watch* w, void (*changed)(void*), void* context)
{
    return gui_notice_watch_start(w, 1u << CHG_GRAPH_REDRAWN, changed, context);
}
