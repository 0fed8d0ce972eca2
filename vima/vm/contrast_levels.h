// Level counts for factor contrasts: how many levels of a factor remain free
// once the contrast's reference level and the omitted levels are set aside,
// and which level is the reference.
#pragma once

struct fv_level_record;

// The index of the first level whose value is the base value; -1 when the
// base value is negative, there are no levels, or no level has it.
int vb_contrast_base_index(const fv_level_record* rec);

// The number of free levels. With use_second, n less the levels whose second
// flag is set (nothing is marked); otherwise by the contrast kind, marking
// the reference level omitted first when mark is set.
int vb_contrast_free_levels(int mark, fv_level_record* rec, int use_second);
