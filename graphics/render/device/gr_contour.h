// Contour and area plots: a serset turned into ordinary drawing records
// (polygons and lines) coloured by the context's contour tables.
#pragma once

#include "graphics/render/device/gr_context.h"

// One filled polygon per run of observations with the same level (the level
// variable truncated), in the level's shade colour (levels 0-499).
void gr_filled_contour(graph_device_context* ctx, int serset, int xvar, int yvar, int levelvar);
// One line per run of the same level, with the level's pen width and, when
// use_colours is set, its colour.
void gr_line_contour(graph_device_context* ctx, int serset, int xvar, int yvar, int levelvar,
                     bool use_colours);
// The region between the curve of avar and bvar over observations first to
// last (0-based) and, with use_base, the base line; with close_at_gaps a
// missing observation closes the region and a new one starts after it.
void gr_areas(graph_device_context* ctx, int serset, int first, int last, int avar, int bvar,
              bool a_is_x, bool close_at_gaps, bool use_base, bool outline_only, double base);
