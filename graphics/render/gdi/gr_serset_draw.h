// Serset plots on the screen renderer: point clouds, scatters, weighted
// markers, values and labels beside markers, and connected lines, drawn from
// the serset that the current record names.
#pragma once

#include "graphics/render/device/gr_context.h"

// Draws the serset plot record that is ctx's current record into its back buffer.
void gr_serset_draw(graph_device_context* ctx);
