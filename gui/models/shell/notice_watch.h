// A window's subscription to the stores' change notices for a window whose
// notices name nothing finer than the whole window: every notice of the
// kinds asked for calls the callback once.
#pragma once

#include <cstdint>

struct gui_notice_watch {
    void (*changed)(void* context);
    void* context;
    int subscription;  // handle of the subscription, 0 when none
};

// Subscribes w to the kinds of the mask (bits 1 << chg_kind); 0, or
// RC_LIMIT (1000) when the listener table is full.
int gui_notice_watch_start(gui_notice_watch* w, uint32_t kinds, void (*changed)(void*), void* context);
void gui_notice_watch_stop(gui_notice_watch* w);
