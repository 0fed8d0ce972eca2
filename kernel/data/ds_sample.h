// The sample a command works on, as the data engines read it from the parse
// context its handler filled: the observation range and the if-condition.
// The count of a sample walks it in blocks.
#pragma once

#include <cstdint>

struct parse_ctx;

// 1 when observation obs passes ctx's if-condition, else 0: every
// observation passes without a condition or with one checked for form only;
// otherwise the condition must not be exactly 0 (missing passes).
int ds_if_ok(parse_ctx* ctx, int64_t obs);
// The observations of first..last that pass ctx's if-condition, into *n.
// The condition is evaluated over blocks where it gives what observation by
// observation evaluation gives. 0, or RC_BREAK when Break was pressed.
int ds_count_if(parse_ctx* ctx, int64_t first, int64_t last, int64_t* n);
