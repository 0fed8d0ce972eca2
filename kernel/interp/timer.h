// The timer command's 100 stopwatches, which programs (and the matrix
// language's timer functions) use to profile themselves, and the elapsed time
// between two timing records.
#pragma once

#include <cstdint>

struct kern_timing;

enum { TIMER_COUNT = 100 };  // timers 1 .. 100

// One stopwatch.
struct cmd_timer_slot {
    double seconds;      // accumulated by completed on/off periods
    uint32_t count_lo;   // times turned on: low word
    uint32_t count_hi;   // times turned on: high word
    uint8_t running;     // 1 while on
    int64_t start_ms;    // clock reading when last turned on
};

struct cmd_timer_state {
    cmd_timer_slot t[TIMER_COUNT];  // timers 1 .. 100 at indexes 0 .. 99
    uint8_t not_cleared;            // 1 until the first timer operation clears them all
};
extern cmd_timer_state g_timer;

// Timer number n (1 .. 100), or -1 for all; numbers outside are ignored.
void cmd_timer_clear(int n);
void cmd_timer_on(int n);
void cmd_timer_off(int n);
// Seconds and count of timer n; both missing (.) for a number outside 1 .. 100.
void cmd_timer_value(int n, double* seconds, double* count);

// Elapsed time from earlier to later: whole seconds and hundredths (rounded half up).
void kern_elapsed(const kern_timing* later, const kern_timing* earlier, int* seconds, int* hundredths);
