// The SEM diagram view's refresh rule: a graph redrawn (a scheme or the
// graph preferences changed, which redraws every graph) repaints the whole
// diagram with its grid laid again; the notice names a graph, never a part
// of the diagram.
#pragma once

#include "gui/models/shell/notice_watch.h"

// Subscribes w for the view; 0, or RC_LIMIT (1000) when the listener table
// is full. End it with gui_notice_watch_stop.
int sem_refresh_watch(gui_notice_watch* w, void (*changed)(void*), void* context);
