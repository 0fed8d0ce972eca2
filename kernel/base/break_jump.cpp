// The jump target of a call that cannot poll.
#include "kernel/base/break_jump.h"

#include "kernel/base/breakctl.h"

break_jump g_break_jump = {0, nullptr};

// Runs in a signal handler: only reads and writes two words and jumps.
void kern_break_jump_if_armed()
{
    if (!g_break_jump.armed || !g_break.pending) return;
    g_break_jump.armed = 0;
    siglongjmp(*g_break_jump.target, 1);
}
