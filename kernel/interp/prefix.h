// Prefix commands (quietly, noisily, capture, varabbrev, novarabbrev, break,
// nobreak) and the loop-line test. Each prefix runs the rest of its line as
// a command under a temporary setting and restores the setting afterwards.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"

// `capture` stores the code of its command in expr_sys_rc (kernel/expr/expr.h),
// which expressions read as `_rc`.
struct prefix_state {
    uint8_t out_base;    // output level `noisily` returns to (saved by execution frames)
};
extern prefix_state g_prefix;

// True when the line under ts starts a loop: optional capture (cap), noisily
// (n) and quietly (q) prefixes, each optionally followed by a colon, then
// forvalues (forv), foreach or while (wh). ts is left as it was, with no
// token pending.
bool cmd_is_loop_line(tok_state* ts);
