// The Variables pane's refresh rule: which change notices of the dataset
// read which rows of the pane again. A new dataset starts the list afresh;
// variables added, dropped or moved, or value labels, read the whole list
// keeping the selection; a rename, a variable label, a storage type or a
// display format reads only the rows of the variables in the notice's range
// (when no sort or filter could move them); changes to observations and
// cells leave the list alone (the Properties pane still follows).
#pragma once

#include <cstdint>

#include "kernel/base/changes.h"

struct varlist_model;

enum vl_refresh_kind {
    VL_REFRESH_NONE = 0,  // the list is as it was
    VL_REFRESH_ROWS,      // the rows of variables var_first..var_last
    VL_REFRESH_LIST,      // the whole list, the selection kept
    VL_REFRESH_RESET      // another dataset: the list and the selection afresh
};

struct vl_refresh_order {
    int kind;
    int var_first, var_last;  // VL_REFRESH_ROWS: dataset positions
};

// What the rule heard since the pane last asked.
struct vl_refresh {
    uint32_t heard;               // kinds heard (bits 1 << chg_kind)
    int32_t var_first, var_last;  // variables of the in-place kinds (0, 0: none)
    uint8_t unranged;             // an in-place kind came without a range
    int subscription;             // handle of the subscription, 0 when none
    void (*wake)(void* context);  // told when the first notice after an ask arrives
    void* context;
};

// Subscribes to the dataset's notices; 0, or RC_LIMIT (1000) when the
// listener table is full.
int vl_refresh_watch(vl_refresh* r, void (*wake)(void*), void* context);
void vl_refresh_stop(vl_refresh* r);
// Takes one notice (the listener's work; tests call it directly).
void vl_refresh_hear(vl_refresh* r, int kind, const chg_detail* d);
bool vl_refresh_due(const vl_refresh* r);
// What the pane over m (may be null) reads again for everything heard,
// which is then forgotten.
vl_refresh_order vl_refresh_take(vl_refresh* r, const varlist_model* m);
