// Break control: whether Break is allowed and what is deferred.
#pragma once

#include <cstdint>

struct break_state {
    uint8_t allowed;     // 1 while Break may interrupt
    int32_t deferred;    // Break code parked while Break is disabled
    uint8_t defer_mode;  // 1 while Break is being deferred
};
extern break_state g_break;  // the pending code itself is out_break_rc

// Raises Break as Ctrl+C does.
void kern_raise_break();
// Clears the pending and deferred Break codes.
void kern_clear_break();
