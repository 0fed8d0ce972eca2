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
