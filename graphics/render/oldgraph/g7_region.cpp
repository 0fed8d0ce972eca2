// Graph-box arithmetic of the old-graph drawers.
#include "graphics/render/oldgraph/g7_region.h"

#include <cmath>
#include <cstdio>

#include "graphics/render/oldgraph/gr_graph7.h"

// Splits a seven-value graph box into a drawing region and the note strip under it, and formats a
// region as text. The outputs are written after the last check, so a return of 198 leaves them
// unchanged.
int g7_bbox_split(const double v[G7_BOX_VALUES], g7_region* region, g7_region* note)
{
    g7_region g;
    g.r0 = g7_grid_trunc(v[0]);
    g.c0 = g7_grid_trunc(v[1]);
    g.r1 = g7_grid_trunc(v[2]);
    g.c1 = g7_grid_trunc(v[3]);
    g.th = g7_grid_trunc(v[4]);
    g.tw = g7_grid_trunc(v[5]);
    g.vertical = g7_grid_trunc(v[6]);
    // The strip is rounded in integers: rows 0 to 10000 give 596, then 597 / 2 = 298, so s is
    // 9702.
    const int64_t s = (int64_t)g.r1 - (((int64_t)g.r1 - g.r0) * 596 / 10000 + 1) / 2;
    if (!(g.r0 >= 0 && g.r0 <= s && s <= G7_ROWS)) return 198;
    if (!(g.c0 >= 0 && g.c0 <= g.c1 && g.c1 <= G7_COLS)) return 198;
    if (!(g.th > 0 && g.th <= G7_COLS && g.tw > 0 && g.tw <= G7_COLS)) return 198;
    if (g.vertical != 0 && g.vertical != 1) return 198;
    *region = g;
    *note = g;
    region->r1 = (int32_t)s;
    note->r0 = (int32_t)s;
    return 0;
}

void g7_region_text(const g7_region* g, char* out, int size)
{
    std::snprintf(out, (size_t)size, "%d,%d,%d,%d,%d,%d,%d", g->r0, g->c0, g->r1, g->c1, g->th, g->tw,
                  g->vertical);
}
