// Option readers shared by the old-graph commands: the graph sizes, the
// graph box option bbox() and the gbox and dbox results.
#pragma once

#include "graphics/render/oldgraph/g7_region.h"

// Reads name(#) (minimum abbreviation 4) into *value when given: 0, or 198
// after "name() must be between .5 and 20.0".
int graph7_parse_size_opt(const char* name, double* value);
// Reads bbox(r0,c0,r1,c1,th,tw,vertical) of the current option list into
// region and note (*given set to 1): 0, 198, or the pending Break code.
// The bare flag bbox (or nobbox) gives nothing.
int g7_bbox_option(g7_region* region, g7_region* note, int* given);
// Leave a region as r(gbox) and S_G1, or as r(dbox) and S_G2.
int g7_set_gbox(const g7_region* region);
int g7_set_dbox(const g7_region* region);

// ---- the options the graph7 drawers share ----

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_plot.h"

// The graph size of the current graph7 command, inches (6 by 4 by default).
struct graph7_size_state {
    double xsize;
    double ysize;
};
extern graph7_size_state g_graph7_size;
// A drawer's graph: begins one of g_graph7_size when none is open (began set
// to whether it did); 0 or the begin's code.
int g7_graph_begin_if_closed(bool* began);
// Ends the graph a drawer began: the drawing's code rc when it failed, else
// the end's code; rc alone when the drawer drew into a graph already open.
int g7_graph_finish(bool began, int rc);

// Resets the size to 6 by 4 and reads ysize() and xsize(): 0 or 198.
int graph7_parse_sizes();
// The eight title options (t1title .. r2title) and title(), which replaces
// b1title when not empty. A text of 70 or more characters leaves its
// option marked incorrectly specified. Returns 0.
int g7_parse_titles(g7_titles* titles);
// Default pens 2..9, 1, 2.. of plotted variables 0..n-1, then pen() (one
// digit per variable, at most n characters, minimum abbreviation min):
// 0, or 198 for another character.
int g7_parse_pen(int32_t* pens, int n, int min);
// shading() (at most n characters "1"-"4", shadings 0-3); absent keeps the
// caller's defaults: 0 or 198.
int g7_parse_shading(int32_t* shadings, int n);
// The option <letter>size (default 100, 5-800): out = round(value*base/100).
int g7_parse_size_pct(char letter, int32_t* out, int32_t base, int min);
// trim() (default 8, 1-32).
int g7_parse_trim(int32_t* out);
// symbol(): the first three records keep the caller's codes, the others get
// code 0; all lose their text flag; then the text is decoded.
int g7_parse_symbol(g7_symbol* symbols, int n);
// Decodes a symbol text into n records (reset: all invisible first): 0, 198,
// or the variable lookup's code of a text marker.
int g7_symbol_codes(g7_symbol* symbols, const char* text, int n, int reset);
// connect(): decodes the text for n plotted variables into capacity records.
int g7_parse_connect(g7_connect* connects, int capacity, int n, int* has_bands);
// Decodes a connect text: 0 or 198; *has_bands set by the codes m and s.
int g7_connect_codes(g7_connect* connects, const char* text, int capacity, int n, int* has_bands);
// Reads a pattern in [] or () at *text into connect (text moved past it):
// 0, or 198 for a character outside "#-._l", more than 7 or a missing close.
int g7_line_pattern(g7_connect* connect, const char** text);

// The variable label cut to n characters, or the name when it has none.
void g7_var_label(int v, char* out, int n);
// The label of element i of the parsed varlist; an operated element shows
// its operator text, "." (or ".." when cut) and the name in n characters.
void g7_var_label_ts(int i, int n, char* out);
// The value of a by-variable at obs: "name==value" (or the value alone),
// trimmed and cut to 32 characters.
void g7_by_value_text(int v, char* out, int64_t obs, int value_only);
// A line across the region: on row pos (side -1 or 1) from column c1 to c0,
// else on column pos from row r0 to r1; nothing for a null region.
void gph_g7_rule(const g7_region* region, int side, int pos);
