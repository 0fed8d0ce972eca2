// Pie charts of the old-style graphs: the drawer's state, the layout of the
// pie and its key, the slice angles and the drawing of one pie and the key.
// The command side (graphics/commands/g7_pie_cmd.cpp) reads the options and
// the data and calls these.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_region.h"

enum {
    G7_PIE_VARS = 16,          // variables (slices) of one pie
    G7_PIE_GROUPS = 64,        // groups, the Total group included
    G7_PIE_TURN = 32767,       // a full turn in old-graph angle units
    G7_PIE_KEY_BOX = 570,      // columns of a key box
    G7_PIE_LABEL_CHARS = 32    // characters of a variable label in the key
};

// The drawer's state for one command.
struct g7_pie_state {
    int32_t totals;            // a Total pie after the groups
    int32_t by_var;            // the by variable, 0 without by()
    int32_t groups;            // groups, the Total group included
    const void* by_labels;     // value labels of the by variable, null for none
    int32_t accumulate;        // group g sums from the first group's first observation
    int32_t title_size;        // size percentage of a group's title strip
    int32_t has_data;          // 1 when the last summation found a positive total
    int32_t shading[G7_PIE_VARS];
    int32_t pen[G7_PIE_VARS];
    double share[G7_PIE_VARS];  // sums, then shares of the total
    g7_titles titles;
    g7_region pie_area;
    g7_region key_area;
};

// Default shadings of n variables: 2, 0, 3, 1 repeating.
void g7_pie_default_shadings(int32_t* shadings, int n);
// The title strips of the layout on region, then pie_area and key_area.
void g7_pie_layout(g7_layout* layout, g7_pie_state* s, const g7_region* region, int textsize);
// The shares of n summed variables divided by their total when it is
// positive; has_data set accordingly.
void g7_pie_finish_shares(g7_pie_state* s, int n);
// The end angle of slice i of n that starts at start: 32767 for the last.
int32_t g7_pie_slice_end(int i, int n, int32_t start, double share);
// Centre and radius of the pie drawn in area (75 percent of its width across).
void g7_pie_geometry(const g7_region* area, int32_t* row, int32_t* column, int32_t* radius);
// Draws the n slices of one pie in area (nothing without data): 0 or the
// pending Break code.
int g7_pie_slices(const g7_region* area, const g7_pie_state* s, int n);
// The key text of a variable: " ", the share as "%3.0f" percent in three
// characters, "% " and the label.
void g7_pie_key_text(double share, const char* label, char* out, int size);
// The half gap and the entry height of a key whose text height is T.
void g7_pie_key_steps(int32_t T, int32_t* half, int32_t* step);
// Draws the key of n variables in key_area with their labels.
void g7_pie_draw_key(const g7_pie_state* s, int n, const char (*labels)[G7_PIE_LABEL_CHARS + 1]);
