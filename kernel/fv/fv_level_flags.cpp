// Drop and exclusion flags of factor-variable levels and the contrast row
// counts they decide.
#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/fv/fv_margin.h"
#include "kernel/fv/fv_ops.h"

namespace {

// Replaces *flags by a zeroed block of n bytes keeping the first `kept`.
bool grow_flags(uint8_t** flags, const fv_fvar* f, int kept, int n)
{
    // The old block is freed after the copy, so a failed allocation leaves *flags as it was.
    uint8_t* p = (uint8_t*)nobj_create(f->name, FV_KIND_FVAR_ARR + fv_obj_level(f), 0, n > 0 ? n : 1);
    if (!p) return false;
    std::memset(p, 0, (size_t)(n > 0 ? n : 1));
    if (*flags && kept > 0) std::memcpy(p, *flags, (size_t)kept);
    nobj_free(*flags);
    *flags = p;
    return true;
}

}  // namespace

int fv_fvar_flags_alloc(fv_fvar* f)
{
    if (!f) return 0;
    if (f->drop && f->excl && f->nflags >= f->nlevels) return 0;
    // When the number of levels has changed, flags are kept for the positions both sizes share;
    // new positions start at 0.
    const int kept = f->nflags < f->nlevels ? f->nflags : f->nlevels;
    if (!grow_flags(&f->drop, f, f->drop ? kept : 0, f->nlevels)) return RC_NO_MEMORY;
    if (!grow_flags(&f->excl, f, f->excl ? kept : 0, f->nlevels)) return RC_NO_MEMORY;
    // nflags is raised last: if the second allocation fails, readers still stay within the old
    // count.
    f->nflags = f->nlevels;
    return 0;
}

// Absent flags or a position beyond nflags mean not dropped, so callers need not allocate flags
// before asking.
bool fv_level_dropped(const fv_fvar* f, int j)
{
    return f && f->drop && j >= 0 && j < f->nflags && f->drop[j];
}

bool fv_level_excluded(const fv_fvar* f, int j)
{
    return f && f->excl && j >= 0 && j < f->nflags && f->excl[j];
}

// Counts the rows a factor contributes. In level_mode these are its levels that are not excluded;
// otherwise the contrast decides, less dropped levels. With FV_CON_AR and 4 levels there are 3
// rows, or 2 if the third level is dropped.
int fv_factor_contrast_rows(int flag, fv_fvar* f, int level_mode)
{
    if (!f) return 0;
    const int n = f->nlevels;
    if (level_mode) {
        int rows = 0;
        for (int j = 0; j < n; ++j) rows += !fv_level_excluded(f, j);
        return rows;
    }
    int from = 0, to = n;  // levels that may have a row
    int no_row = -1;       // the level that never has one
    bool directional = true;
    switch (f->contrast) {
    case FV_CON_A: case FV_CON_H: case FV_CON_HW: case FV_CON_P: case FV_CON_PW:
    case FV_CON_Q: case FV_CON_QW:
        to = n - 1;
        no_row = n - 1;
        break;
    case FV_CON_AR: case FV_CON_J: case FV_CON_JW:
        from = 1;
        no_row = 0;
        break;
    case FV_CON_G: case FV_CON_GW: case FV_CON_U:
        directional = false;
        break;
    default:
        directional = false;
        // The base level has no row; a base_index outside 1 to n leaves a row for every level.
        no_row = f->base_index >= 1 && f->base_index <= n ? f->base_index - 1 : -1;
        break;
    }
    if (directional && n < 2) return n - 1;
    if (flag && no_row >= 0) {
        // The row count is nonnegative when memory runs out elsewhere, so this failure is returned
        // as a negative code.
        if (fv_fvar_flags_alloc(f)) return -RC_NO_MEMORY;
        // The mark outlasts this call: later counts skip the level even if flag is 0.
        f->drop[no_row] = 1;
    }
    int rows = 0;
    for (int j = from; j < to; ++j)
        if (j != no_row && !fv_level_dropped(f, j)) ++rows;
    return rows;
}
