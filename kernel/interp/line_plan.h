// The short roads of a running program's lines met again: lines without
// references or whose references follow the command word (a built-in
// command's or a program's), plain local references expanded directly, and
// `local name = exp` lines whose expression is arithmetic on numbers and
// local references.
#pragma once

#include <cstdint>

// What line_plan_run did with a line.
enum line_plan_result {
    LINE_PLAN_GENERAL,  // nothing: the line takes the general road
    LINE_PLAN_RAN,      // the line ran by its plan
    LINE_PLAN_RAN_MACRO,  // the same, and it only set a macro: no data changed
    LINE_PLAN_WAITS,    // the general road, and line_plan_word_read after the word is read
    LINE_PLAN_WORD      // expansion, then line_plan_dispatch_word for the rest
};

// Reads at start-up whether the plans are off for the whole run: the
// environment variable ORVEX_NO_LINE_PLANS set to a nonempty text sends
// every line down the general road, so that a test can run the same jobs
// with and without the plans and compare what they leave.
void line_plan_startup();

// Runs the stored line in kern_line_buf (not yet expanded) by its plan when
// it has one and the values it reads allow it: LINE_PLAN_RAN, with the
// command's return code in *rc, after doing what expanding, dispatching and
// running the line would have done. Otherwise nothing is done that the
// general road would see; LINE_PLAN_RAN_MACRO is LINE_PLAN_RAN for a line
// whose command only set a macro; LINE_PLAN_WAITS asks to be told how the line's
// command word was read.
int line_plan_run(int* rc);
// line_plan_run for the line that line_plan_read_bound just put in place,
// when the caller knows that trace is off and macros are expanded (as they
// were when it was put there): its plan runs without those tests.
int line_plan_run_bound(int* rc);
// A block's line read again by its index: brace_block tells, right after
// reading the running program's stored line at read_at (looking from index
// from on, over blank and comment lines), that the buffer holds it as read;
// the plan the line then finds is bound to the index from.
void line_plan_note_read(int from, int read_at);
// Puts the line bound to index from of the running program in the buffer,
// with the line index past it and the tokenizer at its start, as reading it
// would, when that line was read there before and its plan still stands;
// its plan then runs without being looked up. False, with nothing done,
// otherwise. A `local name = exp` line is written by its plan, expanded:
// its text as read reaches the buffer only when the plan does not run
// (line_plan_run goes the general road, or line_plan_forget_read).
bool line_plan_read_bound(int from);
// Forgets a read noted and a line put in place that no line_plan_run took
// (the line ran without its plan being asked for), writing the text of one
// left unwritten; called before any other road reads such a line.
void line_plan_forget_read();
// Tells the plan of the line being run how the line's command word was read
// (the tokenizer's state and cmd_word).
void line_plan_word_read();
// After the line of a LINE_PLAN_WORD answer was expanded: dispatches it to
// its command's row with the tokenizer as reading its word would leave it,
// the command's code in *rc; false, with nothing done, when the general
// road must read the word (expansion ran lines that changed the plans).
bool line_plan_dispatch_word(int* rc);

// A pass of a loop body whose lines were all put in place by their indexes
// (line_plan_read_bound) on the pass before, kept so that the loop can run
// the next passes' lines without reading them: the lines' plans, where each
// read starts and ends, and what must stand for them (the program record,
// the program store's generation, the plans made so far, the version, the
// regress setting and the line buffer's size).
enum { LINE_PLAN_PASS_LINES = 8 };  // most lines of a pass kept
struct line_plan_pass {
    int n;                                // the body's lines
    int32_t from[LINE_PLAN_PASS_LINES + 1];  // where each line's read starts; from[n]: the close brace
    int32_t next[LINE_PLAN_PASS_LINES];   // the line index past each line
    void* plan[LINE_PLAN_PASS_LINES];     // each line's plan
    const void* rec;                      // the program record the lines are read from
    uint64_t store_generation;            // prog_store_generation() then
    uint64_t plans_made;                  // plans made then (none made since: every plan stands)
    int version;                          // the version then
    uint8_t regress;                      // the regress setting then
    int line_len;                         // the line buffer's size then
    bool clean;                           // the last pass ran whole, each line only setting a macro or a scalar
};
// Keeps in *pass the lines bound from index first on, up to the close brace
// line at index close_at, when every line between is bound and its plan
// stands; false otherwise.
bool line_plan_pass_make(line_plan_pass* pass, int32_t first, int32_t close_at);
// True when the read of the running program is at line i of the pass (i ==
// pass->n: its close brace) and what the pass keeps still stands.
bool line_plan_pass_stands(const line_plan_pass* pass, int i);
// Puts line i of the pass in place as line_plan_read_bound does, the pass
// standing there.
void line_plan_pass_put(const line_plan_pass* pass, int i);
// Puts line i of the pass in place and runs it by its plan, as
// line_plan_read_bound and then line_plan_run_bound do.
int line_plan_pass_run(const line_plan_pass* pass, int i, int* rc);
// True when no line of the pass can read or set the local of stored name
// stored while its plan runs: each is a `local name = exp` plan whose
// references and target are other locals, or a `scalar name = exp` plan
// (which reads no local). A line that declines its plan, and so reads its
// text as the general road reads it (its references expanded, or its
// command run), first has the loop put a local's text kept aside in place
// (ctl_loop_local_in_place).
bool line_plan_pass_leaves_local(const line_plan_pass* pass, const char* stored);
// Runs the lines of a pass from line i on as kern_exec_pass_line runs each
// (the executor's steps around its plan), with Break looked at before each
// line, up to the first line whose go-on result is not 2 or that left a
// code in kern_last_rc (*go_on: its go-on result) or before which Break
// was pending (*go_on: -1, the line not run): that line's index, or the
// number of lines when every one ran (*go_on: 2).
int line_plan_pass_lines(const line_plan_pass* pass, int i, int* go_on);
// The passes of a counting loop that line_plan_clean_passes may run after
// the one it is given, begun: up to more, while each one before ran clean
// to its close brace with no Break pending, no `continue, break` and no
// exit asked for, each ended and the next begun with the loop's own steps
// (pass_steps.h: the close brace passed to close_next, the next begun at
// first_body, executing) and the loop's value (*value) counted on by one;
// ran: how many it began.
struct line_plan_more_passes {
    double* value;
    int more;
    int ran;
    uint8_t executing;
    int32_t first_body;
    int32_t close_next;
};
// line_plan_pass_lines of a pass begun, from its first line, and of the
// passes m allows after it, as that routine answers for the last pass
// begun, for a caller that knows that the front end has nothing to pump and
// no descriptor is watched (the lines' polls only reset the step counter)
// and that nothing but the passes' own lines reads the line buffer until it
// calls line_plan_put_line: a `local name = exp` line of one reference
// whose value is the text its plan stored last leaves its expanded text,
// the command word and the tokenizer to be put in place then.
int line_plan_clean_passes(const line_plan_pass* pass, int* go_on, line_plan_more_passes* m);
// Puts in place what the last line run by line_plan_clean_passes left to be
// put there (the line buffer, the command word and the tokenizer as its
// command left them), before anything else may read them.
void line_plan_put_line();
