// Helpers shared by the control-flow handlers (control_flow.cpp, loops.cpp).
#pragma once

struct compiled_expr;

const char* ctl_skip_blanks(const char* s);
// True when the last non-blank character of s is an open brace.
bool ctl_ends_with_brace(const char* s);
// Counts one command toward the next window poll.
void ctl_count_command();
// Executes the line buffer through the line executor; expand 0 keeps its
// macros unexpanded. The executor's go-on result.
int ctl_run_line(bool expand);
// Reads and skips the block that the current line opens (old_form: the block
// starts at the line's first open brace).
int ctl_skip_block(bool old_form);
// Dispatches the command at rest (inside the line buffer) as a command line.
int ctl_dispatch_rest(const char* rest);
// Evaluates a compiled condition at the first observation: 0 and *value, or a code.
int ctl_eval_condition(compiled_expr* ce, double* value);
// Before a line of a loop's pass leaves its plan (line_plan.cpp): puts the
// text of a loop local that a counting loop keeps aside in the local, once;
// nothing when none waits.
void ctl_loop_local_in_place();
// Collects a loop typed at the prompt or met in a do-file into a temporary
// program and runs it. word: the loop command, for the macro-expansion message.
int ctl_typed_loop(const char* word);
