// The count of a command's sample: the observations of its range that pass
// the if-condition of the parse context its handler filled.
#pragma once

#include <cstdint>

struct parse_ctx;

// The observations of first..last that pass ctx's if-condition, into *n.
// The condition is evaluated over blocks where it gives what observation by
// observation evaluation gives. 0, or RC_BREAK when Break was pressed.
int ds_count_if(parse_ctx* ctx, int64_t first, int64_t last, int64_t* n);
