// Patterned polylines of the old-style graphs over the dashed-line walker.
#include "graphics/render/oldgraph/gr_pline.h"

#include "graphics/render/oldgraph/gr_graph7.h"

namespace {

// The walker's callbacks take (x, y) pairs.
void pl_move(void* data, int x, int y)
{
    auto* p = (gr_pline*)data;
    p->y = y;
    p->x = x;
}

void pl_draw(void* data, int x, int y)
{
    auto* p = (gr_pline*)data;
    // Draws from the held point, which then moves to (x, y) so the next solid stretch joins on.
    gr_graph7_line(p->y, p->x, y, x);
    p->y = y;
    p->x = x;
}

// Both ends arrive with the call, so the held point is neither used nor changed.
void pl_piece(void*, int x1, int y1, int x2, int y2) { gr_graph7_line(y1, x1, y2, x2); }

}  // namespace

void gr_pline_begin(gr_pline* p, const char* pattern, int y, int x)
{
    gr_dash dash;
    gr_dash_pattern(&dash, pattern);
    gr_dash_setup(&p->walk, G7_PATTERN_SCALE, &dash, 0, G7_COLS);
    p->walk.move = pl_move;
    p->walk.draw = pl_draw;
    p->walk.line = pl_piece;
    // The walker keeps a pointer to its own record, so a gr_pline must stay at the same address,
    // uncopied, until its last gr_pline_to.
    p->walk.data = p;
    p->y = y;
    p->x = x;
    // The callbacks and data must be set before this first walker call.
    gr_dashed_line_to(&p->walk, y, x);
}

void gr_pline_to(gr_pline* p, int y, int x) { gr_dashed_line_to(&p->walk, y, x); }

void gr_pline_line(const char* pattern, int y1, int x1, int y2, int x2)
{
    gr_pline p;
    gr_pline_begin(&p, pattern, y1, x1);
    gr_pline_to(&p, y2, x2);
}
