// Level counts for factor contrasts.
#include "vima/vm/contrast_levels.h"

#include "vima/builtins/vb_fvlevel.h"

namespace {

// Omitted flags set among levels [from, to).
int omitted_between(const fv_level_record* rec, int from, int to)
{
    int count = 0;
    for (int i = from; i < to; ++i)
        if (rec->omitted[i]) ++count;
    return count;
}

}  // namespace

int vb_contrast_base_index(const fv_level_record* rec)
{
    if (rec->base < 0 || rec->n <= 0) return -1;
    for (int i = 0; i < rec->n; ++i)
        if (rec->values[i] == rec->base) return i;
    return -1;
}

// Setting mark changes the omitted flags kept in rec but not the number returned, since every kind
// with a reference leaves it out of the count either way.
int vb_contrast_free_levels(int mark, fv_level_record* rec, int use_second)
{
    int n = rec->n;
    if (use_second) {
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (rec->second[i]) ++count;
        return n - count;
    }
    switch (rec->kind) {
    case 1: case 5: case 6: case 9: case 10: case 11: case 12:
        // The last level is the reference.
        if (n <= 0) return 0;
        if (mark) rec->omitted[n - 1] = 1;
        // The range stops before the reference, so a flag on it is not subtracted twice: with n =
        // 4 and omitted 0,1,0,1 the result is 3 - 1 = 2.
        return (n - 1) - omitted_between(rec, 0, n - 1);
    case 2: case 7: case 8:
        // The first level is the reference.
        if (n <= 0) return 0;
        if (mark) rec->omitted[0] = 1;
        return (n - 1) - omitted_between(rec, 1, n);
    case 3: case 4: case 14:
        // These kinds have no reference level, so mark has no effect.
        return n - omitted_between(rec, 0, n);
    default: {
        // When no level matches the base this is -1, which equals no i below, so only omitted
        // levels are subtracted.
        int ref = vb_contrast_base_index(rec);
        if (mark && ref >= 0) rec->omitted[ref] = 1;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (i == ref || rec->omitted[i]) ++count;
        return n - count;
    }
    }
}
