// The SEM Builder's object hook and pixel rectangles.
#include "graphics/render/gdi/gr_sem_object.h"

#include <algorithm>


// Grows a rectangle in place until it bounds each box added.
void gr_pixel_rect_add(gr_pixel_rect* rect, int l, int t, int r, int b)
{
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // While empty is set, the old bounds are never read.
    if (rect->empty) {
        *rect = {l, t, r, b, 0};
        return;
    }
    // Columns 0..4 plus 7..9 give 0..9, gap included.
    rect->l = std::min(rect->l, l);
    rect->t = std::min(rect->t, t);
    rect->r = std::max(rect->r, r);
    rect->b = std::max(rect->b, b);
}
