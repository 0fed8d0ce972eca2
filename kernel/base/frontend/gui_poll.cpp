// The poll routine: long loops call it through poll_step() so that the front
// end keeps its windows alive and Break is noticed while a command computes.
#include "kernel/base/frontend/gui_poll.h"

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/terminal.h"

poll_state g_poll = {0};
gui_poll_state g_gui_poll = {0, 0, 0, 0, 0, 0, 0};

void gui_poll_reset()
{
    g_gui_poll = {0, 0, 0, 0, 0, 0, 0};
    g_poll.step = 0;
}

void gui_arm_busy_timer()
{
    g_gui_poll.idle_due_ms = 0;
    if (!g_gui_poll.busy_due_ms) g_gui_poll.busy_due_ms = plat_ticks_ms() + GUI_BUSY_DELAY_MS;
}

void gui_arm_idle_timer()
{
    // A command that ended before its busy state showed never left idle.
    // Whether busy shows is its own flag: a line queued behind a slow one
    // arms the busy timer again, and ending before that timer fires must
    // not leave the busy state of the slow line on the screen.
    g_gui_poll.busy_due_ms = 0;
    if (g_gui_poll.busy_shown && !g_gui_poll.idle_due_ms)
        g_gui_poll.idle_due_ms = plat_ticks_ms() + GUI_IDLE_DELAY_MS;
}

void gui_timers_check()
{
    if (!g_gui_poll.busy_due_ms && !g_gui_poll.idle_due_ms) return;
    long long now = plat_ticks_ms();
    const gui_frontend* fe = gui_frontend_current();
    if (g_gui_poll.busy_due_ms && now >= g_gui_poll.busy_due_ms) {
        g_gui_poll.busy_due_ms = 0;
        g_gui_poll.busy_shown = 1;
        if (fe->show_busy) fe->show_busy(1);
    }
    if (g_gui_poll.idle_due_ms && now >= g_gui_poll.idle_due_ms) {
        g_gui_poll.idle_due_ms = 0;
        g_gui_poll.busy_shown = 0;
        if (fe->show_busy) fe->show_busy(0);
    }
}

// Whether a connection is watched: by a poll routine, or a descriptor and its server.
static bool input_watched()
{
    return g_gui_input_watch.poll || (g_gui_input_watch.fd >= 0 && g_gui_input_watch.serve);
}

void gui_serve_input_watch()
{
    if (g_gui_input_watch.poll) {
        g_gui_input_watch.poll();
        return;
    }
    if (!input_watched()) return;
    int fd = g_gui_input_watch.fd;
    if (plat_wait_readable(&fd, 1, 0) > 0) g_gui_input_watch.serve();
}

void gui_poll_pump_all()
{
    const gui_frontend* fe = gui_frontend_current();
    if (fe->pump) fe->pump();
    gui_serve_input_watch();
    gui_timers_check();
}

void gui_poll_pump()
{
    long long now = plat_ticks_ms_coarse();
    if (now - g_gui_poll.last_pump_ms < (long long)g_set.polltime_ms) return;
    g_gui_poll.last_pump_ms = now;
    gui_poll_pump_all();
    if (++g_gui_poll.pump_count > GUI_PUMPS_PER_IDLE) {
        g_gui_poll.pump_count = 0;
        const gui_frontend* fe = gui_frontend_current();
        if (fe->idle)
            for (int i = 0; fe->idle(i); i++) {
            }
    }
}

void gui_poll_if_input()
{
    if (g_gui_poll.polling_off || g_gui_poll.modal_lock) return;
    const gui_frontend* fe = gui_frontend_current();
    if (fe->input_waiting && fe->input_waiting()) {
        gui_poll_pump_all();
        return;
    }
    gui_poll();
}


int gui_sleep(long long ms)
{
    if (ms < 0) ms = 0;
    long long step = ms > 100 ? 10 : 1;
    long long start = plat_ticks_ms();
    while (plat_ticks_ms() - start < ms) {
        if (g_break.pending) return g_break.pending;
        long long left = ms - (plat_ticks_ms() - start);
        plat_sleep_ms((int)(left < step ? (left > 0 ? left : 0) : step));
        gui_poll_if_input();
    }
    return g_break.pending;
}
