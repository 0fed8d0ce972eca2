// Graph text on the raster: FreeType glyphs without antialiasing, rotated by
// the text angle and placed by the alignments; faces map through one table
// to the metric-compatible Debian fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

struct gr_raster;
struct gr_text_run;

struct gr_text_box {
    int32_t x0, y0, x1, y1;  // device units: left, bottom, right, top
};

// The font file of a face name ("Arial", "Times New Roman", "Courier New",
// "Symbol", anything else), or null when none is installed.
const char* gr_font_file(const char* face);
// Draws text at device point (x, y) with the context's text state into the
// raster (null: measure only); ext: marked-up text (directives taken out).
// Stores the text's box. opaque_bg >= 0: plain text first fills its
// character cells (the extent along the rotated baseline) in that colour.
void gr_text_draw(graph_device_context* ctx, gr_raster* r, int x, int y, const char* text,
                  bool ext, uint32_t rgb, gr_text_box* box, int64_t opaque_bg = -1);
// Height of the current font (ascent plus internal leading) in device y units.
int gr_text_height(graph_device_context* ctx);
// The plain characters of a marked-up text ({...} directives removed).
void gr_text_plain(const char* text, char* out, int cap);
// The font height of the context's text size on its drawing rectangle, in
// pixels, negative (character height; -1 when it rounds to 0).
int gr_text_font_height(const graph_device_context* ctx);

// One run of a marked-up text placed for a target that draws each run with
// its own font (the metafiles).
struct gr_text_run_place {
    int x, y;            // reference point of the run, pixels (left aligned)
    int height;          // font height, pixels, negative (character height)
    bool bold, italic;   // weight 700, italic
    std::string face;    // face name
    std::string chars;   // characters (the system's text: UTF-8 and Windows-1252 bytes)
};
// Places the runs of a marked-up text at device point (x, y) along the
// rotated baseline: the horizontal alignment is taken into the positions,
// super- and subscripts are moved off the line and made smaller. Stores the
// text's box as the raster does.
void gr_text_markup_place(graph_device_context* ctx, int x, int y, const std::vector<gr_text_run>& runs,
                          std::vector<gr_text_run_place>* out, gr_text_box* box);
