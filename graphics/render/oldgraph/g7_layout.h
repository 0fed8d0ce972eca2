// The plot-region framework of the old-style graphs: the full grid with its
// text size, strips cut off a region, the cells of a grid of plots, and the
// margin layout (titles, axis labels and ticks around one plot) on which the
// graph7 drawers place their parts. Sizes are scaled by one rounding rule,
// g7_round.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_region.h"

enum {
    G7_SIDES = 4,           // top 0, left 1, bottom 2, right 3
    G7_SLOTS = 5,           // slot 0 outermost .. 4 innermost
    G7_TITLES = 8,          // t1 t2 l1 l2 b1 b2 r1 r2
    G7_TITLE_BYTES = 70,    // a title: at most 69 characters
    G7_NOTE_ROWS = 687,     // rows of the note strip at the bottom of the grid
    G7_NOTE_TH = 686,       // its text height
    G7_NOTE_TW = 332        // its text width
};
enum { G7_TOP = 0, G7_LEFT = 1, G7_BOTTOM = 2, G7_RIGHT = 3 };

// The margins around one plot.
struct g7_layout {
    int32_t label_chars;                      // characters of a vertical axis's label column
    int32_t size_pct[G7_SIDES][G7_SLOTS];     // strip sizes, percent of the text size; 0 default
    uint8_t used[G7_SIDES][G7_SLOTS];         // 1: the strip is present
    g7_region strip[G7_SIDES][G7_SLOTS];      // the computed strips
    g7_region inner;                          // what is left inside all strips
    g7_region plot;                           // inner inset by 2% of the full width
};

// The eight title texts, in the order t1 t2 l1 l2 b1 b2 r1 r2.
struct g7_titles {
    char text[G7_TITLES][G7_TITLE_BYTES];
};

// round(x / d) as (2x/d + 1)/2 with truncating divisions.
int32_t g7_round(int64_t x, int64_t d);

// The full grid at the text size of textsize percent; with note, the bottom
// 687 rows become the note strip (its text size fixed) and leave the region.
void gph_g7_init_region(g7_region* region, g7_region* note, int textsize);
// Cuts a strip of the thickness off side (0 top, 1 left, 2 bottom, 3 right)
// of src into dst; rest (may be src, or null) gets the remainder.
void gph_g7_cut_strip(g7_region* dst, int side, const g7_region* src, int32_t thickness,
                      g7_region* rest);
// th and tw become pct percent of themselves (rounded).
void gph_g7_scale_text(g7_region* region, int32_t pct);
// dst is src with every edge moved inwards by pct percent of its width.
void gph_g7_inset(const g7_region* src, g7_region* dst, int32_t pct);
// The grid of n plots: its size k and the row and column (1-based) of plot
// i; with last_alone plot n sits alone in the bottom-right cell.
void gph_g7_grid_cell(int i, int n, int last_alone, int* k, int* row, int* column);
// The cell of plot i of n within src, its text shrunk with the grid, and
// outside[4] (top, left, bottom, right): 1 when no other plot lies beyond
// the cell on that side in the same column or row.
void gph_g7_subregion(g7_region* dst, const g7_region* src, int last_alone, int i, int n,
                      uint8_t outside[4]);

void g7_layout_init(g7_layout* layout);
// Cuts the used strips off region (textsize: the text size setting, percent).
void g7_layout_compute(const g7_region* region, g7_layout* layout, int textsize);

// The text along the region's baseline: align -1 left, 0 centre, 1 right.
void gph_g7_place_title(const g7_region* region, const char* text, int align);
// The text last formatted into the shared number buffer, trimmed, as an
// axis label at pos: side -1 left-aligned at c0 and 1 right-aligned at c1
// (on row pos + th/2), 0 centred at column pos on the region's baseline
// (right-aligned at c1 when half the text would pass it).
void gph_g7_tick_label(const g7_region* region, int pos, int side);
// The non-empty titles into slots 0 and 1 of their sides: pen 1, the top
// titles left-aligned, the others centred.
void g7_place_titles(const g7_titles* titles, const g7_layout* layout);
// Index of title slot j (0, 1) of side s in the order t1 t2 l1 l2 b1 b2 r1 r2.
inline int g7_title_index(int side, int slot) { return side * 2 + slot; }
