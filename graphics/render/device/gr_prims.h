// Drawing primitives and state operations: each writes one record of the
// graph stream into the context's display list (and an open .gph recording)
// and applies it to the context, whose renderer draws it.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

// Graph begin: header, naturally_white, oldpens and begin records (kind 0
// old-style, 2 graph window, 3 SEM Builder; width and height in inches).
void gr_begin_graph(graph_device_context* ctx, int r, int g, int b, int oldpens, int kind,
                    double width, double height, int naturally_white);
bool gr_end(graph_device_context* ctx);

bool gr_moveto(graph_device_context* ctx, int x, int y);
bool gr_lineto(graph_device_context* ctx, int x, int y);
bool gr_rmoveto(graph_device_context* ctx, int dx, int dy);
bool gr_rlineto(graph_device_context* ctx, int dx, int dy);
bool gr_line(graph_device_context* ctx, int x1, int y1, int x2, int y2);
bool gr_rectangle(graph_device_context* ctx, int x1, int y1, int x2, int y2);
bool gr_oval(graph_device_context* ctx, int x1, int y1, int x2, int y2);
bool gr_point(graph_device_context* ctx, int x, int y);
bool gr_sizedpoint(graph_device_context* ctx, int x, int y, int size);
bool gr_cpoint(graph_device_context* ctx);
bool gr_bezier(graph_device_context* ctx, const int32_t p[8]);
bool gr_curveto(graph_device_context* ctx, const int32_t p[6], bool relative);
bool gr_pieslice(graph_device_context* ctx, int x, int y, int radius, double a1, double a2);
// Text at a point (ext: extended text record 155) or at the current point (56/156).
bool gr_text(graph_device_context* ctx, int x, int y, const char* text, bool ext);
bool gr_ctext(graph_device_context* ctx, const char* text, bool ext);
bool gr_sleep(graph_device_context* ctx, int ms);
bool gr_update(graph_device_context* ctx);
bool gr_poly_begin(graph_device_context* ctx);
bool gr_poly_end(graph_device_context* ctx);
bool gr_object_begin(graph_device_context* ctx, int kind, int first, int second);
bool gr_object_end(graph_device_context* ctx);
bool gr_path_begin(graph_device_context* ctx);
bool gr_path_end(graph_device_context* ctx);
bool gr_pointcloud(graph_device_context* ctx, int serset, int xvar, int yvar, int x1, int y1,
                   int x2, int y2);
// Serset plots (records 147, 149, 152-154, 157, 158): one record names the
// serset and its variables (0-based); the device draws every observation.
bool gr_scatter(graph_device_context* ctx, int serset, int xvar, int yvar);
bool gr_scatterline(graph_device_context* ctx, int serset, int xvar, int yvar);
// format: a display format of at most 51 characters (longer ones are cut).
bool gr_scattervalue(graph_device_context* ctx, int serset, int xvar, int yvar, int labelvar,
                     const char* format, bool ext);
// label_object: a number of the label-object table (gr_serset_walk.h).
bool gr_scatterlabel(graph_device_context* ctx, int serset, int xvar, int yvar, int labelvar,
                     int32_t label_object, bool ext);
bool gr_scatterweight(graph_device_context* ctx, int serset, int xvar, int yvar, int weightvar,
                      double scale);

// State operations: nothing is written when the value is unchanged, unless
// the context's force flag is set.
void gr_set_byte(graph_device_context* ctx, int subop, int value);    // byte sub-ops
void gr_set_short(graph_device_context* ctx, int subop, int value);   // 12, 36, 40-42
void gr_set_double(graph_device_context* ctx, int subop, double value);
void gr_set_rgb(graph_device_context* ctx, int subop, int r, int g, int b);  // 4, 6, 10
void gr_set_symbolsize(graph_device_context* ctx, int size);
void gr_set_bounds(graph_device_context* ctx, int subop, double lo, double hi);  // 27, 28
void gr_set_textfont(graph_device_context* ctx, const char* font);
void gr_set_linedash(graph_device_context* ctx, const gr_dash* dash);  // always written
// Commits (5, 9, 15): written only while their group is pending.
void gr_pen_change(graph_device_context* ctx);
void gr_shade_change(graph_device_context* ctx);
void gr_text_change(graph_device_context* ctx);

// Arrowhead from four device points (tip, wing, back, wing).
void gr_arrowhead_polygon(graph_device_context* ctx, const int32_t pts[8]);
// One arrowhead with its tip at (x1, y1), shaft towards (x2, y2), user units.
void gr_arrowhead_at(graph_device_context* ctx, double x1, double y1, double x2, double y2);
// A line with arrowheads by the arrowline register, user units.
void gr_line_arrow(graph_device_context* ctx, double x1, double y1, double x2, double y2);
