// Interpreter state that the floors below the interpreter read: how deep it
// runs (the do-files and programs open, its frames) and how many commands it
// has dispatched. The interpreter writes it; the floors below only read it.
#pragma once

#include <cstdint>

extern int32_t g_frame_depth;  // frames open, 0 at the prompt
extern int32_t cmd_counter;    // dispatches so far; wraps to 1, never 0

// The frames open, 0 at the prompt.
inline int frame_depth()
{
    return g_frame_depth;
}
