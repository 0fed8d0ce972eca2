// Block structure state read by the dispatcher.
#include "kernel/interp/blocks.h"

uint8_t blk_executing = 1;
