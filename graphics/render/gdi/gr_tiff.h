// TIFF files of a graph picture: uncompressed big-endian 8-bit RGB strips of
// about 48,000 bytes, the image file directory after the strips.
#pragma once

struct gr_raster;

// Rows per strip for a picture of w x h pixels (at least 1).
int gr_tiff_rows_per_strip(int w, int h);
// Writes the raster to the open descriptor: 0, or 693 after its message.
int gr_tiff_write(int fd, const gr_raster* r);
