// Conditions and if blocks of dialog programs: `if` condition `{` ... `}`
// with an optional `else {` ... `}` on the line after the closing brace, and
// the condition language (| & ! ~, parentheses, D() H() Hcc() default(),
// _rc, _qvbusy, objects alone, and the member predicates iseq( ...).
#pragma once

#include <cstdint>

#include "dialogs/dlg_program.h"

// The if statement of line ctx->line, the tokenizer after its word; execute
// is 0 while the enclosing lines are skipped. Leaves ctx->line on the last
// line of the block. 0, DLG_PROG_EXIT, or a code.
int dlg_prog_if(dlg_prog_ctx* ctx, int execute);
// Evaluates the condition text [start, end): 0 and *truth, or a code (111,
// 198, 4027, 9008-9016).
int dlg_prog_condition(dlg_prog_ctx* ctx, const char* start, const char* end, uint8_t* truth);
