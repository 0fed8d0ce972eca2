// Regions of the old-graph grid, and the split of a graph box handed to an
// old-graph drawer into its region and its note strip.
#pragma once

#include <cstdint>

// One rectangle of the old-graph grid with its text size.
struct g7_region {
    int32_t r0;        // top row
    int32_t c0;        // left column
    int32_t r1;        // bottom row
    int32_t c1;        // right column
    int32_t th;        // text height, grid units
    int32_t tw;        // text width (average character width), grid units
    int32_t vertical;  // 0 horizontal text, 1 text rotated by 90 degrees
};

enum { G7_BOX_VALUES = 7, G7_BOX_TEXT_BYTES = 96 };

// The seven values of a graph box (truncated to integers) split into the
// region and the note strip below it, about 2.98 percent of the height:
// 0, or 198 when the values do not describe a box on the grid.
int g7_bbox_split(const double v[G7_BOX_VALUES], g7_region* region, g7_region* note);
// The seven integers of a region as "r0,c0,r1,c1,th,tw,vertical".
void g7_region_text(const g7_region* g, char* out, int size);
