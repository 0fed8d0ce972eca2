// Star charts of the old-style graphs: the drawer's state, the rescaling of
// the variables, the ray angles, the layout of the star grid and its key,
// and the drawing of one star. The command side
// (graphics/commands/g7_star_cmd.cpp) reads the options and the data and
// calls these.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_region.h"

enum {
    G7_STAR_VARS = 16,          // variables (rays) of one star
    G7_STAR_MAX = 81,           // stars of one chart (a 9 x 9 grid)
    G7_STAR_KEY_COLS = 900,     // columns of the one-ray star of a key entry
    G7_STAR_LABEL_CHARS = 32    // characters of a variable label in the key
};

// The drawer's state for one command.
struct g7_star_state {
    int32_t label_var;          // variable titling the stars, 0 for observation numbers
    const void* label_vlabel;   // its value labels, null for none
    int32_t pen;                // pen of the stars
    int64_t first_obs;          // observations to chart
    int64_t last_obs;
    int32_t bsize;              // size percentage of a star's title strip
    int32_t count;              // usable observations among first_obs..last_obs
    int32_t nvars;              // variables charted
    double values[G7_STAR_VARS];
    double scale[G7_STAR_VARS];
    double offset[G7_STAR_VARS];
    double sin[G7_STAR_VARS];
    double cos[G7_STAR_VARS];
    g7_titles titles;
    g7_region star_area;
    g7_region key_area;
};

// The rescaling value*scale + offset of one variable whose sample runs from
// lo to hi: onto 0..1, a constant onto 1 (0 when the constant is 0).
void g7_star_rescale(double lo, double hi, double* scale, double* offset);
// The sine and cosine of each variable's ray: a quarter turn apart for two
// variables, else a full turn shared out; the first ray points up.
void g7_star_angles(g7_star_state* s);
// The title strips of the layout on region, then star_area (left two thirds)
// and key_area (right third, its text at 70 percent).
void g7_star_layout(g7_layout* layout, g7_star_state* s, const g7_region* region, int textsize);
// The inset region a star is drawn in and its transform: the rows are
// by + ay*v, the columns bx + ax*v, over the value range lo..1.
void g7_star_transform(const g7_region* region, int nvars, g7_region* inset, double* ay,
                       double* by, double* ax, double* bx);
// Draws the star of the state's current values (already scaled) in region;
// with key, pen 1 and the circle of full-scale values too (not for two
// variables).
void g7_star_draw(const g7_region* region, const g7_star_state* s, int key);
// Scales the current values and draws their star in region.
void g7_star_draw_obs(g7_star_state* s, const g7_region* region);
// Draws the key: one entry per variable down the key area, a one-ray star
// and the variable's label. key_area's top row is consumed; values are left 0.
void g7_star_key(g7_star_state* s, const char (*labels)[G7_STAR_LABEL_CHARS + 1]);
