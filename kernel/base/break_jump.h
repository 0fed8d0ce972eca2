// Leaving a call that cannot poll: a routine of the numerical libraries runs
// with a jump target armed, and the interrupt handler, once it has recorded a
// pending Break, leaves the call through that target with the value 1.
#pragma once

#include <csetjmp>

struct break_jump {
    volatile int armed;   // 1 while an armed call runs
    sigjmp_buf* target;   // where the interrupt handler jumps
};
extern break_jump g_break_jump;

// For interrupt handlers, after they recorded the Break: when a call is armed
// and Break is pending, disarms it and jumps to its target; otherwise returns.
// The caller fills target with sigsetjmp before it sets armed.
void kern_break_jump_if_armed();
