// PNG files of a graph picture: 8-bit RGB, a suggested palette of 256 black
// entries, rows filtered None, deflate in IDAT chunks of 32,000 bytes.
#pragma once

struct gr_raster;

// Writes the raster to the open descriptor: 0, or 693 after its message.
int gr_png_write(int fd, const gr_raster* r);
