// The SEM diagram view's refresh rule: a graph redrawn (a scheme or the
// graph preferences changed, which redraws every graph) repaints the whole
// diagram with its grid laid again; the notice names a graph, never a part
// of the diagram.
#pragma once

struct sem_refresh {
    void (*changed)(void* context);
    void* context;
    int subscription;  // handle of the subscription, 0 when none
};

// Subscribes the rule; 0, or RC_LIMIT (1000) when the listener table is full.
int sem_refresh_watch(sem_refresh* r, void (*changed)(void*), void* context);
void sem_refresh_stop(sem_refresh* r);
