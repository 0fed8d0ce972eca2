// The process-wide random-number generator: four simple generators combined
// into one 32-bit output, a generator version code that selects which
// release's variate methods are in force, and the 41-character state text
// that c(seed) reports and `set seed` accepts back.
#pragma once

#include <cstdint>

// Length of the state text (without its terminator), and the older form
// without a version code that is still accepted on input.
enum { RNG_STATE_LEN = 41, RNG_STATE_OLD_LEN = 37 };

// The seed whose state is the start-up state (no warm-up draws).
constexpr int32_t RNG_DEFAULT_SEED = 123456789;

struct rng_state {
    uint32_t lcg;       // linear congruential state
    uint32_t xsh;       // xorshift state
    uint32_t mwc1;      // multiply-with-carry: low 16 bits the value, high 16 the carry
    uint32_t mwc2;      // second multiply-with-carry, same layout
    uint16_t version;   // 1 to 4: which release's variate methods are in force
};
extern rng_state g_rng;

// Back to the start-up state (the state of rng_set_seed(123456789) under the
// version in force).
void rng_reset();
// Seeds the generator: lcg = |seed| (taken in 64 bits, so the smallest int
// works), the other words their fixed starts, 100 warm-up draws unless |seed|
// is 123456789, then the version code from the version setting.
void rng_set_seed(int seed);
// One step of a state: the 32-bit output. A generator loop may step a local
// copy of g_rng, kept in registers, and store it back before anything else
// draws.
inline uint32_t rng_step(rng_state& s)
{
    constexpr uint32_t LCG_MUL = 69069u, LCG_ADD = 1234567u;
    constexpr uint32_t MWC1_MUL = 65184u, MWC2_MUL = 63663u;
    s.mwc2 = (s.mwc2 & 0xffffu) * MWC2_MUL + (s.mwc2 >> 16);
    s.lcg = s.lcg * LCG_MUL + LCG_ADD;
    s.xsh ^= s.xsh << 13;
    s.xsh ^= s.xsh >> 17;
    s.xsh ^= s.xsh << 5;
    s.mwc1 = (s.mwc1 & 0xffffu) * MWC1_MUL + (s.mwc1 >> 16);
    return (s.mwc2 << 16) + s.mwc1 + s.xsh + s.lcg;
}
// The same output as a double in [0, 1).
inline double rng_step_uniform(rng_state& s)
{
    return (double)rng_step(s) * (1.0 / 4294967296.0);
}
// One step of g_rng: the 32-bit output, and that output as a double in
// [0, 1). Inline, because the variate generators take several steps per draw.
inline uint32_t rng_uint32()
{
    rng_state s = g_rng;
    const uint32_t r = rng_step(s);
    g_rng = s;
    return r;
}
inline double rng_uniform()
{
    return (double)rng_uint32() * (1.0 / 4294967296.0);
}
// Writes the 41-byte state text and its terminator to out.
void rng_state_string(char* out);
// Restores the state from a state text; true (and nothing changed) when the
// text is not a valid state.
bool rng_parse_state(const char* text);
// The version code for the version setting in force.
int rng_version_code();
// The version (times 100) of the code in force.
int rng_version_of_code();
// c(version_rng): the same, for the settings module.
int rng_version();

// One draw each for the expression evaluator, from the variate generators
// of the statistical built-ins: normal with mean and sd; chi-squared as gamma
// with shape df/2 and scale 2; hypergeometric (N items, K marked, sample n).
double expr_rnormal(double mean, double sd);
double expr_rchi2(double df);
double expr_rhypergeometric(double N, double K, double n);
