// The short roads of a running program's lines met again: lines without
// references or whose references follow the command word (a built-in
// command's or a program's), plain local references expanded directly, and
// `local name = exp` lines whose expression is arithmetic on numbers and
// local references.
#pragma once

// What line_plan_run did with a line.
enum line_plan_result {
    LINE_PLAN_GENERAL,  // nothing: the line takes the general road
    LINE_PLAN_RAN,      // the line ran by its plan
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
// general road would see; LINE_PLAN_WAITS asks to be told how the line's
// command word was read.
int line_plan_run(int* rc);
// Tells the plan of the line being run how the line's command word was read
// (the tokenizer's state and cmd_word).
void line_plan_word_read();
// After the line of a LINE_PLAN_WORD answer was expanded: dispatches it to
// its command's row with the tokenizer as reading its word would leave it,
// the command's code in *rc; false, with nothing done, when the general
// road must read the word (expansion ran lines that changed the plans).
bool line_plan_dispatch_word(int* rc);
