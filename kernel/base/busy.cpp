// The interpreter's busy flags.
#include "kernel/base/busy.h"

busy_state g_busy;
