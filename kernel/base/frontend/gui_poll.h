// The poll routine and its own state: when it last let the front end pump,
// how often idle processing runs, and the switches that hold polling back;
// and g_poll, the step counter that every loop shares (kernel/base/poll.h
// counts the steps).
#pragma once

#include <cstdint>

#include "kernel/base/frontend/frontend.h"

struct poll_state {
    int32_t step;  // steps counted since the last poll
};
extern poll_state g_poll;

struct gui_poll_state {
    int64_t last_pump_ms;  // monotonic time of the last pump of gui_poll
    int pump_count;        // pumps since the last idle processing, 0-50
    int modal_lock;        // nonzero while a scripted dialog runs its own loop: no polling
    uint8_t polling_off;   // set while a command runs at once: gui_poll_if_input does nothing
    int64_t busy_due_ms;   // when the busy state is shown, 0 when not armed
    int64_t idle_due_ms;   // when the idle state is shown, 0 when not armed
    uint8_t busy_shown;    // the front end shows the busy state now
};
extern gui_poll_state g_gui_poll;

// The poll routine past its first tests: the cheap clock decides whether a
// pump is due, and a due pump handles every waiting event.
void gui_poll_pump();
// The poll routine (every executed command passes here, so its first tests
// are read in line): resets the step counter and lets the front end handle
// waiting events at most once per polltime. A front end without a message
// pump, idle processing or busy display (the console) and no watched
// descriptor leaves nothing to pump, so the clock need not be read.
inline void gui_poll()
{
    if (g_gui_poll.modal_lock) return;
    g_poll.step = 0;
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->pump && !fe->idle && !fe->show_busy && !g_gui_input_watch.poll &&
        !(g_gui_input_watch.fd >= 0 && g_gui_input_watch.serve))
        return;
    gui_poll_pump();
}

// gui_poll for a caller that knows the front end has nothing to pump and no
// descriptor is watched (a loop's pass that found so when it began): all the
// poll does then is reset the step counter.
inline void gui_poll_nothing_to_pump()
{
    if (g_gui_poll.modal_lock) return;
    g_poll.step = 0;
}

// Handles every waiting event: the front end's, the watched descriptor's and
// the timers.
void gui_poll_pump_all();
// Pumps at once when input waits, and does nothing else: a loop that counts
// its passes with poll_step() leaves the timed poll to that count. (Read in
// line: a loop tests it on every pass.)
inline void gui_poll_input_waiting()
{
    if (g_gui_poll.polling_off || g_gui_poll.modal_lock) return;
    const gui_frontend* fe = gui_frontend_current();
    if (fe->input_waiting && fe->input_waiting()) gui_poll_pump_all();
}

enum {
    GUI_PUMPS_PER_IDLE = 50,  // idle processing runs on every 51st pump
    GUI_BUSY_DELAY_MS = 50,   // a command running this long shows the busy state
    GUI_IDLE_DELAY_MS = 100,  // a wait for input this long shows the idle state
};

// Arms the busy timer (a line was accepted) or the idle timer (the reader
// starts waiting); each arming disarms the other, as the windows change state
// only when it lasts.
void gui_arm_busy_timer();
void gui_arm_idle_timer();
// Fires a timer that is due: the front end shows busy or idle.
void gui_timers_check();
// Serves the extra descriptor of g_gui_input_watch when it is readable.
void gui_serve_input_watch();
// Waits ms milliseconds while handling input; returns early with the pending
// Break code when Break is requested. Negative waits are 0 ms.
int gui_sleep(long long ms);
// Empties the poll state (tests).
void gui_poll_reset();
