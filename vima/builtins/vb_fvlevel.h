// The factor-level record of the contrast and margins code: one factor
// variable's levels with their omitted marks, the base level and the
// contrast asked for. The record belongs to that code; the level counts of
// the virtual machine (vima/vm/contrast_levels.h) read it and set omitted
// flags.
#pragma once

#include <cstdint>

struct fv_level_record {
    int32_t* values;   // level values, one per level
    uint8_t* omitted;  // nonzero: the level is omitted
    uint8_t* second;   // nonzero: the level is left out of the alternative count
    int32_t n;         // number of levels
    int32_t base;      // base level value; negative for none
    int32_t kind;      // contrast kind, 1 to 14 (other values use the base value)
};
