// The hooks of frame_services.h, null until kern_wire_hooks() points them at
// the subsystems behind them.
#include "kernel/interp/frame_services.h"

