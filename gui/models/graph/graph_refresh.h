// The graph windows' refresh rule: the registry's notices of graphs opened,
// renamed, closed and redrawn, and what each asks of the windows. Every
// notice brings the windows in step with the registry's graphs; a graph
// opened or redrawn also brings the current graph forward and repaints the
// graph the notice names, or every graph when it names none (marks of
// several graphs, or a rename since the last redraw, whose notice carries
// the old name).
#pragma once

#include "kernel/base/changes.h"

struct gw_refresh_order {
    bool redrawn;               // bring the current graph forward and repaint
    char name[CHG_NAME_BYTES];  // the graph to repaint; empty: every graph
};

struct gw_refresh {
    void (*apply)(void* context, const gw_refresh_order* o);
    void* context;
    int subscription;  // handle of the subscription, 0 when none
    bool renamed;      // a rename was heard since the last redraw
};

// Subscribes to the graph notices; 0, or RC_LIMIT (1000) when the listener
// table is full.
int gw_refresh_watch(gw_refresh* r, void (*apply)(void*, const gw_refresh_order*), void* context);
void gw_refresh_stop(gw_refresh* r);
// Takes one notice and tells the windows (tests call it directly).
void gw_refresh_hear(gw_refresh* r, int kind, const chg_detail* d);
// True when a window showing the graph named view_name repaints for o.
bool gw_refresh_repaints(const gw_refresh_order& o, const char* view_name);
