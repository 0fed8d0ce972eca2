// The key options of twoway old-style graphs and the drawing of everything
// of a twoway graph that is not data: titles, keys, axes.
#pragma once

#include "graphics/render/oldgraph/g7_twaxes.h"

// Prints "error in option <name>()" in the error class: 198.
int g7_option_error(const char* name);
// Decodes a key text (c(), s(), p() each at most once and one quoted text)
// into key: 0, or 198 after the option's error line.
int g7_tw_key_text(g7_key* key, const char* text, const char* name);
// Reads the option name (key1 .. key4, minimum abbreviation 4) into key; an
// absent or empty option leaves the key absent: 0 or 198.
int g7_tw_key_option(g7_key* key, const char* name);
// Unless single is set, t1title or t2title is given, or a key option was
// given: key entries for the first four drawn y variables (not those whose
// label begins with "__").
void g7_tw_default_keys(g7_twoway_opts* opts);
// Titles (with "Graphs by " under by()), keys and axes of the whole graph
// (whole set), or the axes of the current by() cell: the pending Break code.
int g7_tw_decorate(g7_twoway_opts* opts, const g7_layout* layout, int whole);
