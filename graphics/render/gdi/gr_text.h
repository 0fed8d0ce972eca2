// Graph text on the raster: FreeType glyphs without antialiasing, rotated by
// the text angle and placed by the alignments; faces map through one table
// to the metric-compatible Debian fonts.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

struct gr_raster;

struct gr_text_box {
    int32_t x0, y0, x1, y1;  // device units: left, bottom, right, top
};

// The font file of a face name ("Arial", "Times New Roman", "Courier New",
// "Symbol", anything else), or null when none is installed.
const char* gr_font_file(const char* face);
// Draws text at device point (x, y) with the context's text state into the
// raster (null: measure only); ext: marked-up text (directives taken out).
// Stores the text's box.
void gr_text_draw(graph_device_context* ctx, gr_raster* r, int x, int y, const char* text,
                  bool ext, uint32_t rgb, gr_text_box* box);
// Height of the current font (ascent plus internal leading) in device y units.
int gr_text_height(graph_device_context* ctx);
// The plain characters of a marked-up text ({...} directives removed).
void gr_text_plain(const char* text, char* out, int cap);
// Unicode of a Windows-1252 byte.
unsigned gr_cp1252_unicode(unsigned char c);
