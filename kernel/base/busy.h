// The interpreter's flag bytes that window code and the floors below the
// interpreter read: whether a command executes, the loop has a line in hand,
// the orderly exit is under way. The interpreter writes them.
#pragma once

#include <cstdint>

struct busy_state {
    uint8_t busy;            // a command executes
    uint8_t executing;       // the main loop has a line in hand
    uint8_t exiting;         // the orderly exit is under way
    uint8_t exit_confirmed;  // the exit is to run now
    uint8_t exit_requested;  // `exit` asked the loop to end
    uint8_t run_now;         // kern_run_command_now is running a line
};
extern busy_state g_busy;
