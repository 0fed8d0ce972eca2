// The interpreter state the lower floors read: see interp_state.h.
#include "kernel/base/interp_state.h"

int32_t g_frame_depth = 0;
int32_t cmd_counter = 0;
