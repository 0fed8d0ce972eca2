// QMRK renderer: turns markup into line records on an output context.
#pragma once

#include "kernel/output/output.h"

// Renders len bytes of markup (or raw text in raw mode) onto ctx's current line.
void qmrk_render(output_context* ctx, const char* text, int len);
// Hands the current line to the logs and the sink and starts a new one (output.cpp).
void qmrk_emit_line(output_context* ctx);
