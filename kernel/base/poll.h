// Polling: long loops count their steps and, every `set pollrate` steps
// (pollrate_inner in numerical inner loops), let the front end keep its windows
// alive and notice Break through the bridge's poll.
#pragma once

#include <cstdint>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/system/settings/settings.h"

// One step of an ordinary loop; the pending Break code.
inline int poll_step()
{
    if (++g_poll.step >= g_set.pollrate) gui_poll();
    return g_break.pending;
}

// One step of a numerical inner loop; the pending Break code.
inline int poll_step_inner()
{
    if (++g_poll.step >= g_set.pollrate_inner) gui_poll();
    return g_break.pending;
}

// n steps at once (a block of observations), polling when they reach the
// rate; the pending Break code.
inline int poll_steps(int64_t n)
{
    g_poll.step += (int32_t)(n < (1 << 30) ? n : (1 << 30));
    if (g_poll.step >= g_set.pollrate) gui_poll();
    return g_break.pending;
}
