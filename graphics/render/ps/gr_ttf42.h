// TrueType faces in PostScript files: the index of the .ttf files found in
// the font folders (family, bold, italic) and their embedding as Type 42
// fonts, whose glyph data are the font's own tables.
#pragma once

#include <string>
#include <vector>

struct gr_ps_device_rec;

// Family name and style of a TrueType file: false when the file cannot be
// read, is no TrueType font or has no family name.
bool gr_ttf_read_names(const char* path, std::string* family, bool* bold, bool* italic);
// The Type 42 font program of a TrueType file, defined as name-0 with the
// ISO Latin 1 characters mapped through the font's cmap: false when the file
// cannot be used.
bool gr_ttf_type42(const char* path, const char* name, std::string* out);
// The PostScript name of a face embedded into the device's file (embedding it
// on first use; the plain style is tried when a bold or italic file is
// missing): false when no TrueType file of the face is known.
bool gr_ps_truetype_font(gr_ps_device_rec* d, const char* face, int style, std::string* name);
// Forgets the index and the embedded names (at the end of each file).
void gr_ttf_index_clear();
