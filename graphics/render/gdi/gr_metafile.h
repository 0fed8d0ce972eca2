// Metafile export of graphs: a graph's display list replayed through the
// renderer into a Windows metafile (with the placeable header) or an
// enhanced metafile, and the clipboard copy that hands such a picture to the
// platform's clipboard service.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/render/device/gr_context.h"

// The placeable header of a WMF file (22 bytes) for a picture of the size in
// inches drawn in units per inch (2540: extents in 2540ths of an inch).
void gr_wmf_placeable_header(double width_in, double height_in, int units, unsigned char out[22]);

// Writes ctx's complete graph to the open file fd: 0, or a return code. The
// WMF records go first to a private temporary file (exclusive create, mode
// 0600), which is copied behind the placeable header and erased.
int gr_wmf_write(graph_device_context* ctx, int fd);
int gr_emf_write(graph_device_context* ctx, int fd);

// The metafile bytes of ctx's graph in memory (enhanced: EMF, else WMF
// records without the placeable header): 0 or a return code. The page
// follows the metafile settings that gr_load_scheme loads: the graph's own
// size or theirs, magnified, at their resolution (an enhanced metafile; a
// Windows metafile draws in its placeable header's units, 2540 an inch, or
// fewer for a picture over 12.9 inches so that 16-bit coordinates hold it,
// because readers map the header's box, not the window extent, to the
// picture's size).
int gr_metafile_bytes(graph_device_context* ctx, bool enhanced, std::vector<unsigned char>* out);

// Copies ctx's graph to the clipboard as an enhanced metafile (or a
// metafile when emf is off). The console program has no clipboard: the copy
// then does nothing and returns false, as when no window exists.
bool gr_copy_clipboard(graph_device_context* ctx, bool emf);
