// Break control: whether Break is allowed and what is deferred.
#pragma once

#include <cstdint>

struct break_state {
    uint8_t allowed;     // 1 while Break may interrupt
    int32_t deferred;    // Break code parked while Break is disabled
    uint8_t defer_mode;  // 1 while Break is being deferred
    int32_t pending;     // pending Break code (1), 0 when none; every print returns it
    uint8_t ending;      // 1 once the session is to end (hang-up, SIGTERM): Break stays until the exit
};
extern break_state g_break;

// Clears the pending and deferred Break codes, except in a session that is
// to end: there Break stays until the exit, so that no capture or Break
// handler of a program lets commands run on.
void kern_clear_break();
// Allows (1) or holds back (0) Break; returns the previous allowed state.
// Enabling turns a Break held back meanwhile into the pending code; disabling
// parks the pending code until Break is allowed again.
int kern_set_break_enabled(int enable);
