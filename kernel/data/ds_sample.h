// The sample a command works on, as the data engines read it from the parse
// context its handler filled: the observation range and the if-condition.
#pragma once

#include <cstdint>

struct parse_ctx;

// 1 when observation obs passes ctx's if-condition, else 0: every
// observation passes without a condition or with one checked for form only;
// otherwise the condition must not be exactly 0 (missing passes).
int ds_if_ok(parse_ctx* ctx, int64_t obs);
