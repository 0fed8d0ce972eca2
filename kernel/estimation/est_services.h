// Estimation-framework services that the expression compiler calls.
#pragma once

#include <cstdint>

struct tok_state;

// Nonzero while the interpreter holds an estimation sample (the hidden variable "(e)").
extern uint8_t est_sample_flag;
// The class 0 to 11 of the current estimation results (0 none).
int est_kind();
