// The Review pane's refresh rule: the interpreter's notices that reach the
// pane and what each asks of it. Commands added to the review ring are
// named by their count (the pane reads that many back from the ring); a
// change of the "reventries" setting, or of settings not named, gives the
// pane its new limit when the setting holds one.
#pragma once

#include "kernel/base/changes.h"

struct rv_refresh {
    void (*added)(void* context, int count);  // count commands were added
    void (*limit)(void* context, int limit);  // the pane keeps limit commands
    void* context;
    int subscription;  // handle of the subscription, 0 when none
};

// Subscribes to the review and settings notices; 0, or RC_LIMIT (1000)
// when the listener table is full. Either callback may be null.
int rv_refresh_watch(rv_refresh* r, void (*added)(void*, int), void (*limit)(void*, int), void* context);
void rv_refresh_stop(rv_refresh* r);
// Takes one notice (the listener's work; tests call it directly).
void rv_refresh_hear(rv_refresh* r, int kind, const chg_detail* d);
