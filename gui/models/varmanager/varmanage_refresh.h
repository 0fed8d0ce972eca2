// The Variables Manager's refresh rule (its window, and the notes and value
// label dialogs opened from the main window): the dataset's notices that
// change what they show. They show variables, their labels, types,
// formats, value labels and notes, never the data, so observations added or
// dropped, changed cells and a sort leave them alone; every other notice
// about the dataset reads them again, once after the command.
#pragma once

#include "kernel/base/changes.h"

struct vm_refresh {
    bool due;                     // a notice that changes the window was heard
    int subscription;             // handle of the subscription, 0 when none
    void (*wake)(void* context);  // told when the first such notice after an ask arrives
    void* context;
};

// Subscribes to the dataset's notices; 0, or RC_LIMIT (1000) when the
// listener table is full.
int vm_refresh_watch(vm_refresh* r, void (*wake)(void*), void* context);
void vm_refresh_stop(vm_refresh* r);
// Takes one notice (the listener's work; tests call it directly).
void vm_refresh_hear(vm_refresh* r, int kind, const chg_detail* d);
// True when the window reads everything again; then forgotten.
bool vm_refresh_take(vm_refresh* r);
