// The interpreter's profiling timers as the Vima timer built-ins reach them.
#pragma once

// ---- the interpreter's timers (set in kern_wire_hooks) ----
// Timer n (1 .. 100), or -1 for every timer.
extern void (*vb_timer_clear_hook)(int n);
extern void (*vb_timer_on_hook)(int n);
extern void (*vb_timer_off_hook)(int n);
// Seconds accumulated and number of starts of timer n.
extern void (*vb_timer_value_hook)(int n, double* seconds, double* count);
