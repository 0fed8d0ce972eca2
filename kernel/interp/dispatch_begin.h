// The start of every dispatch, read in line by the dispatcher and by the line
// plans that dispatch a line themselves (line_plan.cpp): one text for both.
#pragma once

#include "kernel/base/busy.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/interp_state.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"

// The per-command state put back before every command. The matrix store's
// destination code joins this reset when the matrix store exists.
[[gnu::always_inline]] inline void cmd_reset_state()
{
    ds_kept_vars = ds_current ? ds_current->k : 0;
    out_msg_class = OUT_RESULT;
    parse_ctx_reset_flags(&g_parse);
}

// What a dispatch does before the command runs: counts the command, resets
// the per-command state (cmd_reset_state) and polls the front end (with
// nothing_to_pump, a caller that knows the front end has nothing to pump:
// gui_poll_nothing_to_pump). False, with the exit confirmed, when the
// program is exiting and no command may run.
template <bool nothing_to_pump = false>
[[gnu::always_inline]] inline bool cmd_dispatch_begin()
{
    if (g_busy.exiting) {
        g_busy.exit_confirmed = 1;
        g_busy.exit_requested = 1;
        return false;
    }
    if (cmd_counter >= CMD_COUNTER_WRAP) cmd_counter = 1;
    else cmd_counter++;
    cmd_reset_state();
    if constexpr (nothing_to_pump) gui_poll_nothing_to_pump();
    else gui_poll();
    return true;
}
