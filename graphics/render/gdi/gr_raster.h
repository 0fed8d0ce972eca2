// An RGB raster (8 bits a channel) with the aliased drawing operations the
// screen renderer needs: pens of whole pixels, filled rectangles, ellipses
// and even-odd polygons, and 8 x 8 pattern brushes.
#pragma once

#include <cstdint>
#include <vector>

// A raster made without gr_raster_init is empty (0 x 0): drawing into it
// changes nothing.
struct gr_raster {
    int w = 0, h = 0;                // size in pixels
    std::vector<unsigned char> px;   // rows top to bottom, 3 bytes a pixel
};

enum {
    GR_PEN_MAX_PIXELS = 256  // widest pen the raster draws; wider ones are drawn this wide
};

struct gr_rpoint {
    double x, y;  // pixel coordinates (y down)
};

// Makes a raster of w x h pixels filled with the colour.
void gr_raster_init(gr_raster* r, int w, int h, int red, int green, int blue);
void gr_raster_set(gr_raster* r, int x, int y, uint32_t rgb);
uint32_t gr_raster_get(const gr_raster* r, int x, int y);
// A line of width pixels; one-pixel lines leave out their last pixel, wider
// ones (at most GR_PEN_MAX_PIXELS) have round caps.
void gr_raster_line(gr_raster* r, int x1, int y1, int x2, int y2, int width, uint32_t rgb);
// Fills the even-odd interior of a closed polygon; pattern (8 bytes, 1 bits
// the background colour) may be null.
void gr_raster_fill_polygon(gr_raster* r, const gr_rpoint* pts, int n, uint32_t rgb,
                            const unsigned char* pattern, uint32_t background);
// Fills the rectangle [x1, x2) x [y1, y2).
void gr_raster_fill_rect(gr_raster* r, int x1, int y1, int x2, int y2, uint32_t rgb);
// Fills a disc of the diameter centred at (cx, cy).
void gr_raster_fill_disc(gr_raster* r, double cx, double cy, double diameter, uint32_t rgb);

inline uint32_t gr_rgb_pack(int r, int g, int b)
{
    return ((uint32_t)(r & 0xFF) << 16) | ((uint32_t)(g & 0xFF) << 8) | (uint32_t)(b & 0xFF);
}
