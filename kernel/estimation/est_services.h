// Estimation-framework services that the expression compiler calls.
// Until the framework is built, services_pending.cpp holds weak stand-ins
// that answer as when no estimation results are held.
#pragma once

#include <cstdint>

struct tok_state;

// Nonzero while the interpreter holds an estimation sample (the hidden variable "(e)").
extern uint8_t est_sample_flag;
// The class 0 to 11 of the current estimation results (0 none).
int est_kind();
// The coefficient reader of the current estimates: the value of the
// coefficient (form 1) or standard error (form 2) that text names ("x",
// "eq:x", "[eq]x", "#2:x"), and its column (0-based). Returns 0, or 111 after
// its message when the results do not have it.
int est_coef_value(const char* text, int form, tok_state* ts, double* value, int* column);
