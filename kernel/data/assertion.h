// The walk of `assert`: an expression checked at every observation of a
// command's sample that passes its if-condition, with the counts kept across
// the groups of a by run.
#pragma once

#include <cstdint>

struct parse_ctx;

// Counts of an assertion, from its first group to its last.
struct assert_state {
    int32_t counted;         // observations evaluated
    int32_t contradictions;  // observations where the expression was 0
    uint8_t invariant;       // evaluated once per group: it cannot depend on the observation
};
extern assert_state g_assert;

// Starts the counts for the =exp and if-condition of ctx: sets whether their
// values cannot depend on the observation (no variable at the current
// observation, no _n, no running sum, no random draw).
void assert_begin(parse_ctx* ctx);
// Evaluates the =exp of ctx over its range (only its first observation when
// invariant) at the observations that pass the if-condition, counting them
// and the contradictions (fast: stop at the first). 0 or the Break code.
int assert_walk(parse_ctx* ctx, int fast);
