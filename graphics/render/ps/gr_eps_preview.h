// EPS files with a TIFF preview: the 32-byte header (C5 D0 D3 C6, the
// offsets and lengths of the PostScript and TIFF sections, FF FF), then the
// PostScript and the picture, a TIFF file as the TIFF export writes it.
#pragma once

#include <cstdint>

struct graph_device_context;

enum { GR_EPS_HEADER_BYTES = 32 };

// The header for sections of these lengths.
void gr_eps_preview_header(uint32_t ps_len, uint32_t tiff_len, unsigned char out[GR_EPS_HEADER_BYTES]);
// Writes the header, then both inputs, read in pieces of 1,024 bytes, to out:
// 0, 691 (a read failed) or 693 (a write failed).
int gr_eps_preview_combine(int eps_fd, long long eps_len, int tiff_fd, long long tiff_len, int out_fd);
// Adds a preview of the context's graph (width and height in pixels) to the
// finished EPS file: 0, or a return code (the EPS file is then left as it was).
int gr_eps_preview(graph_device_context* ctx, int width, int height, const char* eps_path);
