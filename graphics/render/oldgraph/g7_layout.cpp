// Regions, grid cells and the margin layout of the old-style graphs.
#include "graphics/render/oldgraph/g7_layout.h"

#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/output/numfmt.h"

// Divides the drawing grid into rectangles and places text in them. Each g7_region carries its
// edges and its text size, so cutting, scaling and gridding pass both on together. g7_layout_init
// must come first, then the caller marks the used strips, g7_layout_compute peels them off the
// region, and g7_place_titles writes into the result. Sizes are integers rounded half up for
// positive values, as in 5 / 2 giving 3.
int32_t g7_round(int64_t x, int64_t d) { return (int32_t)((2 * x / d + 1) / 2); }

void gph_g7_init_region(g7_region* region, g7_region* note, int textsize)
{
    const int64_t t = textsize;
    region->r0 = 0;
    region->c0 = 0;
    region->r1 = G7_ROWS;
    region->c1 = G7_COLS;
    // The division by 2 at the end does the rounding, as in g7_round. A textsize of 100 gives th
    // 923 and tw 444.
    region->th = (int32_t)((t * 46126 / 2500 + 1) / 2);
    region->tw = (int32_t)((t * 64000 / 7200 + 1) / 2);
    region->vertical = 0;
    if (!note) return;
    *note = *region;
    note->r0 = G7_ROWS - G7_NOTE_ROWS;
    note->th = G7_NOTE_TH;
    note->tw = G7_NOTE_TW;
    // The note was copied before this change, so it keeps the full grid's bottom edge while the
    // region now ends where the note begins.
    region->r1 = note->r0;
}

void gph_g7_cut_strip(g7_region* dst, int side, const g7_region* src, int32_t thickness,
                      g7_region* rest)
{
    // Working from a copy lets dst or rest be the same object as src; g7_layout_compute relies on
    // this to shrink inner in place.
    const g7_region s = *src;
    g7_region strip = s, left = s;
    switch (side) {
    case G7_TOP:
        strip.r1 = left.r0 = s.r0 + thickness;
        break;
    case G7_LEFT:
        strip.c1 = left.c0 = s.c0 + thickness;
        break;
    case G7_BOTTOM:
        strip.r0 = left.r1 = s.r1 - thickness;
        break;
    default:
        strip.c0 = left.c1 = s.c1 - thickness;
        break;
    }
    *dst = strip;
    if (rest) *rest = left;
}

void gph_g7_scale_text(g7_region* region, int32_t pct)
{
    region->th = g7_round((int64_t)region->th * pct, 100);
    region->tw = g7_round((int64_t)region->tw * pct, 100);
}

void gph_g7_inset(const g7_region* src, g7_region* dst, int32_t pct)
{
    const int32_t d = g7_round(((int64_t)src->c1 - src->c0) * pct, 100);
    *dst = *src;
    dst->r0 += d;
    dst->c0 += d;
    dst->r1 -= d;
    dst->c1 -= d;
}

void gph_g7_grid_cell(int i, int n, int last_alone, int* k, int* row, int* column)
{
    // The grid is the smallest square that holds the plots, filled row by row: 5 plots need size
    // 3, and plot 5 lands in row 2, column 2. A plot set alone is left out of this count.
    const int c = last_alone ? n - 1 : n;
    int size = 1;
    while (size * size < c) size++;
    int cell = i;
    if (last_alone) {
        // With n = 5 and last_alone, the other 4 fill a 2 by 2 block. The grid becomes 3 by 3,
        // plots 1 to 4 take cells 1, 2, 4 and 5, and plot 5 takes cell 9. With n = 4 the block has
        // a free corner and does not grow.
        if (c == size * size) {
            // The grid grows by one: the others keep their places in the
            // top-left block, plot n takes the bottom-right cell.
            if (i != n) cell = ((i - 1) / size) * (size + 1) + (i - 1) % size + 1;
            size++;
        }
        if (i == n) cell = size * size;
    }
    *k = size;
    *row = (cell - 1) / size + 1;
    *column = (cell - 1) % size + 1;
}

void gph_g7_subregion(g7_region* dst, const g7_region* src, int last_alone, int i, int n,
                      uint8_t outside[4])
{
    int k, row, column;
    gph_g7_grid_cell(i, n, last_alone, &k, &row, &column);
    const int64_t W = (int64_t)src->c1 - src->c0, H = (int64_t)src->r1 - src->r0;
    // Both edges come from the same rounded multiples, so neighbouring cells meet without gaps or
    // overlap. A width of 1000 in 3 columns splits at 333 and 667.
    dst->c0 = src->c0 + g7_round((column - 1) * W, k);
    dst->c1 = src->c0 + g7_round(column * W, k);
    dst->r0 = src->r0 + g7_round((row - 1) * H, k);
    dst->r1 = src->r0 + g7_round(row * H, k);
    // Text shrinks more slowly than the cells: factor 3/4 for size 2, 2/3 for size 3, 2/4 for size
    // 4.
    int h = 1, kk = 1;
    if (k == 2) h = 3, kk = 4;
    else if (k >= 3) h = 2, kk = k;
    dst->th = g7_round((int64_t)h * src->th, kk);
    dst->tw = g7_round((int64_t)h * src->tw, kk);
    dst->vertical = src->vertical;
    if (!outside) return;
    outside[0] = outside[1] = outside[2] = outside[3] = 1;
    // Every plot is checked because the last rows may be partly empty. Of 5 plots, plot 3 has
    // nothing below it and counts as outside at the bottom.
    for (int j = 1; j <= n; j++) {
        int kj, rj, cj;
        gph_g7_grid_cell(j, n, last_alone, &kj, &rj, &cj);
        if (cj == column) {
            if (rj < row) outside[G7_TOP] = 0;
            if (rj > row) outside[G7_BOTTOM] = 0;
        }
        if (rj == row) {
            if (cj < column) outside[G7_LEFT] = 0;
            if (cj > column) outside[G7_RIGHT] = 0;
        }
    }
}

void g7_layout_init(g7_layout* layout)
{
    // Zero means unused for a strip and default for a size, so this must run before the caller
    // sets either.
    std::memset(layout, 0, sizeof *layout);
    layout->label_chars = 8;
}

void g7_layout_compute(const g7_region* region, g7_layout* layout, int textsize)
{
    g7_region inner = *region;
    // Each strip is cut from what the earlier ones left, so slot 0 ends up outermost.
    for (int s = 0; s < G7_SIDES; s++) {
        for (int i = 0; i < G7_SLOTS; i++) {
            int32_t thickness = 0, gap = 0, p = 0;
            const bool label_column = i == 2 && (s == G7_LEFT || s == G7_RIGHT);
            bool vertical = false;
            if (layout->used[s][i]) {
                p = layout->size_pct[s][i];
                if (p == 0) p = i == 4 ? 45 : (i == 0 && s == G7_BOTTOM) ? 100 : 70;
                if (label_column) {
                    const int32_t charw = g7_round((int64_t)inner.tw * p, 100);
                    // A label column is sized by characters, with 32% added. With tw 444, 70
                    // percent and 8 characters, charw is 311 and the column 3284 wide.
                    thickness = g7_round((int64_t)layout->label_chars * charw * 132, 100);
                } else {
                    // Dividing by the text size setting offsets the scaling already in th: 70
                    // percent at textsize 200 becomes 35.
                    if (i >= 3) p = g7_round((int64_t)p * 100, textsize > 0 ? textsize : 100);
                    const int32_t h = g7_round((int64_t)inner.th * p, 100);
                    gap = i == 4 ? 0 : g7_round((int64_t)h * 20, 100);
                    thickness = h;
                    vertical = s == G7_LEFT || s == G7_RIGHT;
                }
            }
            g7_region* strip = &layout->strip[s][i];
            gph_g7_cut_strip(strip, s, &inner, thickness, &inner);
            g7_region discard;
            // The gap is cut off and dropped, leaving blank space between this strip and the next
            // one inwards.
            gph_g7_cut_strip(&discard, s, &inner, gap, &inner);
            gph_g7_scale_text(strip, p);
            if (vertical) strip->vertical = 1;
        }
    }
    // Strips cut early still span more than the final inner area, so a second pass, once inner is
    // known, lines them up with it. The outermost bottom strip is then widened to the whole region
    // again.
    for (int s = 0; s < G7_SIDES; s++) {
        for (int i = 0; i < G7_SLOTS; i++) {
            g7_region* strip = &layout->strip[s][i];
            if (s == G7_TOP || s == G7_BOTTOM) {
                strip->c0 = inner.c0;
                strip->c1 = inner.c1;
            } else {
                strip->r0 = inner.r0;
                strip->r1 = inner.r1;
            }
        }
    }
    layout->strip[G7_BOTTOM][0].c0 = region->c0;
    layout->strip[G7_BOTTOM][0].c1 = region->c1;
    layout->inner = inner;
    const int32_t d = g7_round(((int64_t)region->c1 - region->c0) * 4, 200);
    layout->plot = inner;
    layout->plot.r0 += d;
    layout->plot.c0 += d;
    layout->plot.r1 -= d;
    layout->plot.c1 -= d;
}

void gph_g7_place_title(const g7_region* region, const char* text, int align)
{
    // The baseline sits about 21.5% of the text height inside the edge: 198 for th 923.
    const int32_t d = (int32_t)(((int64_t)region->th * 430 / 1000 + 1) / 2);
    if (region->vertical) {
        const int x = region->c1 - d;
        // For vertical text, left alignment means the bottom edge, r1, and right alignment the top
        // edge, r0.
        const int y = align < 0 ? region->r1 : align > 0 ? region->r0 : region->r0 / 2 + region->r1 / 2;
        g_graph7.text_width = region->th;
        gr_graph7_text(align, text, y, x, 1);
        return;
    }
    const int y = region->r1 - d;
    const int x = align < 0 ? region->c0 : align > 0 ? region->c1 : region->c0 / 2 + region->c1 / 2;
    g_graph7.text_height = region->th;
    gr_graph7_text(align, text, y, x, 0);
}

void gph_g7_tick_label(const g7_region* region, int pos, int side)
{
    // The caller must format the number just before this call, as the text is taken from the
    // shared buffer. Trimming works on a local copy and leaves that buffer unchanged.
    const char* a = fmt_result_buffer;
    while (*a == ' ') a++;
    char text[FMT_RESULT_BYTES];
    std::snprintf(text, sizeof text, "%s", a);
    for (int k = (int)std::strlen(text); k > 0 && text[k - 1] == ' '; k--) text[k - 1] = 0;
    g_graph7.text_height = region->th;
    if (side == -1 || side == 1) {
        // Half the text height is added so that the label is centred on row pos rather than
        // standing on it.
        const int y = pos + region->th / 2;
        if (side < 0) gr_graph7_text(-1, text, y, region->c0, 0);
        else gr_graph7_text(1, text, y, region->c1, 0);
        return;
    }
    const int y = region->r1 - (int)(((int64_t)region->th * 430 / 1000 + 1) / 2);
    // With pos 900, c1 1000 and a width of 240, half the text needs 120 but only 100 is free, so
    // the label ends at c1.
    if (gr_stroke_text_width(text) / 2 > region->c1 - pos) gr_graph7_text(1, text, y, region->c1, 0);
    else gr_graph7_text(0, text, y, pos, 0);
}

void g7_place_titles(const g7_titles* titles, const g7_layout* layout)
{
    gr_graph7_pen(1);
    for (int s = 0; s < G7_SIDES; s++) {
        for (int j = 0; j < 2; j++) {
            const char* text = titles->text[g7_title_index(s, j)];
            if (!text[0]) continue;
            // The strip must have been marked used before g7_layout_compute ran, since an unused
            // one has a text height of 0.
            gph_g7_place_title(&layout->strip[s][j], text, s == G7_TOP ? -1 : 0);
        }
    }
}
