// The rule by which every command that takes weights judges the weight of one
// observation, so that a bad weight is treated alike everywhere: a missing or
// zero weight leaves the observation out, a negative weight stops the command
// unless the weights are importance weights, and a frequency weight must be a
// whole number.
#pragma once

enum {
    WGT_RULE_USE = 0,       // the observation is used with its weight
    WGT_RULE_MISSING = -1,  // a missing weight: the observation is left out
    WGT_RULE_ZERO = -2      // a zero weight: left out unless the command keeps zero weights
};

// The verdict on weight w of type wtype (WGT_* of parse_ctx.h): a WGT_RULE_*
// value, or the return code 402 (negative weights encountered) for a
// negative weight of any type but iweight, or 401 (may not use noninteger
// frequency weights) for an fweight that is not whole. Prints nothing.
int wgt_rule(double w, int wtype);
