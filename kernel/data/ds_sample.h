// The count of a command's sample: the observations of its range that pass
// the if-condition of the parse context its handler filled.
#pragma once

#include <cstdint>

struct parse_ctx;

// The observations of first..last that pass ctx's if-condition, into *n.
// The condition is evaluated over blocks where it gives what observation by
// observation evaluation gives; a comparison of a byte, int or long variable
// with a constant is counted from the stored integers, with no values formed.
// 0, or RC_BREAK when Break was pressed.
int ds_count_if(parse_ctx* ctx, int64_t first, int64_t last, int64_t* n);

// Whether the if-condition of ctx holds at each of the n observations from
// first: out[j] is 1 or 0 (1 everywhere without a condition). Blocks are
// evaluated as expr_eval_block evaluates them; callers poll between calls.
void ds_if_block(parse_ctx* ctx, int64_t first, int64_t n, uint8_t* out);
