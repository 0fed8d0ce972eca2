// The number of entries of a named value label as the label's range reports
// it, or -1 when no such label exists.
#pragma once

#include "kernel/data/vlab.h"

inline int vlab_entries(const char* name)
{
    vlab_block* b = vlab_find(name);
    if (!b) return -1;
    double lowest = 0, highest = 0;
    int n = 0;
    bool has_missing = false;
    vlab_range(b, &lowest, &n, &has_missing, &highest);
    return n;
}
