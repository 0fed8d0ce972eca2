// A graph drawn as it is printed, for the printers of the windows and of
// the translate command.
#pragma once

#include "graphics/render/gdi/gr_raster.h"

struct graph_device_context;

enum { GR_PRINT_DPI = 300 };  // dots an inch of a printed graph

// The printed graph: its picture at GR_PRINT_DPI and where it goes on the page.
struct gr_printed_graph {
    gr_raster picture;          // the graph drawn with the printing flag and the printer's scheme
    double width_in, height_in; // its size on the page, inches
    double lmargin, tmargin;    // its place from the page's left and top edges, inches
};

// Draws the complete graph of c with the stored printer settings (size,
// magnification, scheme, logo, margins): 0, or the return code after the
// message ("no Graph window open" without a complete graph).
int gr_print_picture(graph_device_context* c, gr_printed_graph* out);
