// The short roads of a running program's lines met again: lines without
// references, and `local name = exp` lines whose expression is arithmetic
// on numbers and local references.
#pragma once

// Runs the stored line in kern_line_buf (not yet expanded) by its plan when
// it has one and the values it reads allow it: true, with the command's
// return code in *rc, after doing what expanding, dispatching and running
// the line would have done; false, with nothing done that the general road
// would see, when the line must take that road.
bool line_plan_run(int* rc);
// Tells the plan of the line being run, when it waits for it, how the
// line's command word was read (the tokenizer's state and cmd_word).
void line_plan_word_read();
