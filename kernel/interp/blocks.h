// Block structure state read by the dispatcher.
#pragma once

#include <cstdint>

// Clear while lines are being skipped (false branch, rest of a loop body after continue).
extern uint8_t blk_executing;
