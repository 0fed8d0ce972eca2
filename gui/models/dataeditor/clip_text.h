// The Data Editor's text clipboard form: UTF-8, cells separated by one tab,
// every line ended by CR LF (as other programs' paste expects of a copied
// table; the clipboard is no file), no quoting; variable names on the first
// line when asked for. Numbers are written with their display formats (value
// labels when asked for), a lone "." as nothing. The dataset's text is UTF-8
// where it was typed so and Windows-1252 where it came as 8-bit bytes: both
// are written as UTF-8 here.
#pragma once

#include <cstddef>
#include <string>

#include "gui/models/dataeditor/clip_binary.h"

// The text of the block of the current dataset's cells (build_text_clip):
// names gives the names line, vlabels writes labelled values as labels.
std::string build_text_clip(const clip_block& b, bool names, bool vlabels);

// The dataset's text as UTF-8, appended to out.
void clip_text_append_utf8(std::string* out, const char* s, size_t n);
