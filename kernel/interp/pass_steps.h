// The steps a loop takes around each pass of its body, read in line by the
// loops (loops.cpp) and by the road that runs a counting loop's clean passes
// one after another (line_plan_clean_passes, line_plan.cpp): one text for both.
#pragma once

#include <cstdint>

#include "kernel/base/poll.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/frames.h"

// The state every pass of a loop body begins with, and its count as
// ctl_count_command counts a command (a poll step).
[[gnu::always_inline]] inline void ctl_pass_begin(uint8_t executing)
{
    g_ctl.in_loop = 1;
    g_ctl.cont = CTL_CONT_NONE;
    blk_executing = executing;
    poll_step();
}

// A pass whose lines are kept begun at its first line (first_body), its
// block counted open.
[[gnu::always_inline]] inline void ctl_kept_pass_open(uint8_t executing, int32_t first_body)
{
    ctl_pass_begin(executing);
    g_frame.line_index = first_body;
    ++g_ctl.blocks;
}

// A kept pass that ran clean to its close brace: the brace passed by its
// index (close_next, the index after it), the block closed.
[[gnu::always_inline]] inline void ctl_kept_pass_close(int32_t close_next)
{
    g_frame.line_index = close_next;
    if (--g_ctl.blocks == 0) g_ctl.too_deep = 0;
}
