// Reading and executing command lines.
#pragma once

struct line_plan_pass;

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/busy.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"

// The busy flags g_busy are in kernel/base/busy.h.

// Timing record of `set rmsg`; hour == -1 means no start time was taken.
struct kern_timing {
    int hour, minute, second;
    int64_t start_ms;
    int month, day, year;
};

extern int kern_last_rc;      // code of the last executed line
extern uint8_t g_exec_not_loop_line;  // 0 when the line being run starts a loop


int kern_next_line(int from_program, int pass_through);
int kern_exec_line();
// kern_exec_line for a running program's line that its block put in place by
// the line's index while the block executes (line_plan_read_bound), with
// macros expanded: the same steps, less the tests whose answers are known.
// The line's plan takes it, or it is left as read (line_plan_forget_read).
// The go-on result is 2 when the line's plan only set a macro or a scalar.
int kern_exec_bound_line();
// kern_exec_bound_line for line i of a loop's pass run as one step
// (line_plan_pass_run puts it in place), while the loop's line is busy and
// rmsg is off. The go-on result is 2 when the line's plan only set a macro
// or a scalar (no command ran that could change programs, plans, settings
// or the version).
int kern_exec_pass_line(const line_plan_pass* pass, int i);
void kern_report_rc(kern_timing* t);
int kern_exec_text(const char* text);
void kern_type_command(const char* text, int visible);
bool kern_run_command_now(const char* text, int* rc, int echo);
void kern_suspend_polling();
uint32_t kern_line_hash();
void kern_local_time(kern_timing* t);
bool kern_review_init();
void kern_review_free();
// The Review copy's block (its size is the command line's and one more), or
// null before kern_review_init.
const void* kern_review_block();
void kern_review_add(const char* text);
bool kern_review_get(int n, char* dest);
// The newest count entries of the review ring, oldest first (fewer when the
// ring holds fewer): how many were found.
int kern_review_recent(int count, std::vector<std::string>* out);
// Points g_tok at the start of the line buffer.
inline void kern_point_tok_at_line()
{
    tok_begin(&g_tok, kern_line_buf);
}
int cmd_push(int arg);
