// Block structure and control flow: if, else, while, forvalues, foreach,
// continue and braced blocks.
//
// A block is the run of lines from a line ending with an open brace to the
// line beginning with the matching close brace. The block commands read and
// execute its lines one by one through the ordinary line reader and executor;
// lines of a branch not taken are still read, in skip mode, where only the
// block commands are recognised. Loops typed at the prompt or met in a
// do-file are first collected into a temporary program, whose lines are then
// run like a program's.
#pragma once

#include <cstdint>

struct line_plan_pass;

enum {
    CTL_TYPED_LOOPS_MAX = 1000,  // typed loops running at once
    CTL_FOREACH_MAX = 9998,      // foreach loops running at once
    CTL_BLOCKS_MAX = 2000,       // braced blocks open at once
    CTL_NUMLIST_MAX = 1600,      // elements of foreach ... of numlist
    CTL_LIST_NAME_BYTES = 34     // stored name of a foreach list macro
};

// Continue states.
enum { CTL_CONT_NONE = 0, CTL_CONT_NEXT = 1, CTL_CONT_BREAK = 2 };

// Clear while lines are being skipped (a false branch, the rest of a loop
// body after continue, the rest of a block after a failing command).
extern uint8_t blk_executing;

struct ctl_state {
    uint8_t last_if;         // value of the condition of the most recent if
    uint8_t in_loop;         // 1 while a while, forvalues or foreach body runs
    uint8_t cont;            // CTL_CONT_*
    int32_t typed_loops;     // typed-loop programs running
    int32_t foreach_count;   // foreach loops running
    int32_t blocks;          // braced blocks open (each one a level of the executor)
    uint8_t too_deep;        // a block was refused as too deep since the outermost opened
};
extern ctl_state g_ctl;

// Offset of the first open brace of text outside double quotes, compound
// quotes, parentheses and brackets; -1 when there is none (with report set,
// the "{ required" message is printed then).
int prog_find_open_brace(const char* text, int report);
// The error of a block command whose open brace is missing or not last:
// 198 (code follows the open brace) or 100 ({ required), after the message.
int prog_brace_check(const char* text);
// Open braces minus close braces of text, outside double and compound quotes.
int prog_brace_balance(const char* text);
// Runs the block whose open brace ended the line just executed (current form).
int prog_brace_block();
// Goes on with a block that a loop's pass began by running its lines as one
// step (loops.cpp), from the line index on, as prog_brace_block would have:
// saved_*, the state when the block began; rc, its code so far. The caller
// counts the block open and closes it.
int prog_brace_block_resume(uint8_t saved_exec, uint8_t saved_last_if, uint8_t saved_cont, int rc);
// A block's line asked for the session's end: the block's state given back as
// it was when the block began (saved_*), the exit requested; 0, the block's code.
int prog_block_leave_for_exit(uint8_t saved_exec, uint8_t saved_last_if);
// Reads the close brace line at index close_at into the line buffer as the
// block's end reads it (after passes that left its text unread).
void ctl_put_close(int32_t close_at);
// Old form (version below 8): the block starts at the first open brace of the
// current line. expand_first: the rest of that line still needs expansion.
int prog_brace_block_old(int expand_first);
// Empties the block state (start-up and tests).
void ctl_reset();
